// The mailbox messages window as the owner uses it: the list lines, the
// New/Saved switch, recording a new message through the engine stand-in,
// saving and deleting with the fax and the comments, viewing the fax in the
// viewer stand-in, comments kept, and a forward's annotated message.
#include "boxes.h"
#include "enginefolder.h"
#include "mailboxfixture.h"
#include "widgets.h"
#include "writefaults.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/viewerlink.h"
#include "console/mailboxes/frmplaymbxmsgs.h"
#include "console/mailboxes/internetmessages.h"
#include "console/mailboxes/mailboxfiles.h"
#include "console/mailboxes/mailboxglobals.h"
#include "console/mailboxes/mailboxmessages.h"
#include "console/script/messagecomment.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

namespace {
// This moment shows in the expected list lines as "01/05/26  03:07p" under the United States
// locale that initTestCase sets.
const QDateTime kWhen(QDate(2026, 1, 5), QTime(15, 7));

// Puts a fixed time on a file, because the list lines show the file's time and a test could not
// predict the moment of its own writing.
void setTime(const MailboxFolder &pf, const QString &name, const QDateTime &when = kWhen)
{
    pf.stamp(name, when);
}
} // namespace

// Each test lays files into JOHN's folder, opens the window over them, drives its buttons and then
// compares the list lines, the message boxes and the files left on disk. The window w and the
// folder pf come from the fixture base. QObject has to stay the first base class, as moc requires.
// Files are mostly written before open(), because the window takes its list then; a file that
// appears later shows after a switch of lists.
class TestMailboxMessages : public QObject, MailboxWindowTest<frmPlayMBXMsgs>
{
    Q_OBJECT

    QStringList lines() const { return listLines(w->lstMessages); }
    // Makes the line of the named message current, which also sets off the window's own work on
    // leaving a line, such as saving the typed comment. The window may refuse and go back to the
    // old line, so tests of a refusal check the current item afterwards. A name that is not in the
    // list leaves the selection alone.
    void select(const QString &file)
    {
        for (int i = 0; i < w->lstMessages->count(); ++i) {
            if (frmPlayMBXMsgs::messageOf(w->lstMessages->item(i)) == file)
                w->lstMessages->setCurrentRow(i);
        }
    }
    QString pane() const { return w->txtComments->toPlainText(); }
    // Writes a voice file of the given size and dates it. The size and the marker together decide
    // the length shown in the list, so a test that compares whole lines depends on both.
    void voice(const QString &name, qint64 size, quint8 marker = 0)
    {
        pf->write(name, voiceBytes(size, marker));
        // The stamp has to follow the write, since writing sets the file's time to now.
        setTime(*pf, name);
    }

private slots:
    // The order of day and month in the list follows the default locale, so without this the
    // expected lines would depend on the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        // Qt Test runs init before every test function and every data row. The globals and the
        // registered openers outlive a window, so they are put back here to keep one test from
        // leaning on another.
        selectJohn();
        gLocalChannel.clear();
        RegisterWindowOpener("frmPlayOptions", {});
        resetEngineConversation();
    }
    // Qt Test calls this after a failed test as well, so a window left open by an early return
    // does not reach the next test.
    void cleanup() { closeAll(); }

    void listLinesByteExact_data();
    void listLinesByteExact();
    void listDatesKeepTheirColumns_data();
    void listDatesKeepTheirColumns();
    void newSavedSwitch();
    void channelFromComDatAndStoredOnExit();
    void recordNewMessage();
    void recordCancelledChangesNothing();
    void saveWithFaxPages();
    void saveRefusedWhenTargetTaken_data();
    void saveRefusedWhenTargetTaken();
    void saveFailingPartWayPutsBack_data();
    void saveFailingPartWayPutsBack();
    void deleteWithFaxAndComments_data();
    void deleteWithFaxAndComments();
    void deleteFailingKeepsLine_data();
    void deleteFailingKeepsLine();
    void viewHandsFaxToViewer();
    void commentsKeptAcrossSelectionsAndExit();
    void commentCharacterSet();
    void commentThatCannotBeSavedKeepsWindow();
    void forwardWithAnnotation();
    void forwardJoinFailingStops_data()
    {
        // The column has to exist before addWriteStepRows adds its rows. Each row makes the
        // writing of the joined message fail at a different step.
        QTest::addColumn<plat::WriteStep>("step");
        addWriteStepRows();
    }
    void forwardJoinFailingStops();
    void forwardLeftoverAnnotationNotUsed();
    void forwardWithoutAnnotation();
    void forwardEmptyList();
};

