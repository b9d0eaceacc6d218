// The mailbox list as the owner uses it: which folders are listed and how,
// the counts after the messages and faxes windows, the deletes and their
// refusals, and the line released when the list closes.
#include "boxes.h"
#include "enginefolder.h"
#include "mailboxfixture.h"
#include "widgets.h"

#include "console/core/configfiles.h"
#include "console/core/enginelink.h"
#include "console/core/frmmainscreen.h"
#include "console/core/openers.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/mailboxfiles.h"
#include "console/mailboxes/mailboxglobals.h"
#include "console/script/scriptindex.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Every file and folder under the program folder with the files' bytes.
QMap<QString, QByteArray> tree(const ProgramFolder &pf)
{
    // A map keyed by relative path stays sorted, so two snapshots compare equal whatever order the
    // directory walk gives.
    QMap<QString, QByteArray> out;
    QDirIterator it(pf.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(pf.path()).relativeFilePath(path);
        // Folders get a marker in place of bytes, so an empty folder that vanishes or appears
        // shows up in a comparison just as a changed file does.
        out.insert(rel, it.fileInfo().isDir() ? QByteArray("<dir>") : pf.read(rel));
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, once per
// data row. QObject has to stay the first base class, because moc requires it.
class TestMailboxList : public QObject, MailboxWindowTest<frmMBXMsgs>
{
    Q_OBJECT

    QStringList lines() const { return listLines(w->lstMailboxes); }

private slots:
    void init()
    {
        // Each test and each data row starts with a program folder of its own. The globals below
        // outlive a test in the same process, so they are put back by hand.
        pf = std::make_unique<MailboxFolder>();
        gScriptMailboxes.clear();
        // An empty channel means that closing the list releases no line, and a zero change flag
        // means that only the selected line is rebuilt after the messages window. Tests that want
        // the other behaviour set these themselves.
        gLocalChannel.clear();
        gMailboxesChanged = 0;
        // Empty openers replace whatever an earlier test registered. Those lambdas hold references
        // to that test's local variables, so calling one later would reach a dead list.
        // notBuiltWindowsSaySo() also depends on these windows having no opener.
        for (const char *name : {"frmPlayMBXMsgs", "frmViewMBXFaxes", "frmVMBXOptions", "frmInet"})
            RegisterWindowOpener(QLatin1String(name), {});
    }
    // Qt Test calls this even when a check has failed and left the test early.
    void cleanup() { closeAll(); }

    void onlyVoiceMailboxesListed();
    void lineCountsAndDiscards();
    void longNameServedWhole();
    void deleteRefused_data();
    void deleteRefused();
    void deleteAnswerNo();
    void deleteWithComments_data();
    void deleteWithComments();
    void deleteAlreadyGone();
    void deleteFirstSelectsNewFirst();
    void deleteFailingPartWayKeepsLine();
    void deleteKeyFailureReported();
    void windowsOpenedWithMailbox();
    void lineRebuiltAfterMessages();
    void wholeListAfterForward();
    void notBuiltWindowsSaySo();
    void picturesNamedAndInternetHidden();
    void releaseOnlyAfterMessagesWindow();
    void mainWindowOpensList();
    void demoMailboxesShowRealCounts();
};

void TestMailboxList::onlyVoiceMailboxesListed()
{
    pf->mailbox("JOHN", false);
    // A folder with MPROFILE.DAT but no PROFILE.DAT is not listed, and the check further down
    // shows that opening the list makes no comment folder in it.
    pf->write("GROUP1/MPROFILE.DAT", "x");
    QDir().mkpath(pf->file("_MSGTXT"));
    pf->mailbox("PUBLIC");
    // A file named like a folder, a folder with a period, and one whose
    // profile differs in case are no mailboxes.
    pf->write("FILEONLY", "x");
    pf->write("OLD.BOX/PROFILE.DAT", "x");
    pf->write("LOWER/profile.dat", "x");
    // Sorted without regard to case, as the forwarding list is.
    pf->mailbox("TEMPBOX");
    pf->mailbox("lowbox", false);
    // A comment folder made elsewhere in lower case is the mailbox's own.
    QVERIFY(QDir().mkpath(pf->file("lowbox/_msgtxt")));
    open();
    // Plain character order would put lowbox last, since small letters come after capitals; here
    // it stands between JOHN and PUBLIC.
    QCOMPARE(lines(),
             QStringList({"JOHN       0    0    0    0    ", "lowbox     0    0    0    0    ",
                          "PUBLIC     0    0    0    0    ", "TEMPBOX    0    0    0    0    "}));
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
    // JOHN was made without its comment folder, so opening the list must have created it.
    QVERIFY(QFileInfo(pf->file("JOHN/_MSGTXT")).isDir());
    QVERIFY(!pf->exists("GROUP1/_MSGTXT"));
    QStringList inLowbox
        = QDir(pf->file("lowbox")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The sort is by character code, where P comes before the underscore, which gives the fixed
    // order expected below. A second comment folder in capitals would appear here as a third
    // entry.
    inLowbox.sort();
    QCOMPARE(inLowbox, QStringList({"PROFILE.DAT", "_msgtxt"}));
}

void TestMailboxList::lineCountsAndDiscards()
{
    pf->mailbox("JOHN");
    // The limit for a new message is 500 bytes: 300 and 499 are discarded from the disk, while 500
    // is kept and counted.
    pf->sized("JOHN/VOICEMSG.001", 2400);
    pf->sized("JOHN/VOICEMSG.002", 300);
    pf->sized("JOHN/VOICEMSG.003", 499);
    pf->sized("JOHN/VOICEMSG.004", 500);
    pf->sized("JOHN/VOICEMSG.005", 20, 2); // the engine is still writing it
    // At 20 bytes this one is far below the limit, yet it must neither be deleted nor counted
    // while it is being written.
    pf->sized("JOHN/RECV001.001", 9000);
    // Both files are pages of the one fax RECV001, so together they add 1 to the fax count.
    pf->sized("JOHN/RECV001.002", 9000);
    // Ten bytes are enough for a saved message; the size limit applies to new messages only.
    pf->sized("JOHN/VOICESTR.007", 10);
    pf->sized("JOHN/REST008.001", 10);
    pf->sized("JOHN/REST009.001", 10);
    open();
    // The columns are new messages, faxes, saved messages and saved faxes: 001 and 004 make 2,
    // RECV001 makes 1, VOICESTR.007 makes 1, and REST008 and REST009 make 2.
    QCOMPARE(lines(), QStringList {"JOHN       2    1    1    2    "});
    QCOMPARE(pf->files("JOHN"),
             QStringList({"PROFILE.DAT", "RECV001.001", "RECV001.002", "REST008.001", "REST009.001",
                          "VOICEMSG.001", "VOICEMSG.004", "VOICEMSG.005", "VOICESTR.007"}));
}

void TestMailboxList::longNameServedWhole()
{
    pf->mailbox("RECEPTION123");
    pf->mailbox("RECEPTIO");
    pf->sized("RECEPTION123/VOICESTR.001", 900);
    open();
    // The name is padded to 11 characters and each count to 5. RECEPTION123 has 12, so its first
    // count follows with no space between, and the mailbox name cannot be recovered by cutting the
    // line at a fixed column. RECEPTIO sorts first, which puts the longer name in row 1.
    QCOMPARE(lines(),
             QStringList({"RECEPTIO   0    0    0    0    ", "RECEPTION1230    0    1    0    "}));
    // The longer name is not taken for the shorter mailbox.
    w->lstMailboxes->setCurrentRow(1);
    BoxRecorder boxes;
    // The answer has to be set before the click, because the question is asked and answered inside
    // click().
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    QVERIFY(boxes.last().text.startsWith("You are about to delete the mailbox RECEPTION123."));
    QVERIFY(!pf->exists("RECEPTION123"));
    QVERIFY(pf->exists("RECEPTIO/PROFILE.DAT"));
    QCOMPARE(lines(), QStringList {"RECEPTIO   0    0    0    0    "});
}

void TestMailboxList::deleteRefused_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("inScript");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("PUBLIC") << "PUBLIC" << false << "Delete Maibox"
                            << "The PUBLIC mailbox cannot be deleted.";
    QTest::newRow("used by the script")
        << "JOHN" << true << "Delete Mailbox"
        << "This Mailbox is being used in the current script.  Please\nremove it from the "
           "script and then delete it.";
    // An empty name tells the test to make no mailboxes at all, so the list opens empty.
    QTest::newRow("empty list") << "" << false << "Delete Mailbox"
                                << "There are no mailboxes to delete.";
}

void TestMailboxList::deleteRefused()
{
    QFETCH(QString, select);
    QFETCH(bool, inScript);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (!select.isEmpty()) {
        pf->mailbox("JOHN");
        pf->mailbox("PUBLIC");
        // The key gives a refused delete something to damage: if it were removed anyway, the
        // folder comparison would show it.
        pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nJOHN=PLAY MESSAGE\r\n");
    }
    if (inScript) {
        // SALES comes first, so the refusal has to find JOHN further along the script's mailboxes
        // and not just in the first entry.
        gScriptMailboxes.add("SALES");
        gScriptMailboxes.add("JOHN");
    }
    open();
    // The row is found through the mailbox name the item stands for, not through the padded text.
    // With an empty list the loop does nothing.
    for (int i = 0; i < w->lstMailboxes->count(); ++i) {
        if (frmMBXMsgs::mailboxOf(w->lstMailboxes->item(i)) == select)
            w->lstMailboxes->setCurrentRow(i);
    }
    // The snapshot has to follow open(), since opening the list itself creates comment folders and
    // discards short messages.
    const auto before = tree(*pf);
    const QStringList shown = lines();
    BoxRecorder boxes;
    w->cmdDelete->click();
    // One box means that the refusal comes at once, without the question whether to continue.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, title);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
    QCOMPARE(tree(*pf), before);
    QCOMPARE(lines(), shown);
    // A refusal must not leave the wait cursor standing.
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

void TestMailboxList::deleteAnswerNo()
{
    pf->mailbox("JOHN");
    open();
    const auto before = tree(*pf);
    BoxRecorder boxes;
    boxes.answer(plat::MsgNo);
    w->cmdDelete->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting Mailbox"));
    QCOMPARE(boxes.last().text,
             "You are about to delete the mailbox JOHN.\n\n" + QString(20, ' ') + "Continue?");
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::YesNo);
    QCOMPARE(boxes.last().icon, plat::MsgIcon::Exclamation);
    // Yes is the default button, so pressing Enter confirms the delete.
    QCOMPARE(boxes.last().defaultButton, plat::MsgYes);
    QCOMPARE(tree(*pf), before);
    QCOMPARE(lines().size(), 1);
}

void TestMailboxList::deleteWithComments_data()
{
    QTest::addColumn<QString>("comments");
    QTest::newRow("_MSGTXT") << "_MSGTXT";
    // Made elsewhere in another case: found all the same.
    QTest::newRow("_msgtxt") << "_msgtxt";
}

void TestMailboxList::deleteWithComments()
{
    QFETCH(QString, comments);
    pf->mailbox("ANNA");
    pf->mailbox("JOHN", false);
    pf->mailbox("PUBLIC");
    pf->sized("JOHN/VOICEMSG.001", 2400);
    pf->sized("JOHN/RECV001.001", 900);
    pf->write("JOHN/GREETING.MSG", "greeting");
    pf->write("JOHN/" + comments + "/VOICE001._TX", "call back");
    pf->write("JOHN/" + comments + "/RECV001._TX", "prices");
    // JOHN's key stands between two others, so the check below shows that just its line goes and
    // that the neighbours keep their order and line ends.
    pf->write("MBXVCTRS.CFG",
              "[CALLORA]\r\nANNA=PLAY MESSAGE\r\nJOHN=VOICE MAILBOX\r\nPUBLIC=HANG UP\r\n");
    open();
    // The list is sorted ANNA, JOHN, PUBLIC, so row 1 is JOHN.
    w->lstMailboxes->setCurrentRow(1);
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    QCOMPARE(boxes.count(), 1);
    // The global still names the deleted mailbox afterwards; the delete does not clear it.
    QCOMPARE(gCurrentMailbox, QStringLiteral("JOHN"));
    QVERIFY(!pf->exists("JOHN"));
    QCOMPARE(pf->read("MBXVCTRS.CFG"),
             QByteArray("[CALLORA]\r\nANNA=PLAY MESSAGE\r\nPUBLIC=HANG UP\r\n"));
    QCOMPARE(lines(),
             QStringList({"ANNA       0    0    0    0    ", "PUBLIC     0    0    0    0    "}));
    // Row 1 was deleted and the selection lands on row 0, so the buttons still have a mailbox to
    // work on.
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

// A mailbox whose folder another program removed meanwhile is simply
// taken off the list, with its key.
void TestMailboxList::deleteAlreadyGone()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nANNA=HANG UP\r\nJOHN=VOICE MAILBOX\r\n");
    open();
    // The folder goes after the list was filled, so the line for JOHN is still there to be
    // selected.
    QVERIFY(QDir(pf->file("JOHN")).removeRecursively());
    w->lstMailboxes->setCurrentRow(1);
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    // The question is the only box: a folder that is already missing does not count as a failed
    // delete.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting Mailbox"));
    QCOMPARE(lines(), QStringList {"ANNA       0    0    0    0    "});
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nANNA=HANG UP\r\n"));
}

void TestMailboxList::deleteFirstSelectsNewFirst()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    open();
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    QCOMPARE(lines(), QStringList {"JOHN       0    0    0    0    "});
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
    // Each delete asks its own question, so the second one needs its own answer.
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    QVERIFY(lines().isEmpty());
    // No key was written in this test, so the file may be absent; if it does exist, it must not
    // mention JOHN.
    QVERIFY(!pf->exists("MBXVCTRS.CFG") || !pf->read("MBXVCTRS.CFG").contains("JOHN"));
}

void TestMailboxList::deleteFailingPartWayKeepsLine()
{
    pf->mailbox("JOHN");
    pf->sized("JOHN/VOICEMSG.001", 2400);
    pf->write("JOHN/_MSGTXT/VOICE001._TX", "call back");
    // Something the console never put there: a folder inside the mailbox,
    // which removing the mailbox's files and folders cannot take away.
    pf->write("JOHN/ARCHIVE/OLD.MSG", "kept");
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nJOHN=VOICE MAILBOX\r\n");
    open();
    // The snapshot holds the message, the comment and the key as well as the archive.
    const auto before = tree(*pf);
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    // The first box is the question, the second the report of the failure.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting Mailbox"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The mailbox JOHN could not be deleted completely."));
    // Nothing at all may be lost when the delete fails. Removing files one by one until the
    // archive folder stops it would already have cost the message and its comment.
    QCOMPARE(tree(*pf), before);
    QCOMPARE(lines(), QStringList {"JOHN       1    0    0    0    "});
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
}

void TestMailboxList::deleteKeyFailureReported()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    // MBXVCTRS.CFG cannot be rewritten: a folder stands in its place.
    QDir().mkpath(pf->file("MBXVCTRS.CFG/x"));
    // The folder standing in for MBXVCTRS.CFG has a folder of its own inside, so it cannot be
    // removed like an empty one either.
    open();
    w->lstMailboxes->setCurrentRow(1);
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    // The mailbox is deleted even though its key cannot be; the failed key is reported and does
    // not bring the folder or the line back.
    QVERIFY(!pf->exists("JOHN"));
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
             QStringLiteral("The mailbox JOHN was deleted, but its entry could "
                            "not be removed from MBXVCTRS.CFG."));
    QCOMPARE(lines(), QStringList {"ANNA       0    0    0    0    "});
}

