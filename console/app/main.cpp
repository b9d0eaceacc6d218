#include "console/core/frmmainscreen.h"
#include "console/core/startup.h"
#include "console/mailboxes/consolewindows.h"
#include "platform/files.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Callora"));
    RegisterConsoleWindows();
    frmMainScreen w;
    StartupOptions options;
    options.programFolder = plat::programFolder();
    options.programFileName = plat::programFileName();
    if (!RunStartup(&w, options))
        return 0;
    w.show();
    return app.exec();
}