void TestMailboxMessages::listLinesByteExact_data()
{
    // Goes into VOICEMSG.001 alone; the other two messages keep marker 0. The lengths of all three
    // still change between the rows, so one message's marker sets the rate for the whole list.
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("inTheWay"); // a VOICEMSG.005 that is no file
    QTest::addColumn<QStringList>("expected");
    // At 2000 bytes a second 24000 bytes give 12, 7400 give 3.7 and show as 4, and 3000 give 1.5
    // and show as 2. The length is padded to five characters. The name is followed by two blanks
    // whatever its size, so the four-digit message pushes its later columns one place to the
    // right.
    const QStringList at2000 {"VOICEMSG.001  01/05/26  03:07p  12   No",
                              "VOICEMSG.002  01/05/26  03:07p  4    Yes",
                              "VOICEMSG.1000  01/05/26  03:07p  2    No"};
    QTest::newRow("2000 a second") << 182 << "" << at2000;
    // The same sizes at 3500 a second: 24000 give 6.86 and show as 7, 7400 give 2.11 and show as
    // 2, and 3000 give 0.86 and show as 1. The length is rounded to the nearest number, not always
    // up.
    QTest::newRow("3500 a second") << 7 << ""
                                   << QStringList({"VOICEMSG.001  01/05/26  03:07p  7    No",
                                                   "VOICEMSG.002  01/05/26  03:07p  2    Yes",
                                                   "VOICEMSG.1000  01/05/26  03:07p  1    No"});
    // Only plain files are messages; a pipe is never opened.
    QTest::newRow("a folder among them") << 182 << "folder" << at2000;
    QTest::newRow("a pipe among them") << 182 << "pipe" << at2000;
}

void TestMailboxMessages::listDatesKeepTheirColumns_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    // The locale's own order and separator with two digits each, or the
    // MM/DD/YY form where the locale's short date is not three numbers.
    QTest::newRow("C, a day of one digit") << "C" << QDate(2027, 1, 3) << "01/03/27";
    QTest::newRow("C, a day of two digits") << "C" << QDate(2026, 12, 15) << "12/15/26";
    // The third of January is still a valid date with day and month swapped, so a wrong order
    // shows up as different text and not as an error. Both numbers also need a leading zero.
    QTest::newRow("United States") << "en_US" << QDate(2027, 1, 3) << "01/03/27";
    QTest::newRow("Britain") << "en_GB" << QDate(2027, 1, 3) << "03/01/27";
    QTest::newRow("Britain, December") << "en_GB" << QDate(2026, 12, 15) << "15/12/26";
    QTest::newRow("Germany") << "de_DE" << QDate(2027, 1, 3) << "03.01.27";
    QTest::newRow("Japan") << "ja_JP" << QDate(2027, 1, 3) << "27/01/03";
    // In this row and the two below, the locale's short date does not reduce to three plain
    // numbers with a single separator, so the month-first form with slashes is expected.
    QTest::newRow("Korea, separator and blank") << "ko_KR" << QDate(2027, 1, 3) << "01/03/27";
    QTest::newRow("Egypt, other digits") << "ar_EG" << QDate(2027, 1, 3) << "01/03/27";
    QTest::newRow("Bulgaria, a word after it") << "bg_BG" << QDate(2027, 1, 3) << "01/03/27";
}

// The date of every list line is eight characters in every locale, so the
// time and the later columns stay under their headings.
void TestMailboxMessages::listDatesKeepTheirColumns()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    // A default-constructed QLocale copies the current default, so this line must come before the
    // default is changed.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // A failing QCOMPARE returns from the function at once. The guard still restores the locale
    // then, and later tests keep their United States dates.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    const QDateTime when(date, QTime(14, 55));
    QCOMPARE(ListDateText(date), shown);
    // The line builders are called directly, without a window. The message line pads its length to
    // five characters, the fax line ends right after its page count, and the Internet line keeps
    // two blanks after the time with nothing behind them.
    QCOMPARE(MessageListLine("VOICEMSG.001", when, 12, true),
             "VOICEMSG.001  " + shown + "  02:55p  12   Yes");
    QCOMPARE(FaxListLine("RECV001.001", when, 3), "RECV001.001  " + shown + "  02:55p  3");
    QCOMPARE(InternetListLine("INETMSG.001", when), "INETMSG.001  " + shown + "  02:55p  ");
}

void TestMailboxMessages::listLinesByteExact()
{
    QFETCH(int, marker);
    QFETCH(QString, inTheWay);
    QFETCH(QStringList, expected);
    if (inTheWay == "folder")
        QVERIFY(QDir().mkpath(pf->file("JOHN/VOICEMSG.005")));
    // Opening a pipe that nobody writes to would block, so a window that tried to read its length
    // would hang here and not merely show a wrong line.
    if (inTheWay == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(pf->file("JOHN/VOICEMSG.005")).constData(), 0600), 0);
    voice("JOHN/VOICEMSG.001", 24000, quint8(marker));
    voice("JOHN/VOICEMSG.002", 7400, 0);
    voice("JOHN/VOICEMSG.1000", 3000, 0);
    // The fax of VOICEMSG.002 is found by its number: RECV002 with one file per page. Two pages
    // still give a single "Yes".
    pf->write("JOHN/RECV002.001", "page 1");
    pf->write("JOHN/RECV002.002", "page 2");
    // A saved message lies in the same folder under another name, and the expected lines show that
    // the list of new messages leaves it out.
    voice("JOHN/VOICESTR.004", 2000);
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - NEW Messages"));
    QCOMPARE(lines(), expected);
    // The first line is selected on opening. VOICEMSG.001 has no fax, so the view button is off
    // until a message with one is selected.
    QCOMPARE(w->lstMessages->currentRow(), 0);
    QVERIFY(!w->cmdView->isEnabled());
    select("VOICEMSG.002");
    QVERIFY(w->cmdView->isEnabled());
    // A message of four digits is served by its whole name.
    select("VOICEMSG.1000");
    QCOMPARE(frmPlayMBXMsgs::messageOf(w->lstMessages->currentItem()),
             QStringLiteral("VOICEMSG.1000"));
    // Morning and noon on the 12-hour clock.
    QCOMPARE(ListTimeText(QTime(0, 5)), QStringLiteral("12:05a"));
    QCOMPARE(ListTimeText(QTime(12, 30)), QStringLiteral("12:30p"));
    // A length of four digits leaves a single blank before the fax column, where shorter ones
    // leave more.
    QCOMPARE(
        MessageListLine("VOICESTR.010", QDateTime(QDate(2026, 12, 25), QTime(9, 1)), 1000, true),
        QStringLiteral("VOICESTR.010  12/25/26  09:01a  1000 Yes"));
}

