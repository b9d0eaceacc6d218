/*
 * Starts the engine program as a process of its own, steers it with a scenario file and talks to
 * it over a DDE link, checking replies, error codes and the files it writes. A test calls
 * startEngine, then openLink, then poke; the link needs a server that is already answering.
 * Replies arrive later through the event loop and are appended to m_replies, so tests poll that
 * list. The first digit of a command is the line, and its replies begin with the same digit: 201
 * brings 25A. The engine's own log shows what it took or refused.
 */
#include "platform/dde.h"
#include "platform/windowbus.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The engine stand-in's replies, as the console receives them.
class TestEngine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_engine;
    // Carries text both ways: a command on its way out and a reply coming in. It is declared
    // before the link, which holds a pointer to it, so it is destroyed after the link.
    QLineEdit m_box;
    std::unique_ptr<plat::DdeLink> m_link;
    QStringList m_replies;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Reads the log afresh on each call. A file that cannot be opened yet gives an empty list, so
    // a caller that polls simply tries again.
    QStringList engineLog() const
    {
        QFile f(file("ENGINE.LOG"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    // Pass false for waitForServer when the scenario holds the server back; the wait for the
    // SERVER line would otherwise use up the time the test wants to observe.
    void startEngine(const QByteArray &scenario, const QString &program = "KALMWENG.EXE",
                     bool waitForServer = true)
    {
        QFile s(file("SCENARIO.TXT"));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(scenario);
        s.close();
        // The folder is shared by the whole run, so a log left by an earlier engine would already
        // contain SERVER and end the wait below too soon.
        QFile::remove(file("ENGINE.LOG"));
        m_engine = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KALENG_SCENARIO", file("SCENARIO.TXT"));
        env.insert("KALENG_LOG", file("ENGINE.LOG"));
        m_engine->setProcessEnvironment(env);
        // A name with a slash is taken as a full path, which callLogging uses for its own copy; a
        // bare name is looked up in the build's program folder.
        m_engine->start(program.contains('/')
                            ? program
                            : qEnvironmentVariable("CALLORA_BIN_DIR") + "/" + program);
        QVERIFY(m_engine->waitForStarted());
        if (waitForServer)
            QTRY_VERIFY_WITH_TIMEOUT(engineLog().contains("SERVER"), 5000);
    }
    void openLink()
    {
        m_link = std::make_unique<plat::DdeLink>(&m_box);
        // Connected before the link is opened so that no reply can slip by. Topic and item come
        // before the mode, because setting the mode is what starts the conversation; 0 means it
        // succeeded.
        connect(m_link.get(), &plat::DdeLink::change, this, [this] { m_replies << m_box.text(); });
        m_link->setLinkTopic("KALENG|REQUEST");
        m_link->setLinkItem("LOCAL");
        QCOMPARE(m_link->setLinkMode(plat::LinkMode::Automatic), 0);
    }
    int poke(const QString &command)
    {
        // With the box's signals blocked, putting the command in does not count as a change, so
        // the command itself cannot land in m_replies. The result is 0 when taken, 285 when the
        // engine refuses and 282 without a conversation.
        m_box.blockSignals(true);
        m_box.setText(command);
        m_box.blockSignals(false);
        return m_link->linkPoke();
    }

private slots:
    void init() { m_replies.clear(); }
    void cleanup()
    {
        // The link goes first, while its server still runs. Waiting for the killed process
        // matters: the next test looks for the engine's window by title and must not find the old
        // one.
        m_link.reset();
        if (m_engine) {
            m_engine->kill();
            m_engine->waitForFinished();
            m_engine.reset();
        }
    }

    void defaultReplies_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("replies");
        // An empty list matches at once, before the engine could have answered, so silent rows
        // like this one really rest on the 801 poke at the end of the test.
        QTest::newRow("release") << QStringList {"100"} << QStringList {};
        QTest::newRow("local mode") << QStringList {"303"} << QStringList {};
        QTest::newRow("voice mode") << QStringList {"201"} << QStringList {"25A"};
        QTest::newRow("play missing file")
            << QStringList {"1046<dir>/NONE.MSG"} << QStringList {"180"};
        QTest::newRow("play to speakers missing file")
            << QStringList {"302A<dir>/NONE.MSG"} << QStringList {"380"};
        QTest::newRow("play") << QStringList {"1046<dir>/HELLO.MSG"} << QStringList {"15B", "150"};
        QTest::newRow("play to speakers")
            << QStringList {"302B<dir>/HELLO.MSG"} << QStringList {"35B", "350"};
        QTest::newRow("record stopped by reset")
            << QStringList {"4066<dir>/REC.MSG", "499"} << QStringList {"45E", "487", "45F"};
        QTest::newRow("record from telephone runs out")
            << QStringList {"5086<dir>/REC.MSG"} << QStringList {"55E", "55F"};
        QTest::newRow("reset") << QStringList {"699"} << QStringList {"687", "650"};
        QTest::newRow("malformed") << QStringList {"9XX", "1ZZ", "1"} << QStringList {};
    }
    void defaultReplies()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, replies);
        QFile hello(file("HELLO.MSG"));
        QVERIFY(hello.open(QIODevice::WriteOnly));
        hello.close();
        // Without this, a recording from an earlier row could pass for the one this row should
        // make.
        QFile::remove(file("REC.MSG"));
        startEngine("playtime 50\nrecordtime 150\n");
        // The server comes up just before the window is findable.
        QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists("KAL Engine"), 5000);
        openLink();
        // Taken by value: the folder is put into a copy, and the list keeps its <dir> marks for
        // the log check further down.
        for (QString c : commands) {
            c.replace("<dir>", m_dir.path());
            QCOMPARE(poke(c), 0);
            if (c.endsWith("REC.MSG"))
                QTRY_VERIFY(!m_replies.isEmpty()); // the reset comes once recording runs
        }
        QTRY_COMPARE(m_replies, replies);
        // Nothing else came before the reply to a later command.
        QCOMPARE(poke("801"), 0);
        QTRY_COMPARE(m_replies, replies + QStringList {"85A"});

        const QStringList log = engineLog();
        for (QString c : commands)
            QVERIFY(log.contains("POKE " + c.replace("<dir>", m_dir.path())));
        // A malformed command is still accepted as a poke, with result 0; only the log tells that
        // it was not understood.
        if (QTest::currentDataTag() == QByteArray("malformed")) {
            QVERIFY(log.contains("MALFORMED 9XX"));
            QVERIFY(log.contains("MALFORMED 1ZZ"));
            QVERIFY(log.contains("MALFORMED 1"));
        }
        if (replies.contains("45F") || replies.contains("55F")) {
            QVERIFY(log.contains("WROTE " + file("REC.MSG")));
            // A voice file as the console reads it: the two marker bytes of
            // 2000 bytes a second, the size following the time recorded.
            QFile rec(file("REC.MSG"));
            QVERIFY(rec.open(QIODevice::ReadOnly));
            const QByteArray data = rec.readAll();
            QCOMPARE(quint8(data.at(77)), quint8(254));
            QCOMPARE(quint8(data.at(78)), quint8(254));
            QVERIFY(data.size() >= 550);
        }
    }

    void recordedLengthInSize()
    {
        QFile::remove(file("REC.MSG"));
        startEngine("recordtime 1500\n");
        QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists("KAL Engine"), 5000);
        openLink();
        QCOMPARE(poke("2066" + file("REC.MSG")), 0);
        // The reply ending in 5F comes when the recording is over, so the size is read only after
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(m_replies.contains("25F"), 5000);
        // 2000 bytes a second: about 3000 bytes for 1.5 s (its timer may be
        // a little early or, on a busy machine, late).
        const qint64 size = QFileInfo(file("REC.MSG")).size();
        // The upper bound leaves 4000 bytes, or two seconds at this rate, for a late timer; the
        // lower one allows only a slightly early one.
        QVERIFY2(size >= 2900 && size < 3000 + 4000, qPrintable(QString::number(size)));
    }

    // While ML.CFG beside the engine names a log base, each command is one
    // line of its line's log; without it nothing is logged.
    void callLogging()
    {
        // The engine looks for ML.CFG beside its own program, so it runs from a copy here and the
        // shared program folder gets no settings or logs.
        QTemporaryDir folder;
        const QString engine = folder.filePath("KALMWENG.EXE");
        QVERIFY(QFile::copy(qEnvironmentVariable("CALLORA_BIN_DIR") + "/KALMWENG.EXE", engine));
        QFile cfg(folder.filePath("ML.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // Both names are given so that the test can tell which one counts: the logs must be called
        // calls, and OLD2.TXT must not appear.
        cfg.write("[CALLORA]\r\nLOGFILENAME=OLD\r\nlogging=calls\r\n");
        cfg.close();
        startEngine("", engine);
        openLink();
        QCOMPARE(poke("201"), 0);
        QCOMPARE(poke("203"), 0);
        QCOMPARE(poke("501"), 0);
        QCOMPARE(poke("9XX"), 0);
        QTRY_COMPARE(m_replies, (QStringList {"25A", "55A"}));
        QFile log(folder.filePath("calls2.TXT"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(log.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].endsWith("  Line 2  201"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("  Line 2  203"), qPrintable(lines[1]));
        QVERIFY(QFile::exists(folder.filePath("calls5.TXT")));
        QVERIFY(!QFile::exists(folder.filePath("OLD2.TXT")));

        // Logging turned off: nothing more is written.
        QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file name alone does not turn logging on. The engine is not restarted, so it has to
        // notice the changed settings while running.
        cfg.write("[CALLORA]\r\nLOGFILENAME=CALLS\r\n");
        cfg.close();
        QCOMPARE(poke("201"), 0);
        QTRY_COMPARE(m_replies.size(), 3);
        QCOMPARE(QFileInfo(folder.filePath("calls2.TXT")).size(), log.size());
    }

    void singleLineName()
    {
        // The other program name answers under the same link topic, so openLink needs no change.
        startEngine("", "KALWENG.EXE");
        openLink();
        QCOMPARE(poke("101"), 0);
        QTRY_COMPARE(m_replies, QStringList {"15A"});
    }

    void scenarioReplies()
    {
        // A question mark stands for any line and L in a reply for the line that asked. The rule
        // marked once is used up by the first 101, giving 199; the second 101 falls through to the
        // next rule and gives 15A.
        startEngine("reply ?01 once L99\n"
                    "reply ?01 L5A\n"
                    "reply ?99 L5B@20 L5C@20\n"
                    "reply 7* L59 L5D L81 L82 L83 L84 L85 L86\n");
        openLink();
        QCOMPARE(poke("101"), 0);
        QTRY_COMPARE(m_replies, QStringList {"199"});
        QCOMPARE(poke("101"), 0);
        QTRY_COMPARE(m_replies, (QStringList {"199", "15A"}));
        m_replies.clear();
        QCOMPARE(poke("299"), 0);
        QTRY_COMPARE(m_replies, (QStringList {"25B", "25C"}));
        m_replies.clear();
        QCOMPARE(poke("703"), 0);
        // One command brings eight replies back to back; none may be lost or overtaken, although
        // they pass through a single text box.
        QTRY_COMPARE(m_replies,
                     (QStringList {"759", "75D", "781", "782", "783", "784", "785", "786"}));
    }

    void refusedPokes()
    {
        startEngine("refuse 2\n");
        openLink();
        // The first two tries are refused and the third is taken. Only the taken one is logged as
        // POKE and answered, hence a single 15A.
        QCOMPARE(poke("101"), 285);
        QCOMPARE(poke("101"), 285);
        QCOMPARE(poke("101"), 0);
        QTRY_COMPARE(m_replies, QStringList {"15A"});
        const QStringList log = engineLog();
        QCOMPARE(log.count("REFUSED 101"), 2);
        QCOMPARE(log.count("POKE 101"), 1);
    }

    void closesTheConversation_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("command");
        QTest::newRow("on a command") << QByteArray("reply ?03 close\n") << "103";
        QTest::newRow("name given up") << QByteArray("reply ?03 stop\n") << "103";
        QTest::newRow("engine ends") << QByteArray("reply ?03 exit\n") << "103";
    }
    void closesTheConversation()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QString, command);
        startEngine(scenario);
        openLink();
        QSignalSpy closed(m_link.get(), &plat::DdeLink::linkClose);
        // The command is still accepted with 0 before the conversation ends; only a later poke
        // gets 282.
        QCOMPARE(poke(command), 0);
        QVERIFY(closed.wait(5000));
        QCOMPARE(m_link->linkPoke(), 282);
    }

    void closesAfterTime()
    {
        startEngine("close 200\n");
        openLink();
        QSignalSpy closed(m_link.get(), &plat::DdeLink::linkClose);
        QVERIFY(closed.wait(5000));
    }

    void serverHeldBack()
    {
        startEngine("hold 2000\n", "KALMWENG.EXE", false);
        QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists("KAL Engine"), 5000);
        // The window is there before the server answers.
        plat::DdeLink link(&m_box);
        link.setLinkTopic("KALENG|REQUEST");
        link.setLinkItem("LOCAL");
        QCOMPARE(link.setLinkMode(plat::LinkMode::Automatic), 282);
        QTRY_COMPARE_WITH_TIMEOUT(link.setLinkMode(plat::LinkMode::Automatic), 0, 5000);
    }

    void windowHeldBack()
    {
        startEngine("holdwindow 300\nhold 0\n", "KALMWENG.EXE", false);
        QVERIFY(!plat::windowExists("KAL Engine"));
        QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists("KAL Engine"), 5000);
        QVERIFY(plat::activateWindow("KAL Engine"));
    }
};

// The test object contains a line edit, so the application object must exist before it is built;
// the macro takes care of that order.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
