#include "boxes.h"
#include "enginefolder.h"
#include "programfolder.h"
#include "widgets.h"

#include "console/core/enginelink.h"
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "platform/dde.h"
#include "platform/process.h"
#include "platform/windowbus.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

class TestEngineLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Filled by engineRunning alone; an engine that StartEngineLink launches is not entered here.
    QList<qint64> m_started; // engines the test started itself
    // Appended to by the handler set in initTestCase and emptied in init(), so a comparison sees
    // the replies of one test row.
    QStringList m_replies; // what the reply handler was given

    EngineConversation &conv() { return EngineConversation::instance(); }

    // The engine's program in the program folder, and its scenario.
    void installEngine(const QString &name = kMultiLineEngine, const QByteArray &scenario = {})
    {
        // A failed QVERIFY leaves this helper but not the test that called it; the test is still
        // marked as failed.
        QVERIFY(installEngineIn(*m_folder, name, scenario));
    }
    QStringList engineLog() const { return engineLogIn(*m_folder); }
    int engineStarts() const
    {
        // Counts starts from the log rather than live processes, so engines that have ended still
        // count: serverAnswersLate ends six in turn and expects 6.
        int n = 0;
        for (const QString &l : engineLog())
            n += l.startsWith("START ");
        return n;
    }
    void endAllEngines()
    {
        // The list is emptied after use because serverAnswersLate calls this inside its loop and
        // cleanup() calls it once more; old process ids must not be handed over again.
        endEngines(m_started);
        m_started.clear();
    }
    // Writes a command into text1 as the main window's line buttons do.
    void send(const QString &command)
    {
        // The flag has to be set before the text: the change of text1 is logged at once, as "1S
        // 101" with the flag set but as a received "0R" line with it clear. PokeEngine comes last
        // because it delivers what text1 holds.
        gSendingToEngine = 1;
        conv().text1()->setText(command);
        PokeEngine();
    }