void TestMailboxMessages::newSavedSwitch()
{
    voice("JOHN/VOICEMSG.001", 4000);
    voice("JOHN/VOICESTR.002", 4000);
    voice("JOHN/VOICESTR.003", 4000);
    pf->write("JOHN/REST003.001", "p");
    open();
    QCOMPARE(lines().size(), 1);
    QVERIFY(w->cmdStore->isEnabled());
    QVERIFY(w->cmdNew->isEnabled());
    // The button is named after the list it leads to, not after the one on show.
    QCOMPARE(w->cmdWhichMsgs->accessibleName(), QStringLiteral("Show Saved Messages"));
    w->cmdWhichMsgs->click();
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - SAVED Messages"));
    // With marker 0, 4000 bytes show as 1; at 2000 a second they would show as 2. The fax of a
    // saved message is found under REST and not under RECV.
    QCOMPARE(lines(),
             QStringList({"VOICESTR.002  01/05/26  03:07p  1    No",
                          "VOICESTR.003  01/05/26  03:07p  1    Yes"}));
    // Saving and recording apply to the list of new messages, so both buttons are off here and
    // come back with the switch.
    QVERIFY(!w->cmdStore->isEnabled());
    QVERIFY(!w->cmdNew->isEnabled());
    QCOMPARE(w->cmdWhichMsgs->accessibleName(), QStringLiteral("Show New Messages"));
    // The engine left a message meanwhile: it shows on the way back.
    voice("JOHN/VOICEMSG.005", 4000);
    w->cmdWhichMsgs->click();
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - NEW Messages"));
    QCOMPARE(lines().size(), 2);
    QVERIFY(w->cmdStore->isEnabled());
}

void TestMailboxMessages::channelFromComDatAndStoredOnExit()
{
    // The last line of this text is the ninth line of COM.DAT, the one that holds the chosen
    // telephone line. The lines before it are there to show that storing a choice leaves them as
    // they were.
    pf->write("COM.DAT", "1,3\r\n2,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n4\r\n");
    open();
    QVERIFY(w->optChan[4]->isChecked());
    QCOMPARE(gLocalChannel, QStringLiteral("4"));
    w->optChan[5]->click();
    // A click changes the global at once, while the file is written when the exit button is used.
    QCOMPARE(gLocalChannel, QStringLiteral("5"));
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->read("COM.DAT"), QByteArray("1,3\r\n2,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n5\r\n"));

    // The close box does not store the choice; a COM.DAT without line 9
    // gives line 1.
    pf->write("COM.DAT", "1,3\r\n");
    open();
    QVERIFY(w->optChan[1]->isChecked());
    w->optChan[7]->click();
    w->close();
    QCOMPARE(pf->read("COM.DAT"), QByteArray("1,3\r\n"));
}

void TestMailboxMessages::recordNewMessage()
{
    // The number of a new message comes from the profile and not from the files present: with 12
    // here the recorder offers VOICEMSG.013, although the highest message in the folder is 003.
    pf->mailbox("JOHN", true, profileWithNumber("12"));
    voice("JOHN/VOICEMSG.003", 4000);
    // A comment left behind by a deleted message 012 is not inherited.
    pf->write("JOHN/_MSGTXT/VOICE012._TX", "old");
    pf->write("COM.DAT", "1,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n");
    pointEngineAt(*pf);
    QVERIFY(installEngineIn(*pf, "KALMWENG.EXE", "recordtime 300\n"));
    SetEngineStartWait(5000);
    gVoiceConfig.item(3) = "1";
    open();
    BoxRecorder boxes;
    ModalDriver modal;
    // The click below does not return until the recording window has closed, so what is to happen
    // inside that window must be queued beforehand.
    modal.then([](QDialog &d) {
        QCOMPARE(d.findChild<QLabel *>("lblFilename")->text(), QStringLiteral("VOICEMSG.013"));
        QVERIFY(!d.findChild<QToolButton *>("cmdExtensions")->isEnabled());
        recordThroughWindow(d);
    });
    w->cmdNew->click();
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QVERIFY(engineLogIn(*pf).contains("WROTE " + pf->file("JOHN/VOICEMSG.013")));
    // The profile is read again from disk, so the comparison sees the stored number and not one
    // left in memory.
    QVERIFY(ReadMailboxProfile("JOHN", ProfileFile::Voice));
    QCOMPARE(gMailboxProfile.item(3), QStringLiteral("14"));
    QCOMPARE(lines().size(), 2);
    QCOMPARE(frmPlayMBXMsgs::messageOf(w->lstMessages->currentItem()),
             QStringLiteral("VOICEMSG.013"));
    QCOMPARE(pane(), QString());
    QCOMPARE(boxes.count(), 0);
    endEngines();
}

