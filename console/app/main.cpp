#include "console/core/frmmainscreen.h"
#include "console/script/scriptwindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Callora"));
    RegisterScriptWindows();
    frmMainScreen w;
    w.show();
    return app.exec();
}
