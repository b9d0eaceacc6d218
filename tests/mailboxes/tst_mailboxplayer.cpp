// The player of the mailbox messages window against the engine stand-in:
// Previous, Play and Next over three messages with the engine's replies, a
// stopped play, an error reply, the reset that times out, and the engine
// gone in the middle of a play.
#include "boxes.h"
#include "enginefolder.h"
#include "mailboxfixture.h"
#include "widgets.h"

#include "console/core/mailboxplayerview.h"
#include "console/core/playrecord.h"
#include "console/mailboxes/frmplaymbxmsgs.h"
#include "console/mailboxes/mailboxglobals.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <memory>

class TestMailboxPlayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailboxFolder> pf;
    std::unique_ptr<frmPlayMBXMsgs> w;

    // Takes the scenario that tells the engine how long to play and what to reply. The engine is
    // put in place before the window is built, so that the window finds it at its first Play.
    void open(const QByteArray &scenario)
    {
        pointEngineAt(*pf);
        QVERIFY(installEngineIn(*pf, "KALMWENG.EXE", scenario));
        w = std::make_unique<frmPlayMBXMsgs>();
        w->show();
    }
    // Returns what the engine received, in order and without the five characters of "POKE ", so
    // "POKE 201" becomes "201".
    QStringList pokes() const
    {
        QStringList out;
        for (const QString &l : engineLogIn(*pf)) {
            if (l.startsWith("POKE "))
                out << l.mid(5);
        }
        return out;
    }
    // Joins both status lines so that one comparison covers them. An empty first line leaves the
    // text starting with " / ".
    QString status() const { return w->lblStatus1->text() + " / " + w->lblStatus2->text(); }
    QString path(const QString &file) const { return pf->file("JOHN/" + file); }
    // True only when all three are enabled. Its negation therefore says that at least one is
    // disabled, not that all are.
    bool playButtonsEnabled() const
    {
        return w->cmdPlay->isEnabled() && w->cmdNext->isEnabled() && w->cmdPrevious->isEnabled();
    }
    // Waits for the play to end by itself (50): the panel closes.
    void waitForEnd()
    {
        QTRY_VERIFY_WITH_TIMEOUT(w->pnlStatus->isHidden(), 10000);
        QVERIFY(playButtonsEnabled());
    }

private slots:
    // The engine link, its time limits and the voice configuration are global. resetTimesOut()
    // lowers the limit to 300, so the usual 30000 has to be put back here.
    void init()
    {
        pf = std::make_unique<MailboxFolder>();
        pf->mailbox("JOHN");
        for (const char *name : {"VOICEMSG.001", "VOICEMSG.002", "VOICEMSG.003"})
            pf->write(QStringLiteral("JOHN/") + name, voiceBytes(4000, 254));
        pf->write("COM.DAT", "1,3\r\n2,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n");
        gSelectedMailbox = "JOHN";
        resetEngineConversation();
        SetEngineStartWait(5000);
        SetPlayRecordTimeout(30000);
        // Item 8 chooses how a message is heard. With 1 the play is sent as 202A; stoppedPlay()
        // sets it to 2, which asks for the handset and sends 204B.
        gVoiceConfig.item(8) = "1";
        gVoiceConfig.item(10) = "10";
    }
    // The order matters: the window goes first, while the engine it talks to is still there, and
    // the engine ends before the folder it was installed in is removed.
    void cleanup()
    {
        w.reset();
        endEngines();
        pf.reset();
    }

    void previousPlayNext();
    void stoppedPlay();
    void cancelWhileSettingUp();
    void errorReplyOffersContinue();
    void resetTimesOut();
    void engineGoneMidPlay();
    void missingFileSendsNothing();
    void hintsOverTheButtons();
};