void TestMailboxMessages::recordCancelledChangesNothing()
{
    pf->mailbox("JOHN", true, profileWithNumber("12"));
    open();
    // Read after opening, so that the comparison covers the cancelled recording and nothing that
    // opening may have done to the profile. A cancelled recording must not use up a number.
    const QByteArray profile = pf->read("JOHN/PROFILE.DAT");
    ModalDriver modal;
    modal.then([](QDialog &d) { d.findChild<QToolButton *>("cmdExit")->click(); });
    BoxRecorder boxes;
    w->cmdNew->click();
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), profile);
    QVERIFY(lines().isEmpty());
    QCOMPARE(pf->files("JOHN"), QStringList {"PROFILE.DAT"});
}

void TestMailboxMessages::saveWithFaxPages()
{
    voice("JOHN/VOICEMSG.001", 4000);
    voice("JOHN/VOICEMSG.003", 4000);
    voice("JOHN/VOICEMSG.004", 4000);
    pf->write("JOHN/RECV003.001", "page 1");
    pf->write("JOHN/RECV003.002", "page 2");
    pf->write("JOHN/_MSGTXT/VOICE003._TX", "call back");
    pf->write("JOHN/_MSGTXT/RECV003._TX", "prices");
    open();
    select("VOICEMSG.003");
    QCOMPARE(pane(), QStringLiteral("call back"));
    BoxRecorder boxes;
    w->cmdStore->click();
    QCOMPARE(boxes.count(), 0);
    // Saving renames files: VOICEMSG.003 becomes VOICESTR.003, and each page RECV003.00x becomes
    // REST003.00x with its page number kept. The other two messages stay as they are.
    QCOMPARE(pf->files("JOHN"),
             QStringList({"PROFILE.DAT", "REST003.001", "REST003.002", "VOICEMSG.001",
                          "VOICEMSG.004", "VOICESTR.003"}));
    QCOMPARE(pf->read("JOHN/REST003.002"), QByteArray("page 2"));
    // Comment files carry the number without telling new from saved, so they keep their names when
    // a message is saved. That is why the saved message shows "call back" further down.
    QCOMPARE(pf->files("JOHN/_MSGTXT"), QStringList({"RECV003._TX", "VOICE003._TX"}));
    QCOMPARE(lines().size(), 2);
    // The line before the saved one is selected, with its comment.
    QCOMPARE(frmPlayMBXMsgs::messageOf(w->lstMessages->currentItem()),
             QStringLiteral("VOICEMSG.001"));
    QCOMPARE(pane(), QString());
    w->cmdWhichMsgs->click();
    QCOMPARE(lines(), QStringList {"VOICESTR.003  01/05/26  03:07p  1    Yes"});
    QCOMPARE(pane(), QStringLiteral("call back"));

    // With an empty list.
    w->cmdWhichMsgs->click();
    // Messages 001 and 004 are still in the list, so two clicks empty it and the third one meets
    // the empty list.
    w->cmdStore->click();
    w->cmdStore->click();
    QVERIFY(lines().isEmpty());
    w->cmdStore->click();
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to save."));
    QCOMPARE(boxes.last().title, QStringLiteral("Save Message"));
}

void TestMailboxMessages::saveRefusedWhenTargetTaken_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("named"); // in the box
    // The first page's new name is free and the second's is taken. Since no file may have moved
    // afterwards, the names have to be checked before the first rename.
    QTest::newRow("a page's name") << "REST003.002"
                                   << "REST003.002";
    // Names are compared without regard to case.
    QTest::newRow("a page's name in another case") << "rest003.001"
                                                   << "REST003.001";
    QTest::newRow("the message's name in another case") << "VoiceStr.003"
                                                        << "VOICESTR.003";
}

void TestMailboxMessages::saveRefusedWhenTargetTaken()
{
    QFETCH(QString, taken);
    QFETCH(QString, named);
    voice("JOHN/VOICEMSG.003", 4000);
    pf->write("JOHN/RECV003.001", "page 1");
    pf->write("JOHN/RECV003.002", "page 2");
    pf->write("JOHN/" + taken, "another item's file");
    open();
    // Taken after the obstacle is written, so the later comparison proves that nothing was renamed
    // and that the other item's file is still there.
    const QStringList before = pf->files("JOHN");
    BoxRecorder boxes;
    w->cmdStore->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Message"));
    QCOMPARE(boxes.last().text,
             "The message VOICEMSG.003 cannot be saved: " + named + " already exists.");
    QCOMPARE(pf->files("JOHN"), before);
    QCOMPARE(pf->read("JOHN/" + taken), QByteArray("another item's file"));
    QCOMPARE(lines().size(), 1);
}

