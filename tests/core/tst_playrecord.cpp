// The Play/Record window against the engine stand-in: plays and records
// from the first press to the end, every error reply, Stop, the time-out,
// the re-sends and their bounds, and the line releases.
#include "boxes.h"
#include "enginefolder.h"
#include "programfolder.h"
#include "widgets.h"

#include "console/core/enginelink.h"
#include "console/core/frmplayrecord.h"
#include "console/core/globals.h"
#include "console/core/mailboxplayerview.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "platform/dde.h"
#include "platform/process.h"
#include "platform/windowbus.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

QByteArray comDatWithLine(int line)
{
    return "1,3\r\n2,5\r\n3,4\r\n4,7\r\n\r\n\r\n\r\n\r\n" + QByteArray::number(line) + "\r\n";
}

// Stands in for the mailbox player's window. The status texts, caption and button visibility are
// kept for the test to compare, while command goes the other way: the test sets it and
// lastCommand() hands it back. The remaining setters do nothing.
class FakeMailboxView : public MailboxPlayerView
{
public:
    QString line1, line2, caption, command;
    bool buttonVisible = false;
    void setTimerEnabled(bool) override { }
    void setButtonCaption(const QString &c) override { caption = c; }
    void setButtonVisible(bool v) override { buttonVisible = v; }
    void showStatus(const QString &a, const QString &b) override
    {
        line1 = a;
        line2 = b;
    }
    void setStatusPanelVisible(bool) override { }
    void showIdleButtons() override { }
    int initialisedFor() const override { return 1; }
    QString lastCommand() const override { return command; }
};

} // namespace