void TestMailboxList::windowsOpenedWithMailbox()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    QStringList reached;
    for (const char *name : {"frmPlayMBXMsgs", "frmViewMBXFaxes", "frmInet"}) {
        // A failing QCOMPARE in here leaves only the lambda, but it still marks the test as
        // failed. The name is captured by value because the loop variable is gone when the button
        // is clicked.
        RegisterWindowOpener(QLatin1String(name), [&reached, name, this](QWidget *parent) {
            QCOMPARE(parent, w.get());
            // The wait cursor must already be showing while the other window is being opened.
            QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
            reached << QLatin1String(name) + QLatin1Char(' ') + gSelectedMailbox;
        });
    }
    // The options window takes its mailbox from gCurrentMailbox, where the other three use
    // gSelectedMailbox, so both globals have to be set before an opener runs.
    RegisterWindowOpener("frmVMBXOptions",
                         [&reached](QWidget *) { reached << "frmVMBXOptions " + gCurrentMailbox; });
    open();
    w->lstMailboxes->setCurrentRow(1);
    w->cmdMsgs->click();
    w->cmdFaxes->click();
    w->cmdEdit->click();
    w->cmdInternet->click();
    QCOMPARE(reached,
             QStringList({"frmPlayMBXMsgs JOHN", "frmViewMBXFaxes JOHN", "frmVMBXOptions JOHN",
                          "frmInet JOHN"}));
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w->lstMailboxes->currentRow(), 1);

    // With an empty list they do nothing.
    QDir(pf->file("ANNA")).removeRecursively();
    QDir(pf->file("JOHN")).removeRecursively();
    // A fresh window is built over a program folder with no mailboxes left. The openers are still
    // registered, so a click that got through would add to the list.
    w = std::make_unique<frmMBXMsgs>();
    reached.clear();
    BoxRecorder boxes;
    w->cmdMsgs->click();
    w->cmdFaxes->click();
    w->cmdEdit->click();
    w->cmdInternet->click();
    QVERIFY(reached.isEmpty());
    QCOMPARE(boxes.count(), 0);
}

