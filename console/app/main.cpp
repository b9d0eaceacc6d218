/*
 * Starts the console: creates the application object that widgets need, registers the windows by
 * name, builds the main screen, runs the startup on it and enters the event loop only if that
 * succeeds.
 */
#include "console/core/frmmainscreen.h"
#include "console/core/setupwindows.h"
#include "console/core/startup.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/script/filechooser.h"
#include "console/script/scriptwindows.h"
#include "platform/files.h"

#include <QApplication>

// Each part of the console makes its windows known by name here.
static void registerWindows()
{
    RegisterCoreSetupWindows();
    RegisterFileChooser();
    RegisterScriptWindows();
    RegisterMailboxWindows();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Callora"));
    registerWindows();
    frmMainScreen w;
    StartupOptions options;
    options.programFolder = plat::programFolder();
    options.programFileName = plat::programFileName();
    // A startup that returns false ends the program before the window is shown, with exit code 0.
    if (!RunStartup(&w, options))
        return 0;
    w.show();
    return app.exec();
}
