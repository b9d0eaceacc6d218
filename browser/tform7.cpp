/*
 * Shows a metafile or icon filling a window of its own. loadPicture decodes the file and hands the
 * image to StretchedPicture, which keeps it and scales it anew at each paint.
 */
#include "tform7.h"

#include "imagecodec.h"
#include "tokbottomdlg.h"

#include <QLabel>
#include <QPainter>
#include <QStatusBar>

void StretchedPicture::setPicture(const QImage &img)
{
    m_picture = img;
    update();
}

void StretchedPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the whole rectangle ignores the picture's proportions.
    p.drawImage(rect(), m_picture);
}

TForm7::TForm7(QWidget *parent) : QWidget(parent)
{
    makeImageWindow(this, "TForm7", QString());
    Image1 = new StretchedPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image"));
    StatusPanel0 = layOutWithStatusBar(this, Image1, &StatusBar1);
    resize(312, 350);
}

bool TForm7::loadPicture(const QString &name)
{
    // The class library's picture takes metafiles and icons only.
    const DecodedImage d = ImageCodec::read(name);
    // The format is judged after decoding, so a readable bitmap is still refused and empties the
    // window.
    const bool taken = d.ok() && (d.format == ImageFormat::Wmf || d.format == ImageFormat::Ico);
    Image1->setPicture(taken ? d.image : QImage());
    return taken;
}
