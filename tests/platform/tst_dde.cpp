/*
 * Runs DdeLink objects, each tied to a QLineEdit, against a DdeServer on the D-Bus session bus.
 * Link calls block the test's thread, so TestServer normally answers from a second thread and a
 * connection of its own. What the server sends back unasked, advice and the end of a conversation,
 * reaches the link only when the test runs its event loop, by a wait or a QTRY macro. Much of the
 * checking turns on that gap: what a call returns at once, and what is raised later, once or not
 * at all. The codes 282, 285, 286 and 293 are told apart by the state the link is in.
 */
#include "platform/dde.h"

#include <QDBusConnection>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using plat::DdeLink;
using plat::DdeServer;
using plat::LinkMode;

namespace {

// A server on a bus connection of its own, answering from a thread of its own,
// so that the test's blocking link calls get their answers. With threaded off
// it answers from the test's own thread, that is never while a call blocks.
class TestServer
{
public:
    TestServer(const QString &app, const QString &topic, bool threaded = true)
    {
        // connectToBus hands back the existing connection when a name is used again, so the
        // counter gives each server its own.
        static int n = 0;
        const QString name = QStringLiteral("server%1").arg(++n);
        m_connName = name;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        // Built without a parent, because moveToThread refuses an object that has one.
        server = new DdeServer(app, topic, nullptr, bus);
        if (threaded) {
            m_thread = std::make_unique<QThread>();
            server->moveToThread(m_thread.get());
            m_thread->start();
        }
    }
    // The order matters. The server is stopped on its own thread while that thread still handles
    // events; then the thread ends, and only then may this thread delete the server. The
    // connection is dropped last, when nothing uses it any more.
    ~TestServer()
    {
        run([](DdeServer *s) { s->stop(); });
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
        delete server;
        QDBusConnection::disconnectFromBus(m_connName);
    }
    // Runs f on the server's own thread and waits for it.
    void run(const std::function<void(DdeServer *)> &f)
    {
        // The blocking call lets f capture locals of the caller by reference. It must not be made
        // from the server's own thread, which would wait for itself; without a thread f is simply
        // called.
        DdeServer *s = server;
        if (m_thread)
            QMetaObject::invokeMethod(
                server, [s, f] { f(s); }, Qt::BlockingQueuedConnection);
        else
            f(s);
    }
    bool start()
    {
        bool ok = false;
        run([&ok](DdeServer *s) { ok = s->start(); });
        return ok;
    }

    DdeServer *server = nullptr;

private:
    std::unique_ptr<QThread> m_thread;
    QString m_connName;
};

} // namespace

class TestDde : public QObject
{
    Q_OBJECT

