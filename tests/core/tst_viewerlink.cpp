// Handing fax pages to the viewer stand-in over a private session bus:
// started with the file when absent, poked when present, started again after
// it was closed, and the boxes when it cannot be reached.
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/viewerlink.h"
#include "platform/process.h"
#include "platform/windowbus.h"
#include "tests/common/boxes.h"
#include "tests/common/programfolder.h"
#include "tests/common/standins.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

// Runs the viewer as a separate process, so its effects arrive some time after ShowInViewer
// returns and have to be polled for. The evidence is VIEWER.LOG: an ARGS line is a file given at
// start, a POKE line one handed over to a running viewer. Each test gets its own folder and main
// window.
class tst_ViewerLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startedWithFileWhenAbsent();
    void pokedWhenPresent();
    void textHandedOverUnchanged();
    void restartedAfterItWasClosed();
    void secondViewWhileStartingDoesNotStartAnother();
    void newViewerAfterLinkWentStale();
    void missingProgramSaysSo();
    void viewerWithoutLinkShowsOneBoxAndStops();
    void viewerShowsImageOrName();

private:
    QStringList logLines() const;
    void waitForLog(const QString &line) const;
    void kill(qint64 pid);
    void waitForViewerWindow();

    ProgramFolder *folder = nullptr;
    frmMainScreen *main = nullptr;
    // Process ids that cleanup has to end.
    QList<qint64> started;
    // A viewer the test starts itself, without ShowInViewer; cleanup ends it through this pointer.
    QProcess *own = nullptr;
    QString page1, page2;
};

void tst_ViewerLink::init()
{
    folder = new ProgramFolder;
    const QString bin = qEnvironmentVariable("CALLORA_BIN_DIR");
    // The program is linked into the folder, so missingProgramSaysSo can take it away by deleting
    // just the link.
    QVERIFY(QFile::link(bin + "/VIEWER.EXE", folder->file("VIEWER.EXE")));
    // A child process inherits the environment as it is when started, so both variables are
    // settled before any viewer runs. VIEWER_NO_DDE is cleared because one of the tests sets it.
    qputenv("VIEWER_LOG", folder->file("VIEWER.LOG").toLocal8Bit());
    qunsetenv("VIEWER_NO_DDE");
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.save(folder->file("PRICES.001"), "PNG");
    img.save(folder->file("PRICES.002"), "PNG");
    page1 = folder->file("PRICES.001");
    page2 = folder->file("PRICES.002");
    // The link flag is a global and may still be 1 from the test before.
    gViewerLinkOpen = 0;
    SetViewerStartWait(5000);
    main = new frmMainScreen;
}

// The order matters: the viewers end first, then their window must be gone, and only then are the
// main window and the folder deleted. A window left over would make the next test hand its page to
// the old viewer instead of starting one.
void tst_ViewerLink::cleanup()
{
    if (own) {
        own->kill();
        own->waitForFinished();
        delete own;
        own = nullptr;
    }
    started << ViewerProcessId();
    for (qint64 pid : std::as_const(started))
        kill(pid);
    started.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!plat::windowExists(kViewerWindowTitle), 5000);
    delete main;
    main = nullptr;
    delete folder;
    folder = nullptr;
}

// What the viewer was handed (its "SHOW" lines left out).
QStringList tst_ViewerLink::logLines() const
{
    // Decoded the same way as the log's path was encoded for the environment.
    const QString s = QString::fromLocal8Bit(folder->read("VIEWER.LOG"));
    QStringList lines = s.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &l) { return l.startsWith("SHOW "); });
    return lines;
}

void tst_ViewerLink::waitForLog(const QString &line) const
{
    // Compares whole lines, so "ARGS " with a path does not match the same path followed by a mode
    // digit.
    QTRY_VERIFY_WITH_TIMEOUT(logLines().contains(line), 5000);
}

void tst_ViewerLink::kill(qint64 pid)
{
    endProcess(pid);
}

void tst_ViewerLink::waitForViewerWindow()
{
    QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists(kViewerWindowTitle), 5000);
}

