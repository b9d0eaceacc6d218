#include "console/core/frmmainscreen.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Callora"));
    frmMainScreen w;
    w.show();
    return app.exec();
}