void TestMailboxList::lineRebuiltAfterMessages()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    pf->mailbox("ZED");
    RegisterWindowOpener("frmPlayMBXMsgs", [this](QWidget *) {
        // The owner saves a message; the engine leaves a new one in ANNA.
        pf->sized("JOHN/VOICESTR.001", 900);
        // This file is long enough to count, so ANNA still showing 0 below proves that only the
        // selected line was read again.
        pf->sized("ANNA/VOICEMSG.001", 900);
    });
    RegisterWindowOpener("frmViewMBXFaxes",
                         [this](QWidget *) { pf->sized("JOHN/RECV002.001", 900); });
    open();
    w->lstMailboxes->setCurrentRow(1);
    w->cmdMsgs->click();
    QCOMPARE(lines(),
             QStringList({"ANNA       0    0    0    0    ", "JOHN       0    0    1    0    ",
                          "ZED        0    0    0    0    "}));
    QCOMPARE(w->lstMailboxes->currentRow(), 1);
    w->cmdFaxes->click();
    // The fax made by the second opener raises the fax count, and the saved message from the first
    // visit stays counted.
    QCOMPARE(w->lstMailboxes->item(1)->text(), "JOHN       0    1    1    0    ");
    // Edit and Internet leave the line as it was.
    pf->sized("JOHN/VOICEMSG.009", 900);
    // The options window has no opener here, so the click on Edit brings up a box, which the
    // recorder takes in place of the user.
    BoxRecorder boxes;
    w->cmdEdit->click();
    w->cmdInternet->click();
    QCOMPARE(w->lstMailboxes->item(1)->text(), "JOHN       0    1    1    0    ");
}

