/*
 * Exercises window presence and single-copy names on a running session bus. Extra named
 * connections play the other program, and the tests that open one drop it at their end. Activate
 * calls are sent asynchronously and awaited with the QTRY macros: the object that answers lives in
 * this same thread, so a blocking call would stall the event loop that has to serve it.
 */
#include "platform/windowbus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestWindowBus : public QObject
{
    Q_OBJECT
private slots:
    void busName()
    {
        QCOMPARE(plat::windowBusName("KAL Engine"), QString("org.callora.Window.KAL_Engine"));
        QCOMPARE(plat::windowBusName("Callora Viewer"),
                 QString("org.callora.Window.Callora_Viewer"));
        // The dash and the dot each become an underscore; a dot left in place would split the bus
        // name into a further element.
        QCOMPARE(plat::windowBusName("a-b.c9"), QString("org.callora.Window.a_b_c9"));
    }

    void presenceAndActivation()
    {
        QVERIFY(!plat::windowExists("Test Window"));
        QVERIFY(!plat::activateWindow("Test Window"));
        QWidget w;
        w.setWindowTitle("Test Window");
        // A second connection stands for another program.
        QDBusConnection other
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-program");
        QVERIFY(other.isConnected());
        {
            plat::WindowPresence presence(&w, "Test Window");
            QVERIFY(presence.isRegistered());
            QVERIFY(other.interface()->isServiceRegistered(plat::windowBusName("Test Window")));
            // The spy has to be connected before the call goes out, or the signal could be missed.
            QSignalSpy spy(&presence, &plat::WindowPresence::activated);
            QVERIFY(plat::windowExists("Test Window"));
            // The call goes over the bus to ourselves: serve it from a second
            // thread's view by calling through the other connection.
            QDBusMessage m = QDBusMessage::createMethodCall(plat::windowBusName("Test Window"), "/",
                                                            "org.callora.Window", "Activate");
            QDBusPendingCall call = other.asyncCall(m);
            QTRY_COMPARE(spy.count(), 1);
            // The test never shows the widget itself, so it can only be visible because Activate
            // raised it.
            QVERIFY(w.isVisible());
        }
        // The widget still exists here. It is the end of the presence object that gives the name
        // back.
        QTRY_VERIFY(!plat::windowExists("Test Window"));
        QDBusConnection::disconnectFromBus("other-program");
    }

    // A program that sees the name may call at once: the object is served
    // before the name is taken.
    void objectServedBeforeTheName()
    {
        QDBusConnection other
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "watcher");
        const QString name = plat::windowBusName("Early Window");
        // Proves that the hook ran at all; the checks inside it would pass unnoticed if it were
        // never called.
        bool checked = false;
        plat::setWindowPresenceStepHook([&] {
            checked = true;
            QVERIFY(!other.interface()->isServiceRegistered(name).value());
            QVERIFY(QDBusConnection::sessionBus().objectRegisteredAt("/"));
        });
        QWidget w;
        {
            plat::WindowPresence presence(&w, "Early Window");
            // The hook refers to locals of this test, so it is removed as soon as the constructor
            // has used it.
            plat::setWindowPresenceStepHook(nullptr);
            QVERIFY(checked);
            QVERIFY(presence.isRegistered());
        }
        QDBusConnection::disconnectFromBus("watcher");
    }

    // A window raised for another program leaves the keyboard where it is
    // when asked to; by default it takes it.
    void activationAndFocus_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("takes the focus") << false;
        QTest::newRow("keeps the caller's focus") << true;
    }
    void activationAndFocus()
    {
        QFETCH(bool, keep);
        QWidget engine;
        engine.setWindowTitle("Raised Window");
        engine.show();
        QVERIFY(QTest::qWaitForWindowExposed(&engine));
        QWidget console;
        console.show();
        console.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        plat::WindowPresence presence(&engine, "Raised Window", nullptr,
                                      keep ? plat::Activation::KeepFocus
                                           : plat::Activation::TakeFocus);
        QSignalSpy spy(&presence, &plat::WindowPresence::activated);
        QDBusConnection other
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "caller");
        other.asyncCall(QDBusMessage::createMethodCall(plat::windowBusName("Raised Window"), "/",
                                                       "org.callora.Window", "Activate"));
        QTRY_COMPARE(spy.count(), 1);
        // A change of focus can arrive after the signal. The wait lets it settle, and in the
        // keeping row gives an unwanted change time to show.
        QTest::qWait(20);
        QCOMPARE(QApplication::activeWindow(), keep ? &console : &engine);
        QDBusConnection::disconnectFromBus("caller");
    }

    void singleCopy()
    {
        QDBusConnection other
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first-copy");
        // The name is taken by another connection first, so the object below meets an owner and is
        // refused.
        QVERIFY(other.registerService("org.callora.TestCopy"));
        {
            plat::SingleCopy second("org.callora.TestCopy");
            QVERIFY(!second.acquired());
        }
        // This succeeds only while the other connection still owns the name, so the end of the
        // refused object did not release it.
        QVERIFY(other.unregisterService("org.callora.TestCopy"));
        {
            plat::SingleCopy first("org.callora.TestCopy");
            QVERIFY(first.acquired());
            QVERIFY(other.interface()->isServiceRegistered("org.callora.TestCopy"));
        }
        QTRY_VERIFY(!other.interface()->isServiceRegistered("org.callora.TestCopy").value());
        QDBusConnection::disconnectFromBus("first-copy");
    }
};

QTEST_MAIN(TestWindowBus)
#include "tst_windowbus.moc"