void tst_ViewerLink::startedWithFileWhenAbsent()
{
    BoxRecorder boxes;
    gViewerFile = page1;
    // The page to show is passed through gViewerFile, which has to be set before each call.
    ShowInViewer(main);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(ViewerProcessId() > 0);
    // The file travels on the command line, so no link is needed yet.
    QCOMPARE(gViewerLinkOpen, 0);
    waitForViewerWindow();
    waitForLog("ARGS " + page1);
    // Started with the file: nothing poked.
    QTest::qWait(100);
    // Compared after a short wait, so that a late POKE of the same page would still be noticed.
    QCOMPARE(logLines(), QStringList {"ARGS " + page1});
}

void tst_ViewerLink::pokedWhenPresent()
{
    BoxRecorder boxes;
    gViewerFile = page1;
    ShowInViewer(main);
    const qint64 pid = ViewerProcessId();
    waitForViewerWindow();
    gViewerFile = page2;
    ShowInViewer(main);
    QCOMPARE(boxes.count(), 0);
    // The link is set up by the first hand-over to a running viewer, and the same process goes on
    // serving it.
    QCOMPARE(gViewerLinkOpen, 1);
    QCOMPARE(ViewerProcessId(), pid);
    QCOMPARE(main->viewerLabel()->text(), page2);
    waitForLog("POKE " + page2);
    // The link stays up for the next page.
    gViewerFile = page1;
    ShowInViewer(main);
    waitForLog("POKE " + page1);
    QCOMPARE(logLines(), (QStringList {"ARGS " + page1, "POKE " + page2, "POKE " + page1}));
    QCOMPARE(boxes.count(), 0);
}

void tst_ViewerLink::textHandedOverUnchanged()
{
    // The mailbox messages window adds a blank and the fax's mode digit.
    gViewerFile = page1 + " 1";
    ShowInViewer(main);
    waitForViewerWindow();
    // The blank and the digit must arrive both ways, on the command line and over the link.
    waitForLog("ARGS " + page1 + " 1");
    gViewerFile = page2 + " 3";
    ShowInViewer(main);
    waitForLog("POKE " + page2 + " 3");
}

void tst_ViewerLink::restartedAfterItWasClosed()
{
    BoxRecorder boxes;
    gViewerFile = page1;
    ShowInViewer(main);
    waitForViewerWindow();
    gViewerFile = page2;
    ShowInViewer(main);
    QCOMPARE(gViewerLinkOpen, 1);
    const qint64 first = ViewerProcessId();
    kill(first);
    // Without this wait the next call could still find the window of the viewer that is ending.
    QTRY_VERIFY_WITH_TIMEOUT(!plat::windowExists(kViewerWindowTitle), 5000);

    gViewerFile = page1;
    ShowInViewer(main);
    // The flag was still 1 when the viewer was killed. With no window present a new process is
    // started, and the flag goes back to 0 because the page went along as an argument.
    QVERIFY(ViewerProcessId() != first);
    QCOMPARE(gViewerLinkOpen, 0);
    waitForViewerWindow();
    // Waits for the count first; the contents are then compared once.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 3, 5000);
    QCOMPARE(logLines(), (QStringList {"ARGS " + page1, "POKE " + page2, "ARGS " + page1}));
    QCOMPARE(boxes.count(), 0);
}

void tst_ViewerLink::secondViewWhileStartingDoesNotStartAnother()
{
    BoxRecorder boxes;
    gViewerFile = page1;
    ShowInViewer(main);
    const qint64 pid = ViewerProcessId();
    // At once, before the viewer's window is up.
    gViewerFile = page2;
    ShowInViewer(main);
    // The second call has to wait for the viewer already starting and then poke it. The unchanged
    // process id and the single ARGS line both show that no other was started.
    QCOMPARE(ViewerProcessId(), pid);
    waitForLog("POKE " + page2);
    QCOMPARE(logLines(), (QStringList {"ARGS " + page1, "POKE " + page2}));
    QCOMPARE(boxes.count(), 0);
}