void TestMailboxMessages::saveFailingPartWayPutsBack_data()
{
    QTest::addColumn<QString>("failing"); // the file whose rename fails
    QTest::addColumn<bool>("takenMeanwhile"); // its new name taken just before
    QTest::newRow("a page's rename") << "RECV003.001" << false;
    QTest::newRow("the message's rename") << "VOICEMSG.003" << false;
    // The engine wrote that name between the check and the rename: nothing
    // of it is replaced.
    QTest::newRow("a page's new name taken meanwhile") << "RECV003.002" << true;
}

void TestMailboxMessages::saveFailingPartWayPutsBack()
{
    QFETCH(QString, failing);
    QFETCH(bool, takenMeanwhile);
    voice("JOHN/VOICEMSG.003", 4000);
    pf->write("JOHN/RECV003.001", "page 1");
    pf->write("JOHN/RECV003.002", "page 2");
    open();
    QStringList before = pf->files("JOHN");
    // The new name of the page, REST003.002 for RECV003.002. It matters only in the row where that
    // name is taken in between.
    const QString taken = SavedFaxPageName(failing);
    // The hook sees the path of each file the window is about to handle, and returning true makes
    // that step fail. In the other case it creates the target file and returns false, so the real
    // rename runs into an existing file.
    SetMailboxFileFaultHook([&](const QString &path) {
        if (!path.endsWith("/" + failing))
            return false;
        if (!takenMeanwhile)
            return true;
        pf->write("JOHN/" + taken, "the engine's");
        return false;
    });
    BoxRecorder boxes;
    w->cmdStore->click();
    // The hook refers to local variables, so it must be gone before the function ends. No check
    // stands between setting and clearing it, because a failing one would return with the hook
    // still in place.
    SetMailboxFileFaultHook({});
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             QStringLiteral("The message VOICEMSG.003 could not be saved; it is kept as it was."));
    if (takenMeanwhile) {
        QCOMPARE(pf->read("JOHN/" + taken), QByteArray("the engine's"));
        // The engine's file is the one permitted difference. The list is sorted again because it
        // is compared with the folder's sorted listing.
        before.append(taken);
        before.sort();
    }
    QCOMPARE(pf->files("JOHN"), before);
    QCOMPARE(pf->read("JOHN/RECV003.002"), QByteArray("page 2"));
    QCOMPARE(lines().size(), 1);
}

void TestMailboxMessages::deleteWithFaxAndComments_data()
{
    QTest::addColumn<bool>("withFax");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("comments");
    QTest::newRow("fax too") << true << QStringList({"PROFILE.DAT", "VOICESTR.001"})
                             << QStringList {"VOICE001._TX"};
    // The message's own comment goes in both cases, while the fax comment RECV004._TX goes or
    // stays together with the pages.
    QTest::newRow("fax kept") << false
                              << QStringList(
                                     {"PROFILE.DAT", "REST004.001", "REST004.002", "VOICESTR.001"})
                              << QStringList({"RECV004._TX", "VOICE001._TX"});
}

void TestMailboxMessages::deleteWithFaxAndComments()
{
    QFETCH(bool, withFax);
    QFETCH(QStringList, left);
    QFETCH(QStringList, comments);
    voice("JOHN/VOICESTR.001", 4000);
    voice("JOHN/VOICESTR.004", 4000);
    pf->write("JOHN/REST004.001", "page 1");
    pf->write("JOHN/REST004.002", "page 2");
    pf->write("JOHN/_MSGTXT/VOICE001._TX", "keep");
    pf->write("JOHN/_MSGTXT/VOICE004._TX", "call back");
    pf->write("JOHN/_MSGTXT/RECV004._TX", "prices");
    open();
    w->cmdWhichMsgs->click();
    select("VOICESTR.004");
    BoxRecorder boxes;
    // The answers are used in the order of the boxes: the first confirms the deletion, the second
    // decides about the fax.
    boxes.answer(plat::MsgYes);
    boxes.answer(withFax ? plat::MsgYes : plat::MsgNo);
    w->cmdDelete->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Deleting Message"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Deleting mailbox message.  Continue?"));
    QCOMPARE(boxes.boxes[0].icon, plat::MsgIcon::Exclamation);
    QCOMPARE(boxes.boxes[1].title, QStringLiteral("Attached Fax"));
    QCOMPARE(boxes.boxes[1].text,
             QStringLiteral("This message has a fax attached.  Delete the fax also?"));
    QCOMPARE(pf->files("JOHN"), left);
    QCOMPARE(pf->files("JOHN/_MSGTXT"), comments);
    QCOMPARE(lines().size(), 1);
    QCOMPARE(pane(), QStringLiteral("keep"));
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

    // No: nothing goes.
    boxes.answer(plat::MsgNo);
    // The remaining message has no fax, so there is one question to answer.
    w->cmdDelete->click();
    QCOMPARE(pf->files("JOHN"), left);
}

