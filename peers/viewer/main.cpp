// The fax viewer stand-in: shows the fax page named on its command line or
// poked to VIEWER|form1 item Label1, and logs every hand-over (VIEWER_LOG,
// default VIEWER.LOG beside the program). VIEWER_NO_DDE=1 leaves the DDE
// topic unserved, as a viewer that is still starting.
#include "viewerwindow.h"

#include "peers/peerstart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(kViewerTitle);

    ViewerWindow window(peerLogPath("VIEWER_LOG", QStringLiteral("VIEWER.LOG")));
    if (!window.start(qEnvironmentVariable("VIEWER_NO_DDE") != QLatin1String("1")))
        return 1;
    // The console hands the text over as it stands; a shell-style split of
    // a path with blanks is joined back.
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        window.handOver(QStringLiteral("ARGS"), args.join(QLatin1Char(' ')));
    window.showMaximized();

    quitWhenBusGone(&app);
    return app.exec();
}