void tst_ViewerLink::newViewerAfterLinkWentStale()
{
    // The viewer the link was set up with has gone and another copy runs:
    // the poke meets 282, and the hand-over links to the new copy.
    BoxRecorder boxes;
    gViewerFile = page1;
    ShowInViewer(main);
    waitForViewerWindow();
    gViewerFile = page2;
    ShowInViewer(main);
    QCOMPARE(gViewerLinkOpen, 1);
    // Leaves gViewerLinkOpen at 1 while the viewer behind it is gone, which is the stale state
    // wanted here.
    kill(ViewerProcessId());
    QTRY_VERIFY_WITH_TIMEOUT(!plat::windowExists(kViewerWindowTitle), 5000);
    // Removes the old lines, so the log checked below comes from the new copy alone.
    QFile::remove(folder->file("VIEWER.LOG"));

    own = new QProcess;
    // Started without a file, so the log is expected to hold nothing but the POKE.
    own->start(folder->file("VIEWER.EXE"), {});
    QVERIFY(own->waitForStarted());
    waitForViewerWindow();
    gViewerFile = page1;
    ShowInViewer(main);
    // The failed poke is repaired silently: the user sees no box and the link is up again.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(gViewerLinkOpen, 1);
    waitForLog("POKE " + page1);
    QTest::qWait(100);
    QCOMPARE(logLines(), QStringList {"POKE " + page1});
}

void tst_ViewerLink::missingProgramSaysSo()
{
    BoxRecorder boxes;
    QFile::remove(folder->file("VIEWER.EXE"));
    gViewerFile = page1;
    ShowInViewer(main);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Cannot find VIEWER."));
    // The box names the full path that was tried.
    QCOMPARE(boxes.last().text, "Unable to load the Viewer!  " + programPath("VIEWER.EXE"));
    QCOMPARE(gViewerLinkOpen, 0);
}

void tst_ViewerLink::viewerWithoutLinkShowsOneBoxAndStops()
{
    // A viewer window that serves no link: the repairs are bounded and the
    // user is told once.
    qputenv("VIEWER_NO_DDE", "1");
    BoxRecorder boxes;
    gViewerFile = page1;
    ShowInViewer(main);
    // The first page goes through, since starting with a file needs no link. Only the second one
    // has to be poked, and that fails.
    waitForViewerWindow();
    waitForLog("ARGS " + page1);
    gViewerFile = page2;
    ShowInViewer(main);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Start DDE Link"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("Cannot communicate with the Callora Viewer.  DDE Error: 282"));
    // A failed attempt must not leave the link marked as open.
    QCOMPARE(gViewerLinkOpen, 0);
    // No second viewer was started either.
    QTest::qWait(100);
    QCOMPARE(logLines(), QStringList {"ARGS " + page1});
    // OpenViewerLink on its own still says so every time.
    OpenViewerLink(main);
    // One box came from ShowInViewer and one from this direct call.
    QCOMPARE(boxes.count(), 2);
}

void tst_ViewerLink::viewerShowsImageOrName()
{
    folder->write("NOTE.001", "not a picture");
    gViewerFile = page1 + " 1";
    ShowInViewer(main);
    waitForViewerWindow();
    gViewerFile = folder->file("NOTE.001");
    ShowInViewer(main);
    // Reads the log directly, because logLines leaves out the SHOW lines wanted here. Two pages of
    // 40x20 stacked give 20 + 20 = 40 rows, hence 40x40. NOTE.001 holds plain text that cannot be
    // shown as an image, so its name is shown instead.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromLocal8Bit(folder->read("VIEWER.LOG")),
                              // Page 1 brings page 2 below it.
                              "ARGS " + page1 + " 1\nSHOW PAGES 2\nSHOW IMAGE 40x40\nPOKE "
                                  + gViewerFile + "\nSHOW NAME NOTE.001\n",
                              5000);
}

QTEST_MAIN(tst_ViewerLink)
#include "tst_viewerlink.moc"