void TestMailboxMessages::deleteFailingKeepsLine_data()
{
    QTest::addColumn<QString>("failing"); // the file whose removal fails
    QTest::addColumn<QString>("gone"); // removed by another program before
    QTest::addColumn<bool>("lineKept");
    QTest::addColumn<QStringList>("left"); // of the message and its comment
    QTest::newRow("the message") << "VOICEMSG.001"
                                 << "" << true
                                 << QStringList({"VOICEMSG.001", "_MSGTXT/VOICE001._TX"});
    // The message is gone and so is its line; the box says what stayed.
    QTest::newRow("its comment") << "VOICE001._TX"
                                 << "" << false << QStringList({"_MSGTXT/VOICE001._TX"});
    // A file that is already gone is as good as removed.
    QTest::newRow("nothing, the message already gone") << ""
                                                       << "VOICEMSG.001" << false << QStringList();
}

void TestMailboxMessages::deleteFailingKeepsLine()
{
    QFETCH(QString, failing);
    QFETCH(QString, gone);
    QFETCH(bool, lineKept);
    QFETCH(QStringList, left);
    voice("JOHN/VOICEMSG.001", 4000);
    pf->write("JOHN/_MSGTXT/VOICE001._TX", "call back");
    open();
    // Removed after the window has opened, so that the message still has its line when the delete
    // button is clicked.
    if (!gone.isEmpty())
        QFile::remove(pf->file("JOHN/" + gone));
    SetMailboxFileFaultHook(
        [&](const QString &path) { return !failing.isEmpty() && path.endsWith("/" + failing); });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    SetMailboxFileFaultHook({});
    // The confirmation is always asked; the second box appears when a removal fails.
    QCOMPARE(boxes.count(), failing.isEmpty() ? 1 : 2);
    if (!failing.isEmpty()) {
        QCOMPARE(boxes.last().title, QStringLiteral("Delete Message"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("The message VOICEMSG.001 could not be deleted completely."));
    }
    for (const QString &f : {QString("VOICEMSG.001"), QString("_MSGTXT/VOICE001._TX")})
        QCOMPARE(pf->exists("JOHN/" + f), left.contains(f));
    QCOMPARE(lines().size(), lineKept ? 1 : 0);
    if (lineKept)
        QCOMPARE(pane(), QStringLiteral("call back"));
}

void TestMailboxMessages::viewHandsFaxToViewer()
{
    voice("JOHN/VOICEMSG.002", 4000);
    voice("JOHN/VOICESTR.003", 4000);
    pf->write("JOHN/RECV002.001", "page 1");
    pf->write("JOHN/REST003.001", "page 1");
    QVERIFY(placeViewer());
    open();
    BoxRecorder boxes;
    w->cmdView->click();
    const QString page = pf->file("JOHN/RECV002.001") + " 1";
    // The viewer is a separate process that writes its log in its own time, so the test polls for
    // the entry, up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(pf->read("VIEWER.LOG").contains(page.toLocal8Bit()), 10000);
    // The viewer's window has to exist before the next click; otherwise the second fax would not
    // be a test of handing a page to a viewer already running.
    QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists(kViewerWindowTitle), 10000);
    // A saved message's fax, to the viewer now running.
    w->cmdWhichMsgs->click();
    w->cmdView->click();
    const QString saved = pf->file("JOHN/REST003.001") + " 3";
    QTRY_VERIFY_WITH_TIMEOUT(pf->read("VIEWER.LOG").contains(saved.toLocal8Bit()), 10000);
    QCOMPARE(boxes.count(), 0);
    // The viewer process does not end with the mailbox window, so the test stops it itself.
    endProcess(ViewerProcessId());
}

// Types text into the comment pane as a keyboard gives it (Qt Test has
// keys for ASCII only).
static void typeComment(QPlainTextEdit *pane, const QString &text)
{
    pane->setFocus();
    // Loading a comment does not put the cursor behind its text, so it is moved there for the
    // typing to be appended.
    pane->moveCursor(QTextCursor::End);
    // The key code is unknown and the character travels as the event's text. The text is sent one
    // QChar at a time, which suits the characters used here, each of which fits in one.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Comment files are Windows-1252: the euro sign and a non-breaking space go
// in as their bytes; a character the set lacks is refused with a box and the
// typed text stays with its line, the file as it was.
void TestMailboxMessages::commentCharacterSet()
{
    voice("JOHN/VOICEMSG.001", 4000);
    voice("JOHN/VOICEMSG.002", 4000);
    pf->write("JOHN/_MSGTXT/VOICE002._TX", "second");
    open();
    BoxRecorder boxes;
    typeComment(w->txtComments, QStringLiteral("\u20ac5\u00a0ok \u00e9"));
    select("VOICEMSG.002");
    // The literal is split after \x80 because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and the 5 would become part of it. The expected bytes are 80 for the
    // euro sign, A0 for the non-breaking space and E9 for the accented letter.
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE001._TX"),
             QByteArray("\x80"
                        "5\xa0ok \xe9"));
    QCOMPARE(boxes.count(), 0);
    typeComment(w->txtComments, QStringLiteral(" \u65e5"));
    select("VOICEMSG.001");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Comment"));
    QVERIFY(boxes.last().text.contains(QStringLiteral("\u65e5")));
    QCOMPARE(frmPlayMBXMsgs::messageOf(w->lstMessages->currentItem()),
             QStringLiteral("VOICEMSG.002"));
    QCOMPARE(pane(), QStringLiteral("second \u65e5"));
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE002._TX"), QByteArray("second"));
    // The rest of the text read back keeps its 0xA0.
    w->txtComments->clear();
    typeComment(w->txtComments, QStringLiteral("fine"));
    select("VOICEMSG.001");
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE002._TX"), QByteArray("fine"));
    // Compared as raw text because toPlainText, which pane() uses, turns a non-breaking space into
    // an ordinary blank and would hide its loss.
    QCOMPARE(w->txtComments->document()->toRawText(), QStringLiteral("\u20ac5\u00a0ok \u00e9"));
}

