// pixoria: the thumbnail browser.
#include "browser/imagecodec.h"
#include "browser/taboutbox.h"
#include "browser/tform1.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixoria"));
    QApplication::setWindowIcon(programIcon());
    // The browser starts on the folder it is given, else on the home folder.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && QDir(args.at(1)).exists())
        QDir::setCurrent(args.at(1));
    else
        QDir::setCurrent(QDir::homePath());
    ImageCodec::initialize();

    TForm1 form;
    form.showAsStored();
    return app.exec();
}