void TestMailboxList::wholeListAfterForward()
{
    pf->mailbox("ANNA");
    pf->mailbox("JOHN");
    RegisterWindowOpener("frmPlayMBXMsgs", [this](QWidget *) {
        // A forward reached ANNA and a mailbox made meanwhile.
        pf->sized("ANNA/VOICEMSG.001", 900);
        // BOB is made without a comment folder, so finding one afterwards shows that reloading the
        // list prepares new mailboxes as opening it does.
        pf->mailbox("BOB", false);
        // The flag is what makes the list reload as a whole instead of rebuilding the one line.
        gMailboxesChanged = 1;
    });
    open();
    w->lstMailboxes->setCurrentRow(1);
    w->cmdMsgs->click();
    QCOMPARE(lines(),
             QStringList({"ANNA       1    0    0    0    ", "BOB        0    0    0    0    ",
                          "JOHN       0    0    0    0    "}));
    // A full reload selects the first row; JOHN, selected before, has moved to row 2.
    QCOMPARE(w->lstMailboxes->currentRow(), 0);
    QVERIFY(QFileInfo(pf->file("BOB/_MSGTXT")).isDir());
}

void TestMailboxList::notBuiltWindowsSaySo()
{
    pf->mailbox("JOHN");
    open();
    BoxRecorder boxes;
    w->cmdMsgs->click();
    w->cmdFaxes->click();
    w->cmdEdit->click();
    // One box for each click, in the order of the clicks, which the indexes below rely on.
    QCOMPARE(boxes.count(), 3);
    for (const ShownBox &b : boxes.boxes)
        QCOMPARE(b.title, kNotAvailableTitle);
    QVERIFY(boxes.boxes.at(0).text.startsWith("Mailbox Messages "));
    QVERIFY(boxes.boxes.at(1).text.startsWith("Mailbox Faxes "));
    QVERIFY(boxes.boxes.at(2).text.startsWith("Voice Mailbox Options  -  JOHN "));
}

