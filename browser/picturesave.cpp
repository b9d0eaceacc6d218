/*
 * Tries the write once and returns true in silence; otherwise it shows the format's failure text
 * in a box and returns false.
 */
#include "picturesave.h"

#include "platform/messagebox.h"

bool savePictureAs(QWidget *parent, const QImage &image, const QString &path, ImageFormat format,
                   const WriteSettings &settings)
{
    if (ImageWriter::save(image, path, format, settings))
        return true;
    plat::messageBox(parent, ImageWriter::writeFailedText(format), QStringLiteral("Information"),
                     plat::MsgIcon::Information);
    return false;
}