void TestMailboxMessages::commentsKeptAcrossSelectionsAndExit()
{
    voice("JOHN/VOICEMSG.001", 4000);
    voice("JOHN/VOICEMSG.002", 4000);
    pf->write("JOHN/_MSGTXT/VOICE002._TX", "second");
    open();
    QCOMPARE(pane(), QString());
    QTest::keyClicks(w->txtComments, "call");
    QTest::keyClick(w->txtComments, Qt::Key_Return);
    QTest::keyClicks(w->txtComments, "back");
    select("VOICEMSG.002");
    // A line break in the pane is stored as carriage return and line feed, turns back into a
    // single line feed on reading, and none is added at the end.
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE001._TX"), QByteArray("call\r\nback"));
    QCOMPARE(pane(), QStringLiteral("second"));
    // Unchanged: nothing is written.
    select("VOICEMSG.001");
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE002._TX"), QByteArray("second"));
    QCOMPARE(pane(), QStringLiteral("call\nback"));
    w->txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtComments, "!");
    w->cmdExit->click();
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE001._TX"), QByteArray("call\r\nback!"));
    // The close box saves too.
    open();
    select("VOICEMSG.002");
    w->txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtComments, " too");
    w->close();
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE002._TX"), QByteArray("second too"));
    // The switch saves.
    open();
    w->txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtComments, "?");
    w->cmdWhichMsgs->click();
    // The comment has now been through three windows and still holds what was typed in each, so
    // neither loading nor saving repeats or drops text.
    QCOMPARE(pf->read("JOHN/_MSGTXT/VOICE001._TX"), QByteArray("call\r\nback!?"));
}

void TestMailboxMessages::commentThatCannotBeSavedKeepsWindow()
{
    voice("JOHN/VOICEMSG.001", 4000);
    voice("JOHN/VOICEMSG.002", 4000);
    open();
    QTest::keyClicks(w->txtComments, "typed");
    // _MSGTXT cannot take the comment: a file stands in its place.
    QDir(pf->file("JOHN/_MSGTXT")).removeRecursively();
    pf->write("JOHN/_MSGTXT", "not a folder");
    BoxRecorder boxes;
    select("VOICEMSG.002");
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Comment"));
    QCOMPARE(frmPlayMBXMsgs::messageOf(w->lstMessages->currentItem()),
             QStringLiteral("VOICEMSG.001"));
    QCOMPARE(pane(), QStringLiteral("typed"));
    // Leaving by the exit button is refused for the same reason as changing the line: the window
    // stays open with the typed text and shows a second box.
    w->cmdExit->click();
    QVERIFY(w->isVisible());
    QCOMPARE(boxes.count(), 2);
}

void TestMailboxMessages::forwardWithAnnotation()
{
    const QByteArray annotation(1000, 'a');
    QByteArray message = voiceBytes(10550, 254);
    // Every byte is overwritten, so only the size of the voice data remains. The pattern repeats
    // after 251 bytes, a number that does not divide the offsets compared below, so a piece copied
    // from the wrong place would not match.
    for (int i = 0; i < message.size(); ++i)
        message[i] = char(i % 251);
    pf->write("JOHN/VOICEMSG.003", message);
    pf->write("JOHN/RECV003.001", "page 1");
    open();
    QByteArray forwarded;
    QStringList globals;
    // The forwarding window's opener is the one moment to look at the joined file and the globals,
    // because both are cleared before the click returns. The annotation's temporary file must be
    // gone by then.
    RegisterWindowOpener("frmForwardFaxMsg", [&](QWidget *) {
        forwarded = pf->read("JOHN/_FORWARD.MSG");
        globals << gForwardMsgName << gForwardMsgOrigName << gForwardFaxName;
        QVERIFY(!pf->exists("JOHN/_ANNTMP.MSG"));
    });
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        QCOMPARE(d.findChild<QLabel *>("lblFilename")->text(), QStringLiteral("ANNOTATION"));
        QCOMPARE(gMessageFolder, pf->file("JOHN"));
        // The owner records the annotation.
        pf->write("JOHN/_ANNTMP.MSG", annotation);
        d.findChild<QToolButton *>("cmdExit")->click();
    });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdForward->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Add Annotation"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("Do you want to attach a voice annotation to this message?"));
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QCOMPARE(forwarded.size(), 1000 + 5000 + 10000);
    // The joined file is the whole annotation, 5000 zero bytes, and then the message from offset
    // 549 on for 10000 bytes. Of the message's 10550 bytes the first 549 and the last one are left
    // out, which makes 16000 in all.
    QCOMPARE(forwarded, annotation + QByteArray(5000, '\0') + message.mid(549, 10000));
    // The name of the file to send, the name of the message it was made from, and the fax without
    // its page extension.
    QCOMPARE(globals, QStringList({"_FORWARD.MSG", "VOICEMSG.003", "RECV003"}));
    QCOMPARE(pf->files("JOHN"), QStringList({"PROFILE.DAT", "RECV003.001", "VOICEMSG.003"}));
    QCOMPARE(gForwardMsgName, QString());
    QCOMPARE(gForwardMsgOrigName, QString());
    QCOMPARE(gForwardFaxName, QString());
    QCOMPARE(gNoExtensionsButton, 0);
    // The opener refers to local variables and the registration outlives this function, so it is
    // taken out again.
    RegisterWindowOpener("frmForwardFaxMsg", {});
}