void TestMailboxList::picturesNamedAndInternetHidden()
{
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Mailboxes"));
    QStringList names;
    for (QToolButton *b : {w->cmdMsgs, w->cmdFaxes, w->cmdEdit, w->cmdDelete, w->cmdExit}) {
        QVERIFY(!b->icon().isNull());
        names << b->accessibleName();
    }
    QCOMPARE(names,
             QStringList({"Messages", "Faxes", "Edit Mailbox Options", "Delete Mailbox", "Exit"}));
    QVERIFY(!w->cmdInternet->isVisible());
    // The button is also placed below the bottom edge of the window. A hidden button still answers
    // click(), which is how other tests reach it.
    QVERIFY(w->cmdInternet->y() >= w->height());
    QStringList heads;
    for (QLabel *l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label6, w->Label7})
        heads << l->text();
    QCOMPARE(heads, QStringList({"Mailbox", "Msgs", "Faxes", "Saved", "Msgs", "Saved", "Faxes"}));
    // The heads stand over their columns, left to right.
    QVERIFY(w->Label1->x() < w->Label2->x());
    QVERIFY(w->Label2->x() < w->Label3->x());
    // The saved counts have two-line heads: Saved stands over Msgs in one column and over Faxes in
    // the next.
    QCOMPARE(w->Label4->x(), w->Label5->x());
    QCOMPARE(w->Label6->x(), w->Label7->x());
    QVERIFY(w->Label4->y() < w->Label5->y());
}