private slots:
    void initTestCase()
    {
        // The console repairs a failed poke at most three times.
        QCOMPARE(EnginePokeRetryLimit(), 3);
        // These setters come after the check above, which reads the limit they replace. Both
        // values hold for the whole run unless a test changes them.
        SetEngineStartWait(5000);
        SetEnginePokeRetryLimit(2);
        conv().setReplyHandler([this](const QString &reply) { m_replies << reply; });
    }

    void init()
    {
        // The folder must exist before the engine path is pointed at it.
        m_folder = std::make_unique<ProgramFolder>();
        pointEngineAt(*m_folder);
        resetEngineConversation();
        // mailboxPlayerLog hands over a list that lives on its own stack, so the pointer is
        // dropped before another test can log through it.
        conv().setMailboxLog(nullptr);
        m_replies.clear();
    }

    void cleanup()
    {
        // Engines go before the folder they were started from, since Windows does not delete the
        // file of a running program.
        endAllEngines();
        m_folder.reset();
    }

    // ---- commands and replies

    void commandTexts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // Items 10 and 11 hold different volumes, 11 and 10, so that a command built from the
        // wrong one shows up as B instead of A or the reverse.
        VoiceConfig c;
        c.item(1) = "7";
        c.item(3) = "0";
        c.item(8) = "0";
        c.item(10) = "11";
        c.item(11) = "10";
        QTest::newRow("release") << EngineCommand("1", "00") << "100";
        QTest::newRow("voice mode") << EngineCommand("3", "01") << "301";
        QTest::newRow("local mode") << EngineCommand("8", "03") << "803";
        QTest::newRow("reset") << EngineCommand("2", "99") << "299";
        // Reads as line "2", code "04", volume "A" and the path. With item 8 at "0" the volume
        // comes from item 11, whose 10 becomes A.
        QTest::newRow("play local, volume 10")
            << EnginePlayCommand("2", c, "/phone", "GREETING.MSG") << "204A/phone/GREETING.MSG";
        VoiceConfig speakers = c;
        // Item 8 at "1" changes two things: the code becomes "02", and the volume is taken from
        // item 10, whose 11 becomes B.
        speakers.item(8) = "1";
        QTest::newRow("play speakers, volume 11")
            << EnginePlayCommand("1", speakers, "/phone", "A.MSG") << "102B/phone/A.MSG";
        // Recording takes its volume from item 1, here 7. Item 3 picks the source: "0" gives code
        // 06, and "1" in the next row gives 08.
        QTest::newRow("record microphone")
            << EngineRecordCommand("4", c, "/phone/MBX", "VOICEMSG.001")
            << "4067/phone/MBX/VOICEMSG.001";
        VoiceConfig phone = c;
        phone.item(3) = "1";
        QTest::newRow("record telephone")
            << EngineRecordCommand("5", phone, "/p", "X.MSG") << "5087/p/X.MSG";
        VoiceConfig empty = c;
        empty.item(1) = "";
        QTest::newRow("empty volume is 6")
            << EngineRecordCommand("1", empty, "/p", "X.MSG") << "1066/p/X.MSG";
        // A folder that already ends in a slash gets no second one: "/X.MSG", not "//X.MSG".
        QTest::newRow("root folder") << EngineCommand("1", "04", "3", "/", "X.MSG") << "1043/X.MSG";
    }
    void commandTexts()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    void volumeCharacter_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("character");
        QTest::newRow("1") << "1"
                           << "1";
        QTest::newRow("7") << "7"
                           << "7";
        QTest::newRow("9") << "9"
                           << "9";
        // From 10 on a letter stands for the number, which keeps the volume one character wide in
        // the command.
        QTest::newRow("10") << "10"
                            << "A";
        QTest::newRow("11") << "11"
                            << "B";
        QTest::newRow("empty") << ""
                               << "6";
    }
    void volumeCharacter()
    {
        QFETCH(QString, item);
        QFETCH(QString, character);
        QCOMPARE(EngineVolumeCharacter(item), character);
    }

    void replyCodes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("error");
        // The code is the second and third character of the reply, so "15A" gives "5A". The number
        // is the run of digits at the start of the code: 5 here, 50 for "50", 0 for "AB".
        QTest::newRow("5A") << "15A"
                            << "5A" << 5 << false;
        QTest::newRow("50") << "250"
                            << "50" << 50 << false;
        QTest::newRow("79") << "179"
                            << "79" << 79 << false;
        // The rows sit on the edges of the error range: 80 and 86 are errors, 79 and 87 are not,
        // and 99 is one by itself.
        QTest::newRow("80") << "180"
                            << "80" << 80 << true;
        QTest::newRow("86") << "886"
                            << "86" << 86 << true;
        QTest::newRow("87") << "187"
                            << "87" << 87 << false;
        QTest::newRow("99") << "199"
                            << "99" << 99 << true;
        // Starts with 8 like the errors, but its number is 8, which lies outside their range.
        QTest::newRow("8X") << "18X"
                            << "8X" << 8 << false;
        QTest::newRow("longer") << "15Bextra"
                                << "5B" << 5 << false;
        // Too short to hold a code, so the code is empty and its number 0.
        QTest::newRow("short") << "1"
                               << "" << 0 << false;
        QTest::newRow("letters") << "1AB"
                                 << "AB" << 0 << false;
    }
    void replyCodes()
    {
        QFETCH(QString, reply);
        QFETCH(QString, code);
        QFETCH(int, number);
        QFETCH(bool, error);
        QCOMPARE(EngineReplyCode(reply), code);
        QCOMPARE(EngineReplyNumber(code), number);
        QCOMPARE(EngineReplyIsError(code), error);
    }

    // ---- against the engine stand-in

    void engineNotRunning_data()
    {
        QTest::addColumn<int>("multiLine");
        QTest::addColumn<QString>("program");
        QTest::newRow("multi-line") << 1 << kMultiLineEngine;
        QTest::newRow("single line") << 0 << kSingleLineEngine;
    }
    void engineNotRunning()
    {
        QFETCH(int, multiLine);
        QFETCH(QString, program);
        installEngine(program);
        gMultiLineEngine = multiLine;
        BoxRecorder boxes;
        // Set to a nonzero value so that the 0 checked below proves the start has reset it.
        gVoiceModeState = 2;
        StartEngineLink();
        QCOMPARE(boxes.count(), 0);
        // As with WinExec, a value above 31 means success. 40 is what the link reports for an
        // engine whose window was already there, so it must not appear after a fresh start.
        QVERIFY(gEngineStartResult > 31);
        QVERIFY(gEngineStartResult != 40);
        QCOMPARE(gEngineLinkOpen, 1);
        QCOMPARE(gVoiceModeState, 0);
        QVERIFY(plat::windowExists(kEngineWindowTitle));
        // A fresh start leaves three link lines, and the newest, row 2, is the selected one. Other
        // tests skip them with mid(3).
        QCOMPARE(listLines(conv().list1()), (QStringList {"Link Off", "Link On", "Link On"}));
        QCOMPARE(conv().list1()->currentRow(), 2);
        QCOMPARE(engineStarts(), 1);

        // A command goes through, logged as the console's own; its reply
        // is parsed once the caller has cleared the flag.
        send("101");
        // Cleared before QTRY_COMPARE runs the event loop, so the reply arriving there is logged
        // as "0R 15A" and reaches the handler. Left set, it would go as in
        // replyAfterPokeIsOwnText.
        gSendingToEngine = 0;
        QVERIFY(engineLog().contains("POKE 101"));
        QTRY_COMPARE(m_replies, QStringList {"15A"});
        QCOMPARE(listLines(conv().list1()).mid(3), (QStringList {"1S 101", "0R 15A"}));
    }

    // The start-up chose the engine by its name in any case, so the file
    // found is the one started.
    void engineNamedInLowerCase()
    {
        installEngine("kalmweng.exe");
        gMultiLineEngine = 1;
        BoxRecorder boxes;
        StartEngineLink();
        QCOMPARE(boxes.count(), 0);
        QVERIFY(gEngineStartResult > 31);
        QCOMPARE(gEngineLinkOpen, 1);
        QCOMPARE(engineStarts(), 1);
    }

    void replyAfterPokeIsOwnText()
    {
        installEngine();
        StartEngineLink();
        QCOMPARE(gEngineLinkOpen, 1);
        send("101");
        // The flag stays set after a successful poke: the next text is
        // taken for the console's own and not parsed.
        QCOMPARE(gSendingToEngine, 1);
        // Waits on the text, because the reply handler is not called in this case. The same change
        // of text uses up the flag, which is 0 afterwards.
        QTRY_COMPARE(conv().text1()->text(), QString("15A"));
        QCOMPARE(listLines(conv().list1()).mid(3), (QStringList {"1S 101", "1S 15A"}));
        QVERIFY(m_replies.isEmpty());
        QCOMPARE(gSendingToEngine, 0);
    }

    void engineRunning()
    {
        installEngine();
        const plat::StartResult r = plat::startProgram(m_folder->file(kMultiLineEngine));
        QVERIFY(r.code > 31);
        m_started << r.pid;
        // Both waits are needed: the window can be there while the engine does not answer yet, as
        // windowThereButLinkFails shows, and the link would then stay closed.
        QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists(kEngineWindowTitle), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(engineLog().contains("SERVER"), 5000);
        BoxRecorder boxes;
        StartEngineLink();
        QCOMPARE(gEngineStartResult, 40);
        QCOMPARE(gEngineLinkOpen, 1);
        // The one start is the test's own; StartEngineLink found the window and launched nothing.
        QCOMPARE(engineStarts(), 1);
        QCOMPARE(listLines(conv().list1()), QStringList {"Link On"});

        // With the link open the link and the voice mode are left alone.
        gVoiceModeState = 2;
        StartEngineLink();
        QCOMPARE(gEngineStartResult, 40);
        QCOMPARE(gVoiceModeState, 2);
        QCOMPARE(listLines(conv().list1()), QStringList {"Link On"});
        QCOMPARE(engineStarts(), 1);
        QCOMPARE(boxes.count(), 0);
    }

    void engineMissing()
    {
        // No engine is installed here, so the start fails with 2, the Windows code for a file not
        // found.
        BoxRecorder boxes;
        gVoiceModeState = 1;
        StartEngineLink();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Error Starting Engine"));
        QCOMPARE(boxes.last().text, QString("Cannot Start the Callora Engine.  WinExecError: 2"));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QCOMPARE(gEngineStartResult, -1);
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(gEngineLinkOpen, 0);
        QCOMPARE(conv().list1()->count(), 0);
        // After a failed start no link is even tried: the mode stays None and nothing is logged.
        QCOMPARE(conv().link()->linkMode(), plat::LinkMode::None);
        // One box per attempt.
        StartEngineLink();
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(gEngineStartResult, -1);
    }

    void serverAnswersLate()
    {
        installEngine(kMultiLineEngine, "hold 60000\n");
        BoxRecorder boxes;
        // Attempts 1 to 4 are counted silently, the fifth brings the box, and the sixth is counted
        // without another one.
        for (int attempt = 1; attempt <= 6; ++attempt) {
            StartEngineLink();
            QVERIFY(gEngineStartResult > 31);
            QCOMPARE(gEngineLinkOpen, 0);
            // The counter is a 16-bit integer and QCOMPARE wants both sides of one type, hence the
            // cast.
            QCOMPARE(int(gDdeNoResponseCount), attempt);
            QCOMPARE(boxes.count(), attempt < 5 ? 0 : 1);
            // Without this the next round would find the engine's window, report 40 and leave the
            // counter as it was.
            endAllEngines();
        }
        QCOMPARE(boxes.last().title, QString("Start DDE Link"));
        QCOMPARE(boxes.last().text,
                 QString("Cannot communicate with the Callora Engine.  DDE Error: 282"));
        QCOMPARE(engineStarts(), 6);
    }

    void windowThereButLinkFails()
    {
        installEngine(kMultiLineEngine, "hold 60000\n");
        BoxRecorder boxes;
        StartEngineLink();
        QCOMPARE(gDdeNoResponseCount, std::int16_t(1));
        // The engine window is there now: the failing link is not counted,
        // not shown, and not taken for an open link.
        gVoiceModeState = 1;
        StartEngineLink();
        QCOMPARE(gEngineStartResult, 40);
        QCOMPARE(gEngineLinkOpen, 0);
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(gDdeNoResponseCount, std::int16_t(1));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(engineStarts(), 1);
    }

    void slowEngineNotStartedTwice()
    {
        // The window is held back for longer than the wait of 200 set below, so the first call
        // gives up on an engine that is running but has no window yet.
        installEngine(kMultiLineEngine, "holdwindow 1500\n");
        SetEngineStartWait(200);
        BoxRecorder boxes;
        StartEngineLink();
        QVERIFY(gEngineStartResult > 31);
        QCOMPARE(gEngineLinkOpen, 0);
        StartEngineLink();
        QVERIFY(gEngineStartResult > 31);
        // The second call reports success too, yet the log shows that no second engine was
        // launched.
        QCOMPARE(engineStarts(), 1);
        // Back to the wait set in initTestCase, long enough for the window to appear, so the third
        // call reports 40.
        SetEngineStartWait(5000);
        StartEngineLink();
        QCOMPARE(gEngineStartResult, 40);
        QCOMPARE(engineStarts(), 1);
        QCOMPARE(boxes.count(), 0);
    }

    void linkClosedByEngine_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("conversation closed") << false;
        QTest::newRow("engine killed") << true;
    }
    void linkClosedByEngine()
    {
        QFETCH(bool, killed);
        installEngine(kMultiLineEngine, "reply ?03 close\n");
        frmMainScreen main;
        main.show();
        // Shown first, so that finding them hidden later proves the closed link did it.
        main.showLineButtons(true);
        StartEngineLink();
        QCOMPARE(gEngineLinkOpen, 1);
        if (killed)
            endProcess(EngineProcessId());
        else
            send("103");
        QTRY_COMPARE(gEngineLinkOpen, 0);
        QVERIFY(!main.lineButtonsShown());
        // The link keeps its mode after the close, yet a poke fails with 282, the number also
        // shown in serverAnswersLate's box.
        QCOMPARE(conv().link()->linkMode(), plat::LinkMode::Automatic);
        QCOMPARE(conv().link()->linkPoke(), 282);
    }

    void failedPokeRepaired()
    {
        installEngine(kMultiLineEngine, "refuse 1\n");
        BoxRecorder boxes;
        StartEngineLink();
        QCOMPARE(gEngineLinkOpen, 1);
        gVoiceModeState = 1;
        send("101");
        // Read without waiting: the refused poke and its repeat are both over when PokeEngine
        // returns.
        const QStringList log = engineLog();
        QVERIFY(log.contains("REFUSED 101"));
        QVERIFY(log.contains("POKE 101"));
        QVERIFY(log.indexOf("REFUSED 101") < log.indexOf("POKE 101"));
        // One "1S 101" for two pokes: the repair sends the command again without writing it into
        // text1 anew.
        QCOMPARE(listLines(conv().list1()).mid(3),
                 (QStringList {"1S 101", "Link Off", "Link Off"}));
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(boxes.count(), 0);
        QTRY_COMPARE(conv().text1()->text(), QString("15A"));
    }

    void pokeAfterEngineEndedRestartsIt()
    {
        installEngine();
        StartEngineLink();
        const qint64 first = EngineProcessId();
        endProcess(first);
        // Both must be gone before the poke; a leftover window would pass for a running engine and
        // no new one would be started.
        QTRY_COMPARE(gEngineLinkOpen, 0);
        QTRY_VERIFY(!plat::windowExists(kEngineWindowTitle));
        BoxRecorder boxes;
        send("101");
        QVERIFY(EngineProcessId() != first);
        QCOMPARE(engineStarts(), 2);
        QVERIFY(engineLog().contains("POKE 101"));
        QCOMPARE(boxes.count(), 0);
    }

    void pokeRepairStopsWhenEngineCannotStart()
    {
        installEngine();
        StartEngineLink();
        endProcess(EngineProcessId());
        QTRY_COMPARE(gEngineLinkOpen, 0);
        // Removed once the process has ended, because Windows keeps the file of a running program
        // locked. The repair then has nothing to start.
        QVERIFY(QFile::remove(m_folder->file(kMultiLineEngine)));
        BoxRecorder boxes;
        send("101");
        // One box although two repairs are allowed: a start that fails ends the repair.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Error Starting Engine"));
        QCOMPARE(gEngineStartResult, -1);
    }

    void mailboxPlayerLog()
    {
        installEngine();
        QListWidget mailboxList;
        conv().setMailboxLog(&mailboxList);
        // Sends the log lines to the mailbox list instead of list1, which stays empty.
        gMailboxPlayerMode = 1;
        StartEngineLink();
        QCOMPARE(listLines(&mailboxList), (QStringList {"Link Off", "Link On", "Link On"}));
        QCOMPARE(conv().list1()->count(), 0);
        // Text alone, without PokeEngine, is enough here, since the line is logged when text1
        // changes.
        gSendingToEngine = 1;
        conv().text1()->setText("101");
        QCOMPARE(listLines(&mailboxList).last(), QString("1S 101"));
        QCOMPARE(mailboxList.currentRow(), mailboxList.count() - 1);
        gMailboxPlayerMode = 0;
    }

    void emptyTextLoggedNotParsed()
    {
        conv().text1()->setText("15A");
        QCOMPARE(m_replies, QStringList {"15A"});
        // An empty text is logged as "0R " but not passed on, so the handler's list does not grow.
        conv().text1()->setText("");
        QCOMPARE(m_replies, QStringList {"15A"});
        QCOMPARE(listLines(conv().list1()), (QStringList {"0R 15A", "0R "}));
        // Writing the same text again raises no change: the flag stays.
        gSendingToEngine = 1;
        conv().text1()->setText("");
        QCOMPARE(gSendingToEngine, 1);
        QCOMPARE(conv().list1()->count(), 2);
    }
};

// Creates the QApplication the widgets need. The moc file has to be included below because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEngineLink)
#include "tst_enginelink.moc"
