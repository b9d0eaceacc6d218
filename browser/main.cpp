// pixoria: the thumbnail browser.
#include "browser/imaging/imagecodec.h"
#include "browser/taboutbox.h"
#include "browser/tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixoria"));
    QApplication::setWindowIcon(programIcon());
    // No command line is read: the folder the browser was started from is
    // its start folder, which the folder stored at the last close replaces.
    ImageCodec::initialize();

    TForm1 form;
    form.showAsStored();
    return app.exec();
}
