// The browser under a window manager (openbox) on a real X server: closing
// a box and minimising hand the focus about, windows get frames, and the
// desktop itself may hold Alt+F4. The screen capture's arming and the image
// window's size are tried there.
#include "browser/devices/tsyshotkey.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform9.h"
#include "browser/tokbottomdlg.h"
#include "browsertest.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "otherclient.h"

using namespace browsertest;

namespace {

// Has openbox read its configuration again, with or without its own
// Alt+F4 binding (its default closes the active window).
bool desktopHoldsAltF4(bool hold)
{
    const QString path = qEnvironmentVariable("CALLORA_OPENBOX_RC");
    QFile rc(path);
    if (path.isEmpty() || !rc.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(rc.readAll());
    rc.close();
    static const QRegularExpression binding(
        QStringLiteral(R"(\s*<keybind key="A-F4">\s*<action name="Close"/>\s*</keybind>)"));
    text.remove(binding);
    if (hold)
        text.replace(QStringLiteral("<keyboard>"),
                     QStringLiteral("<keyboard><keybind key=\"A-F4\"><action "
                                    "name=\"Close\"/></keybind>"));
    if (!rc.open(QIODevice::WriteOnly | QIODevice::Truncate) || rc.write(text.toUtf8()) < 0)
        return false;
    rc.close();
    if (QProcess::execute(QStringLiteral("openbox"), {QStringLiteral("--reconfigure")}) != 0)
        return false;
    // The key changes hands once openbox has read the file.
    OtherClient other;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const bool free = other.grabAltF4();
        if (free)
            other.ungrabAltF4();
        if (free != hold)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return false;
}

} // namespace

class tst_DesktopWm : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    QTemporaryDir m_dir;

    // A main window shown and active, as after the program's start.
    std::unique_ptr<TForm1> openActive()
    {
        auto f = openForm(m_dir.path());
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f.get()))
            return nullptr;
        m_boxes->clear();
        return f;
    }

    // Every box is a real one over f, closed with OK as soon as the user
    // could see it: its closing gives the focus back to f.
    void showBoxesOver(TForm1 *f)
    {
        m_boxes->onBox = [f](const ShownBox &b) {
            QMessageBox box(f);
            box.setWindowTitle(b.title);
            box.setText(b.text);
            QTimer seen;
            seen.setInterval(10);
            QObject::connect(&seen, &QTimer::timeout, &box, [&box] {
                if (box.isActiveWindow())
                    box.accept();
            });
            seen.start();
            box.exec();
        };
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
        QCOMPARE(TSysHotKey::windowManagerName(), QString("Openbox"));
        writeAll(m_dir.path(), {"tall.png"}, 300, 1000);
    }
    void cleanupTestCase() { delete m_boxes; }
    void cleanup() { m_boxes->onBox = nullptr; }

    // The desktop's own Alt+F4: the box names it and points to the README;
    // the browser stays up.
    void desktopHoldsTheKey()
    {
        QVERIFY(desktopHoldsAltF4(true));
        auto f = openActive();
        QVERIFY(f);
        f->ScreenCapture1->trigger();
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().title, QString("Screen Capture"));
        QCOMPARE(m_boxes->last().text,
                 QString("The screen capture hot key is not available. Alt+F4 is already taken "
                         "by the desktop (Openbox) or another program. The README's \"Screen "
                         "capture\" section says how to free it."));
        QVERIFY(!f->SysHotKey1->active());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
    }

    // The box closing hands the focus back to the window on its way to the
    // task bar: the capture stays armed, and Alt+F4 pressed in another
    // program brings the browser back with the screen.
    void captureSurvivesTheBoxClosing()
    {
        QVERIFY(desktopHoldsAltF4(false));
        auto f = openActive();
        QVERIFY(f);
        showBoxesOver(f.get());
        f->ScreenCapture1->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Information"));
        // Off the screen once openbox has iconified it; the focus it gave
        // back before that has been handled by then.
        QTRY_VERIFY_WITH_TIMEOUT(!f->windowHandle()->isExposed(), 20000);
        QVERIFY(f->windowState() & Qt::WindowMinimized);
        QVERIFY(f->SysHotKey1->active());

        OtherClient other;
        other.press(XK_F4, {XK_Alt_L});
        QTRY_VERIFY_WITH_TIMEOUT(f->Form9->isVisible(), 20000);
        QCOMPARE(f->Form9->windowTitle(), QString("Screen Capture"));
        QCOMPARE(f->Form9->picture().size(), QSize(800, 600));
        QVERIFY(!f->SysHotKey1->active());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
        QVERIFY(other.grabAltF4());
        other.ungrabAltF4();
    }

    // Restored from outside (a task bar asks the window manager) before
    // the key is pressed: disarmed, Alt+F4 is the others' again.
    void restoringByHandDisarms()
    {
        QVERIFY(desktopHoldsAltF4(false));
        auto f = openActive();
        QVERIFY(f);
        showBoxesOver(f.get());
        f->ScreenCapture1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f->windowHandle()->isExposed(), 20000);
        QVERIFY(f->SysHotKey1->active());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowactivate"),
                                    QString::number(f->windowHandle()->winId())}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(f->isActiveWindow(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->SysHotKey1->active(), 20000);
        OtherClient other;
        QVERIFY(other.grabAltF4());
        other.ungrabAltF4();
        QVERIFY(!f->Form9->isVisible());
    }

    // A picture taller than the screen: the image window with its frame
    // fits the screen, so its status bar with the file name is seen.
    void tallPictureWindowFitsTheScreen()
    {
        auto f = openActive();
        QVERIFY(f);
        f->PngButton->click();
        f->ListView1->setSelected(0, true);
        f->ViewButton->click();
        TOKBottomDlg *w = f->OKBottomDlg;
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 20000);
        // openbox has framed it.
        QTRY_VERIFY_WITH_TIMEOUT(w->frameGeometry().top() < w->geometry().top(), 20000);
        const QRect screen = w->screen()->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(w->frameGeometry()),
                                  qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                 .arg(w->frameGeometry().x())
                                                 .arg(w->frameGeometry().y())
                                                 .arg(w->frameGeometry().width())
                                                 .arg(w->frameGeometry().height())),
                                  20000);
        const QRect bar(w->StatusBar1->mapToGlobal(QPoint(0, 0)), w->StatusBar1->size());
        QVERIFY(screen.contains(bar));
        QCOMPARE(w->StatusPanel0->text(), QString("tall.png"));
        QCOMPARE(w->width(), 310);
    }
};

QTEST_MAIN(tst_DesktopWm)
#include "tst_desktop_wm.moc"