void TestMailboxMessages::forwardJoinFailingStops()
{
    QFETCH(plat::WriteStep, step);
    voice("JOHN/VOICEMSG.003", 4000);
    open();
    int opened = 0;
    RegisterWindowOpener("frmForwardFaxMsg", [&](QWidget *) { ++opened; });
    ModalDriver modal;
    modal.then([this](QDialog &d) {
        pf->write("JOHN/_ANNTMP.MSG", QByteArray(1000, 'a'));
        d.findChild<QToolButton *>("cmdExit")->click();
    });
    // The disk is full while the annotated message is written.
    WriteFault fault(step, "_FORWARD.MSG");
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdForward->click();
    // The first box is the question about the annotation, the second reports the failed write. The
    // forwarding window must not open on a message that was not completely written.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Add Annotation"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The annotated message could not be written into _FORWARD.MSG."));
    QCOMPARE(opened, 0);
    // Neither a partly written _FORWARD.MSG nor the annotation remains, and the original message
    // is still there.
    QCOMPARE(folderEntries(pf->file("JOHN")),
             QStringList({"PROFILE.DAT", "VOICEMSG.003", "_MSGTXT"}));
    QCOMPARE(gForwardMsgName, QString());
    RegisterWindowOpener("frmForwardFaxMsg", {});
}

void TestMailboxMessages::forwardLeftoverAnnotationNotUsed()
{
    voice("JOHN/VOICESTR.003", 4000);
    // Stands for a file left by an earlier forward. If it were not removed before recording,
    // closing the recorder without recording would look like a finished annotation.
    pf->write("JOHN/_ANNTMP.MSG", "left over");
    open();
    w->cmdWhichMsgs->click();
    int opened = 0;
    RegisterWindowOpener("frmForwardFaxMsg", [&](QWidget *) { ++opened; });
    ModalDriver modal;
    modal.then([](QDialog &d) { d.findChild<QToolButton *>("cmdExit")->click(); });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    // The second answer declines to go on without an annotation, so the forwarding window stays
    // closed.
    boxes.answer(plat::MsgNo);
    w->cmdForward->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
             QStringLiteral("A voice annotation was NOT recorded.  Do you want "
                            "to continue forwarding this message?"));
    QCOMPARE(opened, 0);
    QVERIFY(!pf->exists("JOHN/_ANNTMP.MSG"));
    QCOMPARE(gForwardMsgName, QString());
    RegisterWindowOpener("frmForwardFaxMsg", {});
}

void TestMailboxMessages::forwardWithoutAnnotation()
{
    voice("JOHN/VOICESTR.003", 4000);
    pf->write("JOHN/REST003.001", "page 1");
    open();
    w->cmdWhichMsgs->click();
    // An earlier forward's fax is not carried by this one.
    gForwardFaxName = "RECV009";
    BoxRecorder boxes;
    boxes.answer(plat::MsgNo);
    QStringList globals;
    RegisterWindowOpener("frmForwardFaxMsg", [&](QWidget *) {
        globals << gForwardMsgName << gForwardMsgOrigName << gForwardFaxName;
    });
    w->cmdForward->click();
    // Without an annotation the message's own file is sent, so its name comes first and the
    // original name stays empty. The fax is the one of this message, not the RECV009 set before.
    QCOMPARE(globals, QStringList({"VOICESTR.003", "", "REST003"}));
    QCOMPARE(gForwardFaxName, QString());
    // Without an opener for the forwarding window, the placeholder box says so.
    RegisterWindowOpener("frmForwardFaxMsg", {});
    boxes.answer(plat::MsgNo);
    w->cmdForward->click();
    QCOMPARE(boxes.last().title, kNotAvailableTitle);
}

void TestMailboxMessages::forwardEmptyList()
{
    open();
    BoxRecorder boxes;
    w->cmdForward->click();
    // A single box shows that the empty list is noticed before the question about an annotation is
    // asked.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Forward Message"));
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to Forward."));
    w->cmdDelete->click();
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to delete."));
    w->cmdPlay->click();
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to play."));
    w->cmdNext->click();
    QCOMPARE(boxes.last().title, QStringLiteral("Play Message"));
    // Four clicks gave four boxes: each button stops at its notice and asks nothing further.
    QCOMPARE(boxes.count(), 4);
}

// The class is declared in this source file, so the moc output is included below it for its slots
// to be found and its meta-object linked.
QTEST_MAIN(TestMailboxMessages)
#include "tst_mailboxmessages.moc"