void TestMailboxPlayer::previousPlayNext()
{
    open("playtime 200\n");
    BoxRecorder boxes;
    w->cmdPlay->click();
    QCOMPARE(gMailboxPlayerMode, 1);
    QVERIFY(!playButtonsEnabled());
    QVERIFY(w->pnlStatus->isVisible());
    // Voice mode is set up on the window's line, 2.
    QTRY_COMPARE_WITH_TIMEOUT(w->cmdButton->text(), QString("&Continue"), 10000);
    QCOMPARE(status(), QStringLiteral(" / Click continue to begin."));
    // One button serves as Cancel, Continue, Stop and Exit, and this global says what its next
    // click does. Here 1 begins the play; after an error reply it is 4.
    QCOMPARE(gMailboxButtonAction, 1);
    w->cmdButton->click();
    QCOMPARE(status(), QStringLiteral(" / Playing VOICEMSG.001"));
    QCOMPARE(w->cmdButton->text(), QStringLiteral("&Stop"));
    waitForEnd();
    QCOMPARE(pokes(), QStringList({"201", "202A" + path("VOICEMSG.001")}));

    // Voice mode is on: Next plays at once.
    w->cmdNext->click();
    QCOMPARE(w->lstMessages->currentRow(), 1);
    QCOMPARE(status(), QStringLiteral(" / Playing VOICEMSG.002"));
    waitForEnd();
    w->cmdNext->click();
    waitForEnd();
    // Next on the last line plays it again; Previous goes back.
    w->cmdNext->click();
    // Rows count from 0, so 2 is the third and last message. Next stays there instead of wrapping
    // round to the first.
    QCOMPARE(w->lstMessages->currentRow(), 2);
    waitForEnd();
    w->cmdPrevious->click();
    QCOMPARE(w->lstMessages->currentRow(), 1);
    waitForEnd();
    // Skips the two codes checked above. No second 201 follows them, so voice mode is set up once
    // and kept for the later plays.
    QCOMPARE(pokes().mid(2),
             QStringList({"202A" + path("VOICEMSG.002"), "202A" + path("VOICEMSG.003"),
                          "202A" + path("VOICEMSG.003"), "202A" + path("VOICEMSG.002")}));
    // The conversation is logged in the window's own log.
    const QStringList log = listLines(w->List1);
    QVERIFY(log.contains("1S 201"));
    QVERIFY(log.contains("0R 25A"));
    QVERIFY(log.contains("0R 250"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(gSendingToEngine, 0);

    // Closing the window hands the link back to the Play/Record window.
    w->cmdExit->click();
    QCOMPARE(gMailboxPlayerMode, 0);
    QCOMPARE(CurrentMailboxPlayerView(), nullptr);
}

void TestMailboxPlayer::stoppedPlay()
{
    // The play lasts long enough to be still running when Stop is clicked. With a short one the
    // panel would close by itself first.
    open("playtime 5000\n");
    gVoiceConfig.item(8) = "2";
    gVoiceConfig.item(11) = "11";
    w->lstMessages->setCurrentRow(2);
    w->cmdPlay->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->cmdButton->text(), QString("&Continue"), 10000);
    QCOMPARE(status(), QStringLiteral("Pick up the handset and / click continue to play."));
    w->cmdButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(engineLogIn(*pf).contains("REPLY 25B"), 10000);
    // The log shows when the engine replied, not when the window handled it. The wait gives the
    // window time to act on 5B before the status is compared.
    QTest::qWait(50);
    // 5B keeps the line the player wrote.
    QCOMPARE(status(), QStringLiteral(" / Playing VOICEMSG.003"));
    w->cmdButton->click();
    QCOMPARE(status(), QStringLiteral("Please Wait / Resetting Modem."));
    QCOMPARE(w->cmdButton->text(), QStringLiteral("E&xit"));
    QCOMPARE(pokes(), QStringList({"201", "204B" + path("VOICEMSG.003"), "299"}));
    // The engine ends the reset with 87 and 50, which closes the panel.
    QTRY_VERIFY_WITH_TIMEOUT(w->pnlStatus->isHidden(), 10000);
    QVERIFY(playButtonsEnabled());
}

void TestMailboxPlayer::cancelWhileSettingUp()
{
    // The set-up code gets no reply, so the window stays at initializing and its button stays
    // Cancel.
    open("reply ?01\n");
    w->cmdPlay->click();
    QCOMPARE(status(), QStringLiteral("PLEASE WAIT / Initializing Voice Mode"));
    QCOMPARE(w->cmdButton->text(), QStringLiteral("&Cancel"));
    w->cmdButton->click();
    QVERIFY(w->pnlStatus->isHidden());
    QVERIFY(playButtonsEnabled());
    // Cancel closes the panel at once, while the reset, 299, reaches the engine's log later and
    // has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(pokes(), QStringList({"201", "299"}), 10000);
}

void TestMailboxPlayer::errorReplyOffersContinue()
{
    open("reply 202* L85\n");
    w->cmdPlay->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->cmdButton->text(), QString("&Continue"), 10000);
    w->cmdButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Channel 2 is busy / handling a call."), 10000);
    QCOMPARE(w->cmdButton->text(), QStringLiteral("&Continue"));
    QCOMPARE(gMailboxButtonAction, 4);
    // Continue does not try the play again after an error. It closes the panel and sends the
    // reset.
    w->cmdButton->click();
    QVERIFY(w->pnlStatus->isHidden());
    QVERIFY(playButtonsEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(pokes().endsWith("299"), 10000);
}

void TestMailboxPlayer::resetTimesOut()
{
    SetPlayRecordTimeout(300);
    // The reset is answered with 87 but not with the 50 that ends it, so the window waits until
    // the limit of 300 set above runs out.
    open("playtime 5000\nreply 299 L87\n");
    w->cmdPlay->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->cmdButton->text(), QString("&Continue"), 10000);
    w->cmdButton->click();
    // The second click on the same button is Stop, as the first one has already turned Continue
    // into it.
    w->cmdButton->click();
    QCOMPARE(w->cmdButton->text(), QStringLiteral("E&xit"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("ERROR - Timed Out / While Resetting Modem"),
                              10000);
    QCOMPARE(w->lblStatus1->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(w->cmdButton->text(), QStringLiteral("&Continue"));
    w->cmdButton->click();
    QVERIFY(w->pnlStatus->isHidden());
    // The labels are used again for the next play, so the red of the error must be gone once the
    // panel has closed.
    QCOMPARE(w->lblStatus1->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestMailboxPlayer::engineGoneMidPlay()
{
    open("playtime 20000\n");
    w->cmdPlay->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->cmdButton->text(), QString("&Continue"), 10000);
    w->cmdButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(engineLogIn(*pf).contains("REPLY 25B"), 10000);
    // Counted before the engine is killed. Continue must add nothing to it: here the panel just
    // closes, with no 299 as after an error reply.
    const int sent = int(pokes().size());
    ::kill(pid_t(EngineProcessId()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Cannot continue. / The engine does not answer."),
                              10000);
    // The voice mode was set up in the process that is gone, so the state must not go on saying
    // that it is on.
    QCOMPARE(gVoiceModeState, 0);
    w->cmdButton->click();
    QVERIFY(w->pnlStatus->isHidden());
    QVERIFY(playButtonsEnabled());
    QCOMPARE(pokes().size(), sent);
}

void TestMailboxPlayer::missingFileSendsNothing()
{
    open("");
    // The engine took the message away after the list was filled.
    QFile::remove(pf->file("JOHN/VOICEMSG.001"));
    BoxRecorder boxes;
    w->cmdPlay->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Play Message"));
    QCOMPARE(boxes.last().text, QStringLiteral("The message file VOICEMSG.001 does not exist."));
    // Nothing is expected to arrive, so there is no event to wait for. The pause gives a code sent
    // by mistake time to show up in the log.
    QTest::qWait(100);
    QVERIFY(engineLogIn(*pf).isEmpty());
    QVERIFY(playButtonsEnabled());
}

void TestMailboxPlayer::hintsOverTheButtons()
{
    open("");
    QStringList hints;
    // The panel comes last on purpose. Its empty hint shows that the text is cleared only because
    // a button's hint was there before it.
    const QList<QWidget *> targets {w->cmdPlay, w->cmdNext, w->cmdPrevious, w->Panel3D2};
    for (QWidget *target : targets) {
        // The event is built and sent straight to the widget, so the test does not depend on where
        // the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        hints << w->pnlPRButton->text();
    }
    QCOMPARE(hints,
             QStringList({"Play Message", "Play Next Message", "Play Previous Message", ""}));
}

QTEST_MAIN(TestMailboxPlayer)
#include "tst_mailboxplayer.moc"