    void openLink(DdeLink &link, const QString &topic = QStringLiteral("TAPP|TOPIC"))
    {
        // Application and topic are joined by a bar. Topic and item are set before the mode, since
        // setting Automatic opens the conversation at once and changing either later ends it.
        link.setLinkTopic(topic);
        link.setLinkItem(QStringLiteral("ITEM"));
        QCOMPARE(link.setLinkMode(LinkMode::Automatic), 0);
        QVERIFY(link.isOpen());
    }

private slots:
    void openWhenServed()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        openLink(link);
        QCOMPARE(link.linkMode(), LinkMode::Automatic);
        QCOMPARE(link.linkTopic(), QStringLiteral("TAPP|TOPIC"));
        QCOMPARE(link.linkItem(), QStringLiteral("ITEM"));
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("threaded");
        QTest::addColumn<bool>("served");
        QTest::newRow("no owner") << "NOBODY|TOPIC" << true << true;
        QTest::newRow("topic missing") << "TAPP|OTHER" << true << true;
        // The server lives on the test's thread here, which setLinkMode blocks, so no reply can
        // come before the time runs out.
        QTest::newRow("no answer in time") << "TAPP|TOPIC" << false << true;
        // The server starts properly and is then stopped before the link is opened.
        QTest::newRow("name given up") << "TAPP|TOPIC" << true << false;
        QTest::newRow("no topic given") << "TAPP" << true << true;
    }
    void openFails()
    {
        QFETCH(QString, topic);
        QFETCH(bool, threaded);
        QFETCH(bool, served);
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"), threaded);
        QVERIFY(srv.start());
        if (!served)
            srv.run([](DdeServer *s) { s->stop(); });
        QLineEdit box;
        DdeLink link(&box);
        // Keeps the row without an answer short; the other rows do not need it.
        link.setCallTimeout(300);
        link.setLinkTopic(topic);
        link.setLinkItem(QStringLiteral("ITEM"));
        // A failed opening puts the mode back to None, which is why the poke below gives 293. A
        // conversation that was open and then ended keeps its mode and gives 282 instead.
        QCOMPARE(link.setLinkMode(LinkMode::Automatic), 282);
        QCOMPARE(link.linkMode(), LinkMode::None);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.linkPoke(), 293);
    }

    void automaticAgainSendsNothing()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        openLink(link);
        // The server is gone, but nothing has told the link yet: asking again
        // would fail, so a 0 shows that nothing was sent.
        srv.run([](DdeServer *s) { s->stop(); });
        QCOMPARE(link.setLinkMode(LinkMode::Automatic), 0);
        // The news does arrive once events run, so the 0 above was given while the link still
        // believed itself open.
        QVERIFY(closed.wait(3000));
    }

    void changingTopicOrItemEndsQuietly_data()
    {
        QTest::addColumn<bool>("topic");
        QTest::newRow("topic") << true;
        QTest::newRow("item") << false;
    }
    void changingTopicOrItemEndsQuietly()
    {
        QFETCH(bool, topic);
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        QSignalSpy changes(&link, &DdeLink::change);
        openLink(link);
        // The same value changes nothing.
        link.setLinkTopic(QStringLiteral("TAPP|TOPIC"));
        link.setLinkItem(QStringLiteral("ITEM"));
        QVERIFY(link.isOpen());
        if (topic)
            link.setLinkTopic(QStringLiteral("TAPP|OTHER"));
        else
            link.setLinkItem(QStringLiteral("OTHER"));
        QCOMPARE(link.linkMode(), LinkMode::None);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.linkPoke(), 293);
        // The server now advises both the old and the new item and ends its conversations; none of
        // it may reach a link that has already let go.
        srv.run([](DdeServer *s) {
            s->setItem(QStringLiteral("ITEM"), QStringLiteral("late"));
            s->setItem(QStringLiteral("OTHER"), QStringLiteral("late"));
            s->terminate();
        });
        // Gives unwanted signals time to arrive; without the wait the zero counts would prove
        // nothing.
        QTest::qWait(200);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box.text(), QString());
    }

    void modeNoneEndsQuietly()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        // Ending a link that was never opened is no error.
        QCOMPARE(link.setLinkMode(LinkMode::None), 0);
        openLink(link);
        QCOMPARE(link.setLinkMode(LinkMode::None), 0);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.linkPoke(), 293);
        srv.run([](DdeServer *s) { s->stop(); });
        QTest::qWait(200);
        QCOMPARE(closed.count(), 0);
    }

    void pokeDelivers()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        // Filled on the server's thread while linkPoke blocks this one, and read here only after
        // the reply, so the two never touch the list at once.
        QStringList received;
        QObject::connect(srv.server, &DdeServer::poked, srv.server,
                         [&received](const QString &item, const QString &value) {
                             received << item + QLatin1Char('=') + value;
                         });
        QLineEdit box;
        DdeLink link(&box);
        QCOMPARE(link.linkPoke(), 293);
        openLink(link);
        box.setText(QStringLiteral("101"));
        QCOMPARE(link.linkPoke(), 0);
        QCOMPARE(received, QStringList {QStringLiteral("ITEM=101")});
        QString stored;
        // The poked value is kept under ITEM and found as item: names are looked up without regard
        // to case.
        srv.run([&stored](DdeServer *s) { stored = s->item(QStringLiteral("item")); });
        QCOMPARE(stored, QStringLiteral("101"));
    }

    void pokeRefused()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        openLink(link);
        srv.run([](DdeServer *s) { s->setRefusePokes(true); });
        // A refusal is the server's answer, not a lost link: the conversation stays open and the
        // next poke goes through.
        QCOMPARE(link.linkPoke(), 285);
        QVERIFY(link.isOpen());
        srv.run([](DdeServer *s) { s->setRefusePokes(false); });
        QCOMPARE(link.linkPoke(), 0);
    }

    void pokeTimesOut()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        // The handler holds the reply back for 600 ms against a timeout of 200, so linkPoke gives
        // up first with 286. The timeout is lowered only after the link has been opened.
        QObject::connect(srv.server, &DdeServer::poked, srv.server, [] { QThread::msleep(600); });
        QLineEdit box;
        DdeLink link(&box);
        openLink(link);
        link.setCallTimeout(200);
        QCOMPARE(link.linkPoke(), 286);
        QVERIFY(link.isOpen());
    }

    void serverEnds_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("name vanishes") << false;
        QTest::newRow("terminated") << true;
    }
    void serverEnds()
    {
        QFETCH(bool, terminate);
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        openLink(link);
        if (terminate)
            srv.run([](DdeServer *s) { s->terminate(); });
        else
            srv.run([](DdeServer *s) { s->stop(); });
        QVERIFY(closed.wait(3000));
        QTest::qWait(100);
        QCOMPARE(closed.count(), 1);
        // The mode stays Automatic although nothing is open, so a poke reports 282, the lost
        // conversation, and not 293.
        QCOMPARE(link.linkMode(), LinkMode::Automatic);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.linkPoke(), 282);
        QCOMPARE(link.linkPoke(), 282);
        // Failed pokes on a link that has already ended do not raise the close event again.
        QCOMPARE(closed.count(), 1);
        // No advice reaches an ended conversation.
        srv.run([](DdeServer *s) { s->setItem(QStringLiteral("ITEM"), QStringLiteral("x")); });
        QTest::qWait(100);
        QCOMPARE(box.text(), QString());
        // Only terminate() leaves the server reachable; after stop() its name is gone. As the link
        // is no longer open, setting Automatic again really opens a conversation.
        if (terminate) {
            // The server still runs: automatic opens a new conversation.
            QCOMPARE(link.setLinkMode(LinkMode::Automatic), 0);
            QCOMPARE(link.linkPoke(), 0);
        }
    }

    // The link-close handler may yield and link again on a new server while
    // the old server's going is still being delivered.
    void linkCloseHandlerYieldsAndRelinks()
    {
        auto first = std::make_unique<TestServer>(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(first->start());
        QLineEdit box;
        DdeLink link(&box);
        // Lives outside the handler that creates it, so the new server is still there when the
        // test goes on.
        std::unique_ptr<TestServer> second;
        int closes = 0;
        // Starts at -1, so a handler that returned before linking again is not taken for a
        // success.
        int relinked = -1;
        connect(&link, &DdeLink::linkClose, this, [&] {
            ++closes;
            QCoreApplication::processEvents();
            // processEvents does not carry out these deletions here, so they are forced: an object
            // given up with deleteLater would be destroyed while its signal is still being
            // delivered.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only the first close links again; the second one, at the end of the test, must be
            // left to stand.
            if (closes == 1) {
                second
                    = std::make_unique<TestServer>(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
                QVERIFY(second->start());
                relinked = link.setLinkMode(LinkMode::Automatic);
            }
        });
        openLink(link);
        // Returns before the link knows anything; the handler runs from the event loop inside the
        // QTRY_COMPARE below.
        first->run([](DdeServer *s) { s->stop(); });
        QTRY_COMPARE(closes, 1);
        QCOMPARE(relinked, 0);
        QVERIFY(link.isOpen());
        // Late news of the first server must not close the conversation with the second.
        QTest::qWait(100);
        QCOMPARE(closes, 1);
        QCOMPARE(link.linkPoke(), 0);
        // The new conversation ends in its turn.
        second->run([](DdeServer *s) { s->stop(); });
        QTRY_COMPARE(closes, 2);
    }

    // A poke that found the server gone raises the link-close event later;
    // when the link has been opened again by then, that event is not raised
    // for the new conversation.
    void staleLinkCloseNotRaised()
    {
        auto first = std::make_unique<TestServer>(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(first->start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        openLink(link);
        first->run([](DdeServer *s) { s->stop(); });
        // The poke discovers the loss and leaves the close event waiting. No events run until the
        // link is open again, which makes that waiting event stale.
        QCOMPARE(link.linkPoke(), 282);
        TestServer second(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(second.start());
        QCOMPARE(link.setLinkMode(LinkMode::Automatic), 0);
        // Lets the waiting event come up for delivery, so the count of zero shows that it was
        // discarded.
        QTest::qWait(200);
        QCOMPARE(closed.count(), 0);
        QVERIFY(link.isOpen());
        QCOMPARE(link.linkPoke(), 0);
    }

    void pokeFindsServerGone()
    {
        // The server vanished and the link has not yet been told: the poke
        // fails with 282 and the link-close event still comes, once.
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QSignalSpy closed(&link, &DdeLink::linkClose);
        openLink(link);
        srv.run([](DdeServer *s) { s->stop(); });
        QCOMPARE(link.linkPoke(), 282);
        // Not raised from inside the poke: the caller gets its return value first.
        QCOMPARE(closed.count(), 0);
        QTRY_COMPARE(closed.count(), 1);
        QTest::qWait(100);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(link.linkPoke(), 282);
    }

    void consoleWritesControl()
    {
        QLineEdit box;
        DdeLink link(&box);
        // No conversation is open: change follows the text of the box itself. Setting 101 a second
        // time alters nothing and raises nothing.
        QSignalSpy changes(&link, &DdeLink::change);
        box.setText(QStringLiteral("101"));
        QCOMPARE(changes.count(), 1); // at once, not from the event loop
        box.setText(QStringLiteral("101"));
        QCOMPARE(changes.count(), 1);
        box.setText(QStringLiteral("102"));
        QCOMPARE(changes.count(), 2);
    }

    void changedArrives()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        QLineEdit box;
        DdeLink link(&box);
        QStringList seen;
        connect(&link, &DdeLink::change, this, [&] { seen << box.text(); });
        openLink(link);
        box.setText(QStringLiteral("199"));
        QCOMPARE(seen, QStringList {QStringLiteral("199")});
        // OTHER is not the linked item and is ignored. ITEM brings 199, which the box already
        // shows, and still raises change, unlike setting the same text in the program. The
        // lower-case item counts as ITEM and brings 15A, so three changes are seen in all.
        srv.run([](DdeServer *s) {
            s->setItem(QStringLiteral("OTHER"), QStringLiteral("nope"));
            s->setItem(QStringLiteral("ITEM"), QStringLiteral("199"));
            s->setItem(QStringLiteral("item"), QStringLiteral("15A"));
        });
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen, (QStringList {"199", "199", "15A"}));
        QCOMPARE(box.text(), QStringLiteral("15A"));
    }

    void linkCallsDoNotRunEvents()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        // The server answers every poke with an advice before its reply.
        QObject::connect(srv.server, &DdeServer::poked, srv.server,
                         [s = srv.server](const QString &item, const QString &) {
                             // Runs on the server's thread, so it may call setItem directly.
                             s->setItem(item, QStringLiteral("15A"));
                         });
        QLineEdit box;
        DdeLink link(&box);
        int changes = 0;
        connect(&link, &DdeLink::change, this, [&] { ++changes; });
        openLink(link);
        // A timer of zero fires as soon as events run, so it betrays a poke that lets the event
        // loop turn while it waits.
        bool timerRan = false;
        QTimer::singleShot(0, this, [&] { timerRan = true; });
        box.setText(QStringLiteral("101"));
        QCOMPARE(changes, 1);
        QCOMPARE(link.linkPoke(), 0);
        QVERIFY(!timerRan);
        // The advice was sent before the reply, yet it has to wait: during the poke the box keeps
        // 101, and 15A comes with the second change when the event loop runs.
        QCOMPARE(changes, 1);
        QCOMPARE(box.text(), QStringLiteral("101"));
        QTRY_COMPARE(changes, 2);
        QVERIFY(timerRan);
        QCOMPARE(box.text(), QStringLiteral("15A"));
    }

    void requestFetchesValue()
    {
        TestServer srv(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(srv.start());
        srv.run([](DdeServer *s) { s->setItem(QStringLiteral("ITEM"), QStringLiteral("v1")); });
        QLineEdit box;
        DdeLink link(&box);
        QCOMPARE(link.linkRequest(), 293);
        openLink(link);
        QCOMPARE(box.text(), QString()); // opening does not fetch
        // The value is in the box as soon as the call returns, with no event loop needed.
        QCOMPARE(link.linkRequest(), 0);
        QCOMPARE(box.text(), QStringLiteral("v1"));
    }

    void secondServerRefused()
    {
        // Each server has its own connection, so they compete for one name on the bus; the first
        // holds it and the second start() returns false.
        TestServer a(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        TestServer b(QStringLiteral("TAPP"), QStringLiteral("TOPIC"));
        QVERIFY(a.start());
        QVERIFY(!b.start());
    }
};

// QLineEdit needs a full application object, and D-Bus delivery needs its event loop.
QTEST_MAIN(TestDde)
#include "tst_dde.moc"
