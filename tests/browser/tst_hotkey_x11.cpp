// The screen-capture hot key on a real X server: grabbed, pressed from
// outside through XTest (as another program's window would see it), refused
// when another client holds it, and the capture it starts.
#include "browser/devices/tsyshotkey.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform9.h"
#include "browsertest.h"

#include <QAction>
#include <QScreen>
#include <QSignalSpy>

#include "otherclient.h"

using namespace browsertest;

// Drives TSysHotKey against the live X server, with OtherClient as the second program that presses
// keys and competes for the Alt+F4 grab. The first tests use the component alone and read its
// entries and its hotKey signal. The later ones go through the main window, whose menu action arms
// the key and whose capture form shows the picture. Releases are proved by letting the other
// client take the grab afterwards, so each test must leave Alt+F4 free for the next.
class tst_HotKeyX11 : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Grabs and XTest belong to X11, so on another Qt platform the run stops here instead of
        // failing later with a misleading reason.
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
        QVERIFY(TSysHotKey::systemSupported());
    }
    void cleanupTestCase() { delete m_boxes; }

    void pressRaisesOnHotKey_data()
    {
        QTest::addColumn<bool>("capsLock");
        QTest::newRow("plain") << false;
        QTest::newRow("caps lock on") << true;
    }
    void pressRaisesOnHotKey()
    {
        QFETCH(bool, capsLock);
        OtherClient other;
        QVERIFY(other.ok());
        TSysHotKey hk;
        QSignalSpy spy(&hk, &TSysHotKey::hotKey);
        hk.AddHotKey(TSysHotKey::KeyF4, TSysHotKey::Alt);
        // Adding an entry to an inactive component must not grab yet; registered turns 1 only
        // after setActive(true).
        QCOMPARE(hk.entries().at(0).registered, quint8(0)); // not active yet
        hk.setActive(true);
        QVERIFY(hk.HandleAllocated());
        QCOMPARE(hk.entries().at(0).registered, quint8(1));
        // X matches a grab's modifiers exactly and counts Caps Lock as one, so a grab of plain
        // Alt+F4 would miss this press. The second toggle further down restores the lock for later
        // tests.
        if (capsLock)
            other.press(XK_Caps_Lock);
        // F4 alone and Alt with another key are not the hot key.
        other.press(XK_F4);
        other.press(XK_F5, {XK_Alt_L});
        other.press(XK_F4, {XK_Alt_L});
        // The signal needs the event loop, which this macro runs while waiting. The two wrong
        // presses went first, so had either counted, the total would pass 1.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 0);
        if (capsLock)
            other.press(XK_Caps_Lock);

        // Withdrawn, the key is free for others again.
        hk.setActive(false);
        QCOMPARE(hk.entries().at(0).registered, quint8(0));
        QVERIFY(other.grabAltF4());
        other.press(XK_F4, {XK_Alt_L});
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
        // wrong signal time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(spy.count(), 1);
    }

    void secondEntryGetsItsIndex()
    {
        OtherClient other;
        TSysHotKey hk;
        QSignalSpy spy(&hk, &TSysHotKey::hotKey);
        hk.setActive(true);
        hk.AddHotKey(TSysHotKey::KeyF4, TSysHotKey::Alt);
        hk.AddHotKey(33 + 2, TSysHotKey::Ctrl | TSysHotKey::Shift); // Ctrl+Shift+C
        QVERIFY(hk.allRegistered());
        other.press(XK_c, {XK_Control_L, XK_Shift_L});
        QTRY_COMPARE(spy.count(), 1);
        // The signal carries the position in entries(): Alt+F4 was added first and is 0, so this
        // one is 1.
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        hk.ClearHotKeys();
        QVERIFY(hk.entries().isEmpty());
    }

    void grabHeldByAnotherClient()
    {
        OtherClient other;
        QVERIFY(other.grabAltF4());
        TSysHotKey hk;
        hk.AddHotKey(TSysHotKey::KeyF4, TSysHotKey::Alt);
        hk.setActive(true);
        QCOMPARE(hk.entries().at(0).registered, quint8(0));
        QVERIFY(!hk.allRegistered());

        // The main window says so and stays up, disarmed.
        auto f = openForm(m_dir.path());
        m_boxes->clear();
        f->ScreenCapture1->trigger();
        // The hint comes first and the refusal second, which is why box 0 and the last box are
        // checked separately.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->boxes.at(0).text, QString("Hit Alt+F4 to capture screen when ready"));
        QCOMPARE(m_boxes->last().title, QString("Screen Capture"));
        QCOMPARE(m_boxes->last().text,
                 QString("The screen capture hot key is not available. "
                         "Alt+F4 is already taken by another program."));
        QVERIFY(!f->SysHotKey1->active());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
        QVERIFY(!f->Form9->isVisible());
    }

    void captureFromTheMainWindow()
    {
        OtherClient other;
        auto f = openForm(m_dir.path());
        m_boxes->clear();
        f->ScreenCapture1->trigger();
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Information"));
        QVERIFY(f->SysHotKey1->active());
        QVERIFY(f->windowState() & Qt::WindowMinimized);

        other.press(XK_F4, {XK_Alt_L});
        QTRY_VERIFY(f->Form9->isVisible());
        QCOMPARE(f->Form9->windowTitle(), QString("Screen Capture"));
        const QScreen *s = QGuiApplication::primaryScreen();
        QCOMPARE(f->Form9->picture().size(), s->geometry().size() * s->devicePixelRatio());
        // Pins the screen itself, so the test needs a server whose primary screen has 800 by 600
        // device pixels.
        QCOMPARE(f->Form9->picture().size(), QSize(800, 600));
        QVERIFY(!f->SysHotKey1->active());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));
        // Alt+F4 is the desktop's again.
        QVERIFY(other.grabAltF4());
    }

    // Back in the browser before pressing the key: disarmed.
    void activationDisarms()
    {
        auto f = openForm(m_dir.path());
        f->ScreenCapture1->trigger();
        QVERIFY(f->SysHotKey1->active());
        // Called directly, so the test does not depend on a window manager handing the focus back.
        f->FormActivate();
        QVERIFY(!f->SysHotKey1->active());
        OtherClient other;
        QVERIFY(other.grabAltF4());
    }
};

QTEST_MAIN(tst_HotKeyX11)
#include "tst_hotkey_x11.moc"