class TestPlayRecord : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;

    EngineConversation &conv() { return EngineConversation::instance(); }
    // Loads the window on demand, so even a look at a control through child() brings it into
    // being. Code that must not create it asks PlayRecordWindow() first.
    frmPlayRecord *w()
    {
        LoadPlayRecordHidden();
        return PlayRecordWindow();
    }
    template<class T> T *child(const QString &name)
    {
        T *c = w()->findChild<T *>(name);
        // The callers use the pointer at once, so a missing control has to stop the whole program.
        // QFAIL would not do: it ends in a bare return, which a function with a result cannot use.
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    QToolButton *button(const QString &name) { return child<QToolButton>(name); }
    QPushButton *statusButton() { return child<QPushButton>("cmdButton"); }
    QFrame *panel() { return child<QFrame>("pnlStatus"); }
    QString label(const QString &name) { return child<QLabel>(name)->text(); }
    QTimer *timer() { return w()->findChild<QTimer *>("tmrTimer"); }
    void showWindow()
    {
        w()->activate();
        w()->show();
    }

    void installEngine(const QByteArray &scenario = {})
    {
        QVERIFY(installEngineIn(*m_folder, "KALMWENG.EXE", scenario));
    }
    QStringList engineLog() const { return engineLogIn(*m_folder); }
    QStringList pokes() const
    {
        QStringList p;
        for (const QString &l : engineLog()) {
            // Only accepted commands count: a refused one is logged as REFUSED and left out. The
            // five characters of the mark are cut off, so POKE 101 becomes 101.
            if (l.startsWith("POKE "))
                p << l.mid(5);
        }
        return p;
    }
    int engineLogCount(const QString &line) const { return int(engineLog().count(line)); }
    // Play or Record pressed, voice mode set up: the window then waits for
    // Continue.
    void pressUntilReady(int index)
    {
        button(QStringLiteral("cmdPlay%1").arg(index))->click();
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        // buttonAction() says what the next press on the status button will do: 1 plays, 2
        // records, 3 stops and 4 resets the modem or just closes the panel. Here index 0 must give
        // 1 and index 1 must give 2.
        QCOMPARE(w()->buttonAction(), index + 1);
    }
    QString path(const QString &name) const { return m_folder->path() + "/" + name; }

private slots:
    void initTestCase()
    {
        SetEngineStartWait(5000);
        SetEnginePokeRetryLimit(2);
    }

    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        pointEngineAt(*m_folder);
        m_folder->write("COM.DAT", comDatWithLine(1));
        m_folder->write("GREETING.MSG", "a recorded greeting");
        resetEngineConversation();
        gNoExtensionsButton = 0;
        gMessageFolder = m_folder->path();
        gMessageFileName = "GREETING.MSG";
        gVoiceConfig = VoiceConfig();
        // The expected commands in playAndRecord rest on these values. Item 8 picks local phone
        // (2) or speakers (1) for playing, item 3 local phone (1) or microphone (2) for recording.
        // The last digit of the command is item 1 when recording, and for playing item 11 or item
        // 10 as one hex digit: 10 becomes A in 104A, 11 becomes B in 102B.
        gVoiceConfig.item(1) = "7";
        gVoiceConfig.item(3) = "1";
        gVoiceConfig.item(8) = "2";
        gVoiceConfig.item(10) = "11";
        gVoiceConfig.item(11) = "10";
        SetMailboxPlayerView(nullptr);
        SetPlayRecordTimeout(30000);
        // The window keeps its panel, button and timer from the test before, which may have
        // stopped halfway. The check leaves the window unmade until firstLoadReleasesTheStoredLine
        // has had its turn.
        if (PlayRecordWindow()) {
            panel()->hide();
            statusButton()->hide();
            timer()->stop();
        }
    }

    void cleanup()
    {
        if (PlayRecordWindow())
            w()->hide();
        gMailboxPlayerMode = 0;
        SetMailboxPlayerView(nullptr);
        endEngines();
        m_folder.reset();
    }

    // The load takes the line stored in COM.DAT line 9 as the one held and
    // selects it, which releases it while the engine runs: on the first load
    // too.
    void firstLoadReleasesTheStoredLine()
    {
        // Holds only while no other test has loaded the window, so this test has to stay the first
        // one: Qt Test runs the private slots in the order they are declared.
        QVERIFY(!PlayRecordWindow());
        m_folder->write("COM.DAT", comDatWithLine(4));
        installEngine();
        StartEngineLink();
        QCOMPARE(gEngineLinkOpen, 1);
        LoadPlayRecordHidden();
        QVERIFY(PlayRecordWindow());
        QVERIFY(!w()->isVisible());
        QCOMPARE(w()->channel(), QString("4"));
        QTRY_COMPARE(pokes(), QStringList {"400"});
    }

    // Each row gives the device through item3 and item8, then the command that has to follow from
    // it. With the handset two prompt lines are expected; with speakers or microphone the first
    // stays empty. NEW.MSG is not in the folder beforehand, since recording creates it.
    void playAndRecord_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("item3");
        QTest::addColumn<QString>("item8");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("prompt1");
        QTest::addColumn<QString>("prompt2");
        QTest::addColumn<QString>("running");
        QTest::newRow("play, local phone") << 0 << "GREETING.MSG"
                                           << "1"
                                           << "2"
                                           << "104A"
                                           << "Pick up the handset and"
                                           << "click continue to play."
                                           << "Playing GREETING.MSG";
        QTest::newRow("play, speakers") << 0 << "GREETING.MSG"
                                        << "1"
                                        << "1"
                                        << "102B"
                                        << ""
                                        << "Click continue to begin."
                                        << "Playing GREETING.MSG";
        QTest::newRow("record, local phone") << 1 << "NEW.MSG"
                                             << "1"
                                             << "2"
                                             << "1087"
                                             << "Pick up the handset and"
                                             << "click continue to record."
                                             << "Recording NEW.MSG";
        QTest::newRow("record, microphone") << 1 << "NEW.MSG"
                                            << "2"
                                            << "2"
                                            << "1067"
                                            << ""
                                            << "Click continue to begin."
                                            << "Recording NEW.MSG";
    }
    void playAndRecord()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        QFETCH(QString, item3);
        QFETCH(QString, item8);
        QFETCH(QString, command);
        QFETCH(QString, prompt1);
        QFETCH(QString, prompt2);
        QFETCH(QString, running);
        installEngine("playtime 300\nrecordtime 300\n");
        gMessageFileName = file;
        gVoiceConfig.item(3) = item3;
        gVoiceConfig.item(8) = item8;
        BoxRecorder boxes;
        ModalDriver modal;

        // Both buttons must be disabled by the time the first command goes.
        QList<bool> enabledAtSend;
        // Commands pass through text1, so its textChanged signal fires at the moment of sending,
        // before the engine can answer. Reading the buttons later would not show which came first.
        const auto hook
            = connect(conv().text1(), &QLineEdit::textChanged, this, [&](const QString &t) {
                  if (t == "101")
                      enabledAtSend << button("cmdPlay0")->isEnabled()
                                    << button("cmdPlay1")->isEnabled();
              });

        // ShowPlayRecord() below blocks until the window closes, so the checks are queued here and
        // run inside its modal loop. The click on cmdExit at the end is what lets the test go on.
        modal.then([&](QDialog &) {
            QCOMPARE(label("lblFilename"), file);
            button(QStringLiteral("cmdPlay%1").arg(index))->click();
            QCOMPARE(enabledAtSend, (QList<bool> {false, false}));
            QCOMPARE(button(QStringLiteral("cmdPlay%1").arg(index))->property("picture").toString(),
                     QString(index == 0 ? "Image1" : "Image2"));
            QVERIFY(!panel()->isHidden());
            QVERIFY(!button("cmdPlay0")->isEnabled());
            QVERIFY(!button("cmdPlay1")->isEnabled());
            QCOMPARE(gVoiceModeState, index + 1);

            // 5A: Continue starts the play or record.
            QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
            QCOMPARE(label("lblStatus1"), prompt1);
            QCOMPARE(label("lblStatus2"), prompt2);
            QVERIFY(!statusButton()->isHidden());
            statusButton()->click();
            QCOMPARE(statusButton()->text(), QString("&Stop"));
            // Entry 0 is the 101 that set up voice mode, so the play or record command is at 1. If
            // it has not been sent, value() gives an empty string and the comparison fails, where
            // an index out of range would bring down the program.
            QCOMPARE(pokes().value(1), command + path(file));

            QTRY_COMPARE(label("lblStatus2"), running);
            QCOMPARE(label("lblStatus1"), QString());
            // 50 or 5F: the panel closes, the buttons come back.
            QTRY_VERIFY(panel()->isHidden());
            QVERIFY(statusButton()->isHidden());
            QVERIFY(button("cmdPlay0")->isEnabled());
            QVERIFY(button("cmdPlay1")->isEnabled());
            QCOMPARE(button("cmdPlay0")->property("picture").toString(), QString("Image3"));
            QCOMPARE(button("cmdPlay1")->property("picture").toString(), QString("Image4"));
            button("cmdExit")->click();
        });
        ShowPlayRecord(nullptr);
        // text1 outlives this test and the hook refers to enabledAtSend on its stack, so the
        // connection must not be left behind.
        disconnect(hook);
        QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
        QVERIFY(!w()->isVisible());
        QCOMPARE(boxes.count(), 0);
        // The engine started on the press; Exit released the line.
        QCOMPARE(pokes(), (QStringList {"101", command + path(file), "100"}));
        QCOMPARE(gVoiceModeState, 0);
        const QStringList log = listLines(conv().list1());
        QVERIFY(log.contains("1S 101"));
        QVERIFY(log.contains("0P 101"));
        QVERIFY(log.contains("0R 15A"));
        QVERIFY(log.contains(QString(index == 0 ? "0R 150" : "0R 15F")));
        if (index == 1)
            QVERIFY(m_folder->exists(file));
        QCOMPARE(m_folder->read("COM.DAT"), comDatWithLine(1));
    }

    void errorReplies_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("status1");
        QTest::addColumn<QString>("status2");
        // gVoiceModeState after the error. The codes 82 to 84, where the channel does not respond,
        // fails to initialize or is disabled, must clear it; after the others it stays 1 until
        // Continue is pressed.
        QTest::addColumn<int>("voiceMode");
        QTest::newRow("80") << "80"
                            << "Cannot continue."
                            << "Error playing file." << 1;
        QTest::newRow("81") << "81"
                            << "Cannot continue."
                            << "Error recording file." << 1;
        QTest::newRow("82") << "82"
                            << "Cannot continue.  Channel"
                            << "3 is not responding." << 0;
        QTest::newRow("83") << "83"
                            << "Cannot continue.  Error"
                            << "initializing 3." << 0;
        QTest::newRow("84") << "84"
                            << "Cannot continue."
                            << "Channel 3 is disabled." << 0;
        QTest::newRow("85") << "85"
                            << "Channel 3 is busy"
                            << "handling a call." << 1;
        QTest::newRow("86") << "86"
                            << "Please replace the"
                            << "handset and start again." << 1;
        QTest::newRow("99") << "99"
                            << "Error communicating"
                            << "with modem." << 1;
    }
    // An error during a play on line 3: its texts, then Continue resets the
    // modem and closes the panel (86 too: it never starts a recording).
    void errorReplies()
    {
        QFETCH(QString, code);
        QFETCH(QString, status1);
        QFETCH(QString, status2);
        QFETCH(int, voiceMode);
        installEngine("reply ?04* L" + code.toLatin1() + "\nreply ?99 L87 L50@20\n");
        m_folder->write("COM.DAT", comDatWithLine(3));
        BoxRecorder boxes;
        showWindow();
        QCOMPARE(w()->channel(), QString("3"));
        pressUntilReady(0);
        // Only now is the command with the error reply sent; the 301 before it does not match that
        // pattern and brings the usual 5A.
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus1"), status1);
        QCOMPARE(label("lblStatus2"), status2);
        QCOMPARE(statusButton()->text(), QString("&Continue"));
        QVERIFY(!statusButton()->isHidden());
        QVERIFY(!panel()->isHidden());
        QCOMPARE(w()->buttonAction(), 4);
        QCOMPARE(gVoiceModeState, voiceMode);

        statusButton()->click();
        QVERIFY(panel()->isHidden());
        QVERIFY(button("cmdPlay0")->isEnabled());
        QVERIFY(button("cmdPlay1")->isEnabled());
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(pokes().last(), QString("399"));
        QTRY_VERIFY(engineLog().contains("REPLY 350"));
        for (const QString &p : pokes())
            QVERIFY2(!p.startsWith("306") && !p.startsWith("308"), qPrintable(p));
        QCOMPARE(boxes.count(), 0);
    }

    void cancelWhileInitialising()
    {
        // The scenario answers with 59 and never with 5A, so the setup stays unfinished and the
        // button stays on Cancel.
        installEngine("reply ?01 L59\n");
        showWindow();
        button("cmdPlay1")->click();
        QCOMPARE(statusButton()->text(), QString("&Cancel"));
        QCOMPARE(label("lblStatus1"), QString("PLEASE WAIT"));
        QCOMPARE(label("lblStatus2"), QString("Initializing Voice Mode"));
        QCOMPARE(w()->buttonAction(), 4);
        statusButton()->click();
        QVERIFY(panel()->isHidden());
        QVERIFY(button("cmdPlay1")->isEnabled());
        QCOMPARE(button("cmdPlay1")->property("picture").toString(), QString("Image4"));
        QCOMPARE(pokes(), (QStringList {"101", "199"}));
        QCOMPARE(gVoiceModeState, 0);
    }

    void stopThenExit()
    {
        // The play is far too long to end by itself, and the reset gets an 87 but no closing 50,
        // so the panel stays until the button is pressed.
        installEngine("playtime 60000\nreply ?99 L87\n");
        showWindow();
        pressUntilReady(0);
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus2"), QString("Playing GREETING.MSG"));
        statusButton()->click();
        QCOMPARE(label("lblStatus1"), QString("Please Wait"));
        QCOMPARE(label("lblStatus2"), QString("Resetting Modem."));
        QCOMPARE(statusButton()->text(), QString("E&xit"));
        QVERIFY(!statusButton()->isHidden());
        QCOMPARE(pokes().last(), QString("199"));
        // The 87 arms the time-out; the press on Exit below has to stop it, and must not send a
        // second 199.
        QTRY_VERIFY(timer()->isActive());
        statusButton()->click();
        QVERIFY(panel()->isHidden());
        QVERIFY(statusButton()->isHidden());
        QVERIFY(!timer()->isActive());
        QVERIFY(button("cmdPlay0")->isEnabled());
        QCOMPARE(pokes().count("199"), 1);
        // Voice mode stays on after a stop.
        QCOMPARE(gVoiceModeState, 1);
    }

    void timeOut()
    {
        // 600 ms is longer than the 250 after which 5A arrives, and short enough to run out
        // quickly after the reset, which is answered by 87 alone.
        SetPlayRecordTimeout(600);
        // 87 before 5A: the time-out is armed and 5A stops it.
        installEngine("playtime 60000\nreply ?01 L87 L5A@250\nreply ?99 L87\n");
        showWindow();
        button("cmdPlay0")->click();
        QTRY_VERIFY(listLines(conv().list1()).contains("0R 187"));
        QVERIFY(timer()->isActive());
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        QVERIFY(!timer()->isActive());
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus2"), QString("Playing GREETING.MSG"));
        // After that 5A a later 87 still arms it.
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus1"), QString("ERROR - Timed Out"));
        QCOMPARE(label("lblStatus2"), QString("While Resetting Modem"));
        QCOMPARE(child<QLabel>("lblStatus1")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QCOMPARE(child<QLabel>("lblStatus2")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QCOMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), 4);
        QVERIFY(!timer()->isActive());
        statusButton()->click();
        QVERIFY(panel()->isHidden());
        // One reset comes from Stop, the other from Continue after the time-out.
        QCOMPARE(pokes().count("199"), 2);
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(child<QLabel>("lblStatus1")->palette().color(QPalette::WindowText),
                 QColor(Qt::black));
    }

    // A second press while the engine is being started (events run then)
    // does not start a second run.
    void secondPressWhileEngineStarts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("play twice") << 0 << 0;
        QTest::newRow("play, then record") << 0 << 1;
    }
    void secondPressWhileEngineStarts()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        installEngine("reply ?01 L5A@200\n");
        showWindow();
        bool pressed = false;
        // Queued before the first press, so it fires as soon as that press lets events run while
        // the engine starts. pressed is checked right after the first click to prove that the
        // second press fell into that time and not after it.
        QTimer::singleShot(0, this, [&] {
            pressed = true;
            button(QStringLiteral("cmdPlay%1").arg(second))->click();
        });
        button(QStringLiteral("cmdPlay%1").arg(first))->click();
        QVERIFY(pressed);
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), first + 1);
        // One setup command and one 5A show that the second press was dropped, not queued, and
        // that the first choice decides the action.
        QCOMPARE(pokes(), QStringList {"101"});
        QCOMPARE(engineLogCount("REPLY 15A"), 1);
    }

    void missingFile()
    {
        installEngine();
        gMessageFileName = "ABSENT.MSG";
        BoxRecorder boxes;
        showWindow();
        button("cmdPlay0")->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Play Message"));
        QCOMPARE(boxes.last().text, QString("The message file ABSENT.MSG does not exist."));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        QVERIFY(panel()->isHidden());
        // The log would exist if the engine had run, so this shows that the file is checked before
        // the engine is started.
        QVERIFY(!m_folder->exists("ENGINE.LOG"));
        QCOMPARE(gEngineStartResult, 0);
        // The name must be found exactly as given.
        gMessageFileName = "greeting.msg";
        button("cmdPlay0")->click();
        QCOMPARE(boxes.count(), 2);
        QVERIFY(!m_folder->exists("ENGINE.LOG"));
        // Record needs no file.
        gMessageFileName = "ABSENT.MSG";
        button("cmdPlay1")->click();
        QVERIFY(gEngineStartResult > 31);
        QCOMPARE(pokes(), QStringList {"101"});
        QCOMPARE(boxes.count(), 2);
    }

    void engineCannotStart()
    {
        BoxRecorder boxes;
        showWindow();
        // No engine is in the folder. The failed start has to undo the press: the panel hidden,
        // the button usable and its idle picture back.
        button("cmdPlay0")->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Error Starting Engine"));
        QVERIFY(panel()->isHidden());
        QVERIFY(button("cmdPlay0")->isEnabled());
        QCOMPARE(button("cmdPlay0")->property("picture").toString(), QString("Image3"));
    }

    void voiceModeAlreadyOn()
    {
        installEngine("playtime 200\n");
        showWindow();
        pressUntilReady(0);
        statusButton()->click();
        QTRY_VERIFY(panel()->isHidden());
        QCOMPARE(gVoiceModeState, 1);
        // Voice mode survived the first play. Taking the commands so far lets the check below look
        // at the second press alone, which must send 104A without another 101.
        const QStringList before = pokes();
        button("cmdPlay0")->click();
        // No "PLEASE WAIT": the play command goes at once.
        QCOMPARE(statusButton()->text(), QString("&Stop"));
        QCOMPARE(w()->buttonAction(), 3);
        QCOMPARE(label("lblStatus1"), QString());
        QVERIFY(!panel()->isHidden());
        QCOMPARE(pokes().mid(before.size()), QStringList {"104A" + path("GREETING.MSG")});
        QTRY_VERIFY(panel()->isHidden());
    }

    // 5B while the window's last command is the reset sends the reset
    // again, at most three times; 5B after the play command sends nothing.
    void playingAfterResetResendsBounded()
    {
        installEngine("playtime 60000\nreply ?99 L87 L5B@20\n");
        showWindow();
        pressUntilReady(0);
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus2"), QString("Playing GREETING.MSG"));
        QCOMPARE(pokes().count("199"), 0);
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus1"), QString("Error communicating"));
        QCOMPARE(label("lblStatus2"), QString("with modem."));
        // One reset from Stop and three repeats. Without the bound, each repeat would draw another
        // 5B and the exchange would never end.
        QCOMPARE(pokes().count("199"), 4);
        QCOMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), 4);
        QVERIFY(!statusButton()->isHidden());
    }

    void modemErrorAfterVoiceMode_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("status1");
        QTest::newRow("line 1: sent again, three times") << 1 << 4 << "Error communicating";
        QTest::newRow("line 4: sent again, three times") << 4 << 4 << "Error communicating";
        QTest::newRow("line 5: not sent again") << 5 << 1 << "Error communicating";
    }
    void modemErrorAfterVoiceMode()
    {
        QFETCH(int, line);
        QFETCH(int, sent);
        QFETCH(QString, status1);
        // Replies 99 to each setup command, the repeats included, so 5A never comes and the window
        // itself has to end the exchange.
        installEngine("reply ?01 L99\n");
        m_folder->write("COM.DAT", comDatWithLine(line));
        showWindow();
        button("cmdPlay0")->click();
        QTRY_COMPARE(label("lblStatus1"), status1);
        QCOMPARE(label("lblStatus2"), QString("with modem."));
        const QString command = QString::number(line) + "01";
        QCOMPARE(pokes().count(command), sent);
        QCOMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), 4);
    }

    void modemErrorOnceThenReady()
    {
        installEngine("reply ?01 once L99\n");
        showWindow();
        button("cmdPlay0")->click();
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        // The error panel has a Continue button as well, so the prompt is what proves that the
        // second 101 was answered with 5A.
        QTRY_COMPARE(label("lblStatus2"), QString("click continue to play."));
        QCOMPARE(w()->buttonAction(), 1);
        QCOMPARE(pokes(), (QStringList {"101", "101"}));
    }

    // 5A after a link repair cleared the voice mode still starts a play.
    void readyStartsWhatWasPressed()
    {
        installEngine("reply ?01 L5A@150\n");
        showWindow();
        button("cmdPlay0")->click();
        // The 5A is held back by 150, which leaves time to clear the mode between the press and
        // the reply. The window then has to go by the button that was pressed and not by
        // gVoiceModeState.
        gVoiceModeState = 0;
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(w()->buttonAction(), 1);
        QCOMPARE(label("lblStatus2"), QString("click continue to play."));
    }

    // The window's own poke repairs the link a bounded number of times,
    // then says so; Continue closes the panel without sending more.
    void pokeRetryBounded()
    {
        installEngine("refuse\n");
        BoxRecorder boxes;
        showWindow();
        button("cmdPlay0")->click();
        // The first try plus the repeats. They run inside the click, so the count is complete
        // without waiting.
        QCOMPARE(engineLogCount("REFUSED 101"), 1 + kPlayRecordPokeRetryLimit);
        QCOMPARE(label("lblStatus1"), QString("Cannot continue."));
        QCOMPARE(label("lblStatus2"), QString("The engine does not answer."));
        QCOMPARE(statusButton()->text(), QString("&Continue"));
        QVERIFY(!statusButton()->isHidden());
        QVERIFY(!panel()->isHidden());
        QCOMPARE(gVoiceModeState, 0);
        statusButton()->click();
        QVERIFY(panel()->isHidden());
        QVERIFY(button("cmdPlay0")->isEnabled());
        QCOMPARE(engineLogCount("REFUSED 101"), 1 + kPlayRecordPokeRetryLimit);
        QCOMPARE(boxes.count(), 0);
    }

    void refusedOnceGoesThrough()
    {
        // One refusal, then normal service: the repeat of 101 is accepted, giving one REFUSED and
        // one POKE entry.
        installEngine("refuse 1\n");
        showWindow();
        button("cmdPlay0")->click();
        QTRY_COMPARE(statusButton()->text(), QString("&Continue"));
        QCOMPARE(engineLogCount("REFUSED 101"), 1);
        QCOMPARE(engineLogCount("POKE 101"), 1);
    }

    // Line changes and leaving the window release the line, only while the
    // engine window is there.
    void releases()
    {
        installEngine();
        m_folder->write("COM.DAT", comDatWithLine(3));
        showWindow();
        QVERIFY(pokes().isEmpty());
        StartEngineLink();
        child<QRadioButton>("optChan5")->click();
        QCOMPARE(pokes(), QStringList {"300"});
        QCOMPARE(w()->channel(), QString("5"));
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            // Released while the nested window is open.
            QCOMPARE(pokes().last(), QString("500"));
            d.reject();
        });
        // A real modal dialog under the expected object name, so that ModalDriver can record it
        // and close it with reject().
        RegisterWindowOpener("frmPlayOptions", [](QWidget *parent) {
            QDialog d(parent);
            d.setObjectName("frmPlayOptions");
            plat::execModal(&d);
        });
        gVoiceModeState = 1;
        button("cmdPlayOptions")->click();
        QCOMPARE(modal.opened, QStringList {"frmPlayOptions"});
        QCOMPARE(gVoiceModeState, 0);
        QCOMPARE(w()->channel(), QString("3"));
        // The reload releases the line stored in COM.DAT, not the one held
        // before.
        QCOMPARE(pokes(), (QStringList {"300", "500", "300"}));
        button("cmdExit")->click();
        QCOMPARE(pokes(), (QStringList {"300", "500", "300", "300"}));
        QCOMPARE(m_folder->read("COM.DAT"), comDatWithLine(3));
    }

    // Leaving the window or changing the line releases the line and so
    // ends the play: the panel closes with it, and a later showing starts
    // idle.
    void leavingEndsTheRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exit") << "exit";
        QTest::newRow("play options") << "options";
        QTest::newRow("line change") << "line";
    }
    void leavingEndsTheRun()
    {
        QFETCH(QString, how);
        installEngine("playtime 60000\n");
        RegisterWindowOpener("frmPlayOptions", [](QWidget *parent) {
            QDialog d(parent);
            d.setObjectName("frmPlayOptions");
            plat::execModal(&d);
        });
        ModalDriver modal;
        showWindow();
        pressUntilReady(0);
        statusButton()->click();
        QTRY_COMPARE(label("lblStatus2"), QString("Playing GREETING.MSG"));
        QCOMPARE(statusButton()->text(), QString("&Stop"));
        if (how == "exit") {
            button("cmdExit")->click();
            QVERIFY(!w()->isVisible());
            gMessageFileName = "OTHER.MSG";
            showWindow();
        } else if (how == "options") {
            modal.then([](QDialog &d) { d.reject(); });
            button("cmdPlayOptions")->click();
            QCOMPARE(modal.opened, QStringList {"frmPlayOptions"});
        } else {
            child<QRadioButton>("optChan2")->click();
        }
        // contains() is enough, since the number of releases differs: the way through the play
        // options releases twice, on leaving and on the reload.
        QVERIFY(pokes().contains("100"));
        QVERIFY(panel()->isHidden());
        QVERIFY(statusButton()->isHidden());
        QVERIFY(button("cmdPlay0")->isEnabled());
        QVERIFY(button("cmdPlay1")->isEnabled());
        QCOMPARE(button("cmdPlay0")->property("picture").toString(), QString("Image3"));
        QCOMPARE(gVoiceModeState, 0);
    }

    // A reply that comes after Exit has hidden the window does not greet
    // the next caller with the last run's panel.
    void replyAfterExit()
    {
        installEngine("reply ?01 L5A@300\n");
        showWindow();
        button("cmdPlay0")->click();
        QCOMPARE(statusButton()->text(), QString("&Cancel"));
        button("cmdExit")->click();
        // Makes sure the late 5A has arrived while the window is still hidden; showing it earlier
        // would miss the case.
        QTRY_VERIFY(listLines(conv().list1()).contains("0R 15A"));
        gMessageFileName = "OTHER.MSG";
        showWindow();
        QCOMPARE(label("lblFilename"), QString("OTHER.MSG"));
        QVERIFY(panel()->isHidden());
        QVERIFY(button("cmdPlay0")->isEnabled());
    }

    // Mailbox mode: the re-sends use the player's last command and are
    // bounded too; the texts go to the player's view.
    void mailboxResendBounded()
    {
        installEngine("reply 299 L87 L5B@20\n");
        FakeMailboxView view;
        view.command = "299";
        SetMailboxPlayerView(&view);
        QListWidget mailboxLog;
        conv().setMailboxLog(&mailboxLog);
        // Loads the window, which handles the replies in mailbox mode too. The engine is not
        // running yet, so the load sends no release.
        w();
        StartEngineLink();
        gMailboxPlayerMode = 1;
        gMailboxButtonAction = 5;
        gSendingToEngine = 1;
        conv().text1()->setText("299");
        PokeEngine();
        gSendingToEngine = 0;
        QTRY_COMPARE(view.line1, QString("Error communicating"));
        QCOMPARE(view.line2, QString("with modem."));
        QCOMPARE(pokes().count("299"), 4);
        QCOMPARE(gMailboxButtonAction, 4);
        QCOMPARE(view.caption, QString("&Continue"));
        QVERIFY(view.buttonVisible);
        QVERIFY(listLines(&mailboxLog).contains("0R 25B"));
        QVERIFY(listLines(&mailboxLog).contains("0P 299"));
        // mailboxLog lives on this function's stack, so the conversation has to let go of it
        // before the function ends.
        conv().setMailboxLog(nullptr);
    }
};

QTEST_MAIN(TestPlayRecord)
#include "tst_playrecord.moc"