void TestMailboxList::releaseOnlyAfterMessagesWindow()
{
    pf->mailbox("JOHN");
    EngineStandIn engine(pf->path());
    QVERIFY(engine.install());
    resetEngineConversation();

    // No engine window: nothing is started, nothing sent.
    open();
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QVERIFY(engine.log().isEmpty());

    QVERIFY(engine.start() > 0);
    // Closing must set this back to 0 even when no line is there to be released.
    gVoiceModeState = 2;
    open();
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(gVoiceModeState, 0);
    // That nothing is sent cannot be waited for, so a late message gets a moment to arrive before
    // the log is read.
    QTest::qWait(100);
    QVERIFY(!engine.log().join('\n').contains("POKE"));

    // The messages window has played on line 3.
    gLocalChannel = "3";
    open();
    w->cmdExit->click();
    QTRY_VERIFY(engine.log().contains("POKE 300"));
    QCOMPARE(gSendingToEngine, 0);
}

void TestMailboxList::mainWindowOpensList()
{
    pf->mailbox("JOHN");
    // This puts the real list window behind its name, which the other tests create directly.
    RegisterMailboxWindows();
    frmMainScreen main;
    ModalDriver modal;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        // A modal window holds up the call that opens it, so what to do in it has to be queued
        // beforehand, one step for each of the three ways in. Each step ends with Exit, or the
        // call would not return.
        modal.then([&shown](QDialog &d) {
            shown << listLines(d.findChild<QListWidget *>("lstMailboxes")).join('|');
            d.findChild<QToolButton *>("cmdExit")->click();
        });
    }
    main.toolbarButton(2)->click();
    main.findChild<QAction *>("mnuMailboxes")->trigger();
    main.findChild<QAction *>("mnuMailboxMessages")->trigger();
    QCOMPARE(modal.opened, QStringList({"frmMBXMsgs", "frmMBXMsgs", "frmMBXMsgs"}));
    QCOMPARE(shown, QStringList(3, "JOHN       0    0    0    0    "));
    // init() does not reset this opener, so it is taken out here.
    RegisterWindowOpener("frmMBXMsgs", {});
}

void TestMailboxList::demoMailboxesShowRealCounts()
{
    // The variable must name the source folder. If it is unset, the path becomes /demo and the
    // counts below do not match.
    const QString demo = qEnvironmentVariable("CALLORA_SOURCE_DIR") + "/demo";
    // The demo's mailbox folders, as the demo lays them into its program
    // folder.
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(demo).relativeFilePath(path);
        // Only files inside mailbox folders are copied: SALES/RECV003.001 passes, while a file at
        // the top of the demo or under script or fax does not. Working on a copy keeps the demo
        // itself unchanged when the list is opened.
        if (!rel.contains('/') || rel.startsWith("script/") || rel.startsWith("fax/"))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        pf->write(rel, f.readAll());
    }
    open();
    QCOMPARE(lines(),
             QStringList({"PUBLIC     2    0    1    0    ", "SALES      2    1    2    1    ",
                          "SUPPORT    1    0    1    0    "}));
    // The fax is named without its page extension, and its two page files count as one fax in the
    // line for SALES.
    QCOMPARE(FaxPageCount(pf->file("SALES"), "RECV003"), 2);
    QVERIFY(!ReadItemComment(pf->file("SALES"), MessageCommentName("VOICEMSG.003")).isEmpty());
}

QTEST_MAIN(TestMailboxList)
#include "tst_mailboxlist.moc"
