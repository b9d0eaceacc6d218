// A voice mailbox's options as the owner sets them: opened from the mailbox
// list, the greeting recorded through the engine stand-in, the action after
// the mailbox picked, the status words, the refused inputs, and the files
// compared byte for byte after Save, Cancel and a Save that fails.
#include "boxes.h"
#include "closeways.h"
#include "controls.h"
#include "demofolder.h"
#include "enginefolder.h"
#include "optionsfixture.h"
#include "writefaults.h"

#include "console/core/configfiles.h"
#include "console/core/filenamerule.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmvmbxoptions.h"
#include "console/mailboxes/mailboxoptions.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/nodeopeners.h"
#include "console/script/scriptindex.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The cast is unchecked, so call this only in a modal step that is sure to receive the options
// window. ModalDriver hands steps a plain QDialog, and a step reached by the play/record window or
// the picker must not use it.
frmVMBXOptions &options(QDialog &d)
{
    return static_cast<frmVMBXOptions &>(d);
}

// Lays the given items over the template and returns the file's bytes. Tests use it both to write
// the starting profile and to build the expected one, so a comparison covers the items a test does
// not name as well. Items count from 1 through all the lines: 1 is the password, 2 the greeting,
// 29 the last.
QByteArray profileWith(const Items &items)
{
    return profileFrom(kTemplate, items).serialize();
}

} // namespace

class tst_MailboxOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> pf;
    // Declared outside the slots section because Qt Test runs each private slot as a test of its
    // own, and this one needs arguments.
    void failedSaveOnce(const QString &file, plat::WriteStep step, const QByteArray &vectors);

private slots:
    // Runs before each test function and each data row. The message lists, the voice configuration
    // and the window openers are globals that outlive a test, so what one test put there has to be
    // reset here.
    void init()
    {
        pf = std::make_unique<ProgramFolder>();
        gScriptPlayMessages.clear();
        gScriptHangUpMessages.clear();
        gVoiceConfig.item(19) = "MSG";
        RegisterMailboxWindows();
        // An empty opener replaces whatever was registered under the name. That matters after
        // forwardingButtons, whose openers capture its local variables by reference and must not
        // be reachable once it has returned.
        for (const char *name : {"frmLocalPaging", "frmCallForwarding", "frmMsgFaxForwarding"})
            RegisterWindowOpener(QLatin1String(name), {});
    }
    void cleanup() { pf.reset(); }

    void salesFromTheMailboxList();
    void loadedAndSavedAsTheProfileSays();
    void statusWords_data();
    void statusWords();
    void hangUpWithNoMessage();
    void leavingWritesNothing_data();
    void leavingWritesNothing();
    void failedSaveStaysOpen_data();
    void failedSaveStaysOpen();
    void refusedGreeting_data();
    void refusedGreeting();
    void passwordRefusesCommaAndQuote();
    void saveChecksLengths_data();
    void saveChecksLengths();
    void storedLongGreetingKept();
    void forwardingButtons();
    void openedFromNodeEditorKeys();
    void missingProfileSaysSo();
};

// Walks one edit from the mailbox list to the files on disk. The click on Edit blocks in nested
// modal windows, so the work inside them is queued beforehand as steps: the first step drives the
// options window, and its click on Play/Record opens the window that the second step handles.
void tst_MailboxOptions::salesFromTheMailboxList()
{
    QVERIFY(layOutDemo(*pf));
    // Taken after the demo folder is laid out, so the later comparison shows that nothing touched
    // the profile between opening the window and Save.
    const QByteArray before = pf->read("SALES/PROFILE.DAT");
    pf->write("COM.DAT", "1,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n");
    pointEngineAt(*pf);
    QVERIFY(installEngineIn(*pf, "KALMWENG.EXE", "recordtime 300\n"));
    resetEngineConversation();
    SetEngineStartWait(5000);
    gVoiceConfig.item(3) = "1";
    gScriptPlayMessages.add("THANKS");
    gScriptPlayMessages.add("WELCOME");

    frmMBXMsgs list;
    list.show();
    // Rows are found by their beginning, and the size check makes sure that the prefix picks
    // exactly one row before it becomes the current one.
    const auto sales = list.lstMailboxes->findItems("SALES", Qt::MatchStartsWith);
    QCOMPARE(sales.size(), 1);
    list.lstMailboxes->setCurrentItem(sales.first());

    BoxRecorder boxes;
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        frmVMBXOptions &w = options(d);
        QCOMPARE(w.windowTitle(), QStringLiteral("Voice Mailbox Options - SALES"));
        QCOMPARE(w.txtGreeting->text(), QStringLiteral("GREETING"));
        QCOMPARE(w.lblFunction->text(), QStringLiteral("HANG UP"));
        QCOMPARE(w.lblVector->text(), QStringLiteral("NO MESSAGE"));
        // The password is masked until the owner asks to see it.
        QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
        retype(w.txtPassword, "4321");
        // The mask character depends on the style in use, so it is asked from the style and
        // repeated four times, once for each character of 4321.
        QCOMPARE(w.txtPassword->displayText(),
                 QString(4,
                         QChar(w.txtPassword->style()->styleHint(
                             QStyle::SH_LineEdit_PasswordCharacter))));
        QTest::mouseClick(w.chkShowPassword, Qt::LeftButton);
        QCOMPARE(w.txtPassword->displayText(), QStringLiteral("4321"));
        QTest::mouseClick(w.chkShowPassword, Qt::LeftButton);
        QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
        retype(w.txtGreeting, "hello");
        // Play/Record applies the name rule, which upper-cases the name.
        QTest::mouseClick(w.cmdPlayRec, Qt::LeftButton);
        QCOMPARE(w.txtGreeting->text(), QStringLiteral("HELLO"));
        // The picker's step has to be queued before the click, which does not return until the
        // picker is closed.
        chooseInPicker(modal, 1, "THANKS"); // PLAY MESSAGE
        QTest::mouseClick(w.cmdVector, Qt::LeftButton);
        QCOMPARE(w.lblFunction->text(), QStringLiteral("PLAY MESSAGE"));
        QCOMPARE(w.lblVector->text(), QStringLiteral("THANKS"));
        // Nothing is written before Save.
        QVERIFY(!pf->exists("MBXVCTRS.CFG"));
        QCOMPARE(pf->read("SALES/PROFILE.DAT"), before);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    });
    // Runs while the options window's step is still waiting in its Play/Record click. The folder
    // and file name reach the recording window through globals, already carrying the upper-cased
    // name: hello typed has become HELLO.MSG.
    modal.then([&](QDialog &d) {
        QCOMPARE(gMessageFolder, pf->file("SALES"));
        QCOMPARE(gMessageFileName, QStringLiteral("HELLO.MSG"));
        recordThroughWindow(d);
    });
    // Returns only when the options window and all it opened are closed, so the checks below see
    // the state after Save. The order in modal.opened proves that each step met the window it was
    // meant for.
    list.cmdEdit->click();
    QCOMPARE(modal.opened, QStringList({"frmVMBXOptions", "frmPlayRecord", "frmVectorChoices"}));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(pf->exists("SALES/HELLO.MSG"));
    // The engine's log is checked besides the file's existence, to show that the engine wrote the
    // recording at the path the console asked for.
    QVERIFY(engineLogIn(*pf).contains("WROTE " + pf->file("SALES/HELLO.MSG")));
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nSALES=PLAY MESSAGE\r\n"));
    // The whole file is spelled out: 29 items on lines of 6, 7, 7, 3, 4 and 2. The edits show in
    // item 1 (4321), item 2 (HELLO) and the last line, where 2 stands before the name of the
    // chosen message.
    QCOMPARE(pf->read("SALES/PROFILE.DAT"),
             QByteArray("4321,HELLO,6,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                        "0,PAGEMSG,3\r\n0,\"\",1,0\r\n2,THANKS\r\n"));
    endEngines();
}

// Loads a profile with unusual flags, flips two of the three boxes and compares both files after
// Save. The function shown comes from the mailbox's key in MBXVCTRS.CFG, the target from item 29
// of the profile.
void tst_MailboxOptions::loadedAndSavedAsTheProfileSays()
{
    // Items 4 to 6: only "2" is on; a target and a function already stored.
    pf->write("JOHN/PROFILE.DAT",
              profileWith({{1, "77"}, {4, "2"}, {5, "1"}, {6, "x"}, {28, "2"}, {29, "BYE"}}));
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nANNA=SEND FAX\r\nJOHN=GOTO MENU\r\n");
    // Has to be set before the window is constructed, because the constructor loads the mailbox
    // that this global names.
    gCurrentMailbox = "JOHN";
    frmVMBXOptions w;
    QVERIFY(w.loaded());
    w.show();
    QCOMPARE(w.txtPassword->text(), QStringLiteral("77"));
    QVERIFY(w.chkRecMessage->isChecked());
    QVERIFY(!w.chkRecInstructions->isChecked());
    QVERIFY(!w.chkPostRecInst->isChecked());
    QCOMPARE(w.lblFunction->text(), QStringLiteral("GOTO MENU"));
    QCOMPARE(w.lblVector->text(), QStringLiteral("BYE"));
    QTest::mouseClick(w.chkRecInstructions, Qt::LeftButton);
    QTest::mouseClick(w.chkRecMessage, Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Item 4 was on and is clicked off, so 2 becomes 1; item 5 goes the other way, from 1 to 2.
    // Item 6 held x, was shown as off and was not clicked, yet Save writes it as a plain 1.
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"),
             profileWith({{1, "77"}, {4, "1"}, {5, "2"}, {6, "1"}, {28, "2"}, {29, "BYE"}}));
    // Save rewrites JOHN's key with the same value and must leave ANNA's line and the order of the
    // lines alone.
    QCOMPARE(pf->read("MBXVCTRS.CFG"),
             QByteArray("[CALLORA]\r\nANNA=SEND FAX\r\nJOHN=GOTO MENU\r\n"));
}

void tst_MailboxOptions::statusWords_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<QStringList>("words"); // paging, call forwarding, messages, faxes
    QTest::newRow("template") << Items {} << QStringList {"OFF", "OFF", "OFF", "OFF"};
    QTest::newRow("paging and calls on")
        << Items {{21, "2"}, {24, "2"}} << QStringList {"ON", "ON", "OFF", "OFF"};
    QTest::newRow("only 2 is on") << Items {{21, "1"}, {24, ""}}
                                  << QStringList {"OFF", "OFF", "OFF", "OFF"};
    // Items 7 and 14 switch message and fax forwarding on, and items 10 and 17 choose the word. A
    // 1 in item 10 reads VOICE and a 1 in item 17 reads FAX.
    QTest::newRow("voice and fax numbers") << Items {{7, "2"}, {10, "1"}, {14, "2"}, {17, "1"}}
                                           << QStringList {"OFF", "OFF", "VOICE", "FAX"};
    // The on rule differs from the one for paging and calls: a 0 in item 14 still counts as on
    // here, and 2 in items 10 and 17 reads PAGER.
    QTest::newRow("pagers") << Items {{7, "2"}, {10, "2"}, {14, "0"}, {17, "2"}}
                            << QStringList {"OFF", "OFF", "PAGER", "PAGER"};
    // Empty items 7 and 14 count as on, and an empty item 10 reads PAGER, while an empty item 24
    // in the row above means OFF. Bringing the two rules together would break one of these rows.
    QTest::newRow("empty items are on") << Items {{7, ""}, {10, ""}, {14, ""}, {17, "1"}}
                                        << QStringList {"OFF", "OFF", "PAGER", "FAX"};
}

void tst_MailboxOptions::statusWords()
{
    QFETCH(Items, items);
    QFETCH(QStringList, words);
    pf->write("JOHN/PROFILE.DAT", profileWith(items));
    gCurrentMailbox = "JOHN";
    // The window is never shown: the constructor alone has to fill the labels.
    frmVMBXOptions w;
    QCOMPARE(QStringList({w.lblPageOnOff->text(), w.lblCallForwardOnOff->text(),
                          w.lblMsgForwardOnOff->text(), w.lblFaxForwardOnOff->text()}),
             words);
}

// Covers the two ways to arrive at a hang-up without a message: picked by the owner over an older
// choice, and shown because the mailbox has no key at all.
void tst_MailboxOptions::hangUpWithNoMessage()
{
    // A new mailbox: no key, an empty item 29. Its first Save writes the key.
    pf->write("JOHN/PROFILE.DAT", profileWith({{28, "2"}, {29, "OLD"}}));
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nJOHN=PLAY MESSAGE\r\n");
    // Gives the picker a real message to offer, so that NO MESSAGE is a choice and not the only
    // entry.
    gScriptHangUpMessages.add("GOODBYE");
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    ModalDriver modal;
    frmVMBXOptions w;
    w.show();
    chooseInPicker(modal, 14, "NO MESSAGE"); // HANG UP
    QTest::mouseClick(w.cmdVector, Qt::LeftButton);
    QCOMPARE(w.lblFunction->text(), QStringLiteral("HANG UP"));
    QCOMPARE(w.lblVector->text(), QStringLiteral("NO MESSAGE"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nJOHN=HANG UP\r\n"));
    // NO MESSAGE is a word for the screen only. In the file the target becomes empty and item 28
    // drops from 2 to 0, so OLD does not linger behind a mailbox that just hangs up.
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), profileWith({{28, "0"}, {29, ""}}));

    // Absent key: shown and saved as HANG UP.
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\n");
    // A second window on the same mailbox reads the profile the first one has just saved, with its
    // empty item 29.
    frmVMBXOptions again;
    QCOMPARE(again.lblFunction->text(), QStringLiteral("HANG UP"));
    QCOMPARE(again.lblVector->text(), QStringLiteral("NO MESSAGE"));
    QTest::mouseClick(again.cmdSave, Qt::LeftButton);
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nJOHN=HANG UP\r\n"));
    QCOMPARE(boxes.count(), 0);
}

void tst_MailboxOptions::leavingWritesNothing_data()
{
    addCloseWays();
}

// Changes a text box, a check box and the action before leaving, so each kind of edit would show
// if a way of closing wrote it. The data rows come from the shared list of close ways.
void tst_MailboxOptions::leavingWritesNothing()
{
    QFETCH(CloseWay, way);
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    ModalDriver modal;
    frmVMBXOptions w;
    w.show();
    retype(w.txtPassword, "999");
    QTest::mouseClick(w.chkRecMessage, Qt::LeftButton);
    gScriptPlayMessages.add("WELCOME");
    chooseInPicker(modal, 1, "WELCOME");
    QTest::mouseClick(w.cmdVector, Qt::LeftButton);
    QCOMPARE(w.lblVector->text(), QStringLiteral("WELCOME"));
    // The Cancel button is handed over for the way that needs one; the checks below are the same
    // for every row.
    closeBy(way, w, w.cmdCancel);
    QVERIFY(!w.isVisible());
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), kTemplate);
    QVERIFY(!pf->exists("MBXVCTRS.CFG"));
}

void tst_MailboxOptions::failedSaveStaysOpen_data()
{
    addSaveFaultRows("PROFILE.DAT");
}

void tst_MailboxOptions::failedSaveStaysOpen()
{
    QFETCH(QString, file);
    QFETCH(plat::WriteStep, step);
    // The mailbox's key present, then absent: either is put back as it was.
    for (const QByteArray &vectors : {QByteArray("[CALLORA]\r\nJOHN=SEND FAX\r\n"),
                                      QByteArray("[CALLORA]\r\nSALES=PLAY MESSAGE\r\n")}) {
        pf.reset(); // the folder's end puts the program folder back
        // The reset above must come first. Assigning straight away would construct the new folder
        // before destroying the old one, whose destructor would then undo what the new one had set
        // up.
        pf = std::make_unique<ProgramFolder>();
        failedSaveOnce(file, step, vectors);
        // A failed check inside failedSaveOnce returns from that function only, so the loop has to
        // ask before it goes on to the second case.
        if (QTest::currentTestFailed())
            return;
    }
}

// Makes one write step fail during Save, checks that both files, the profile in memory and the
// window are as before, then saves again without the fault. The caller passes the vectors file
// with or without a key for JOHN.
void tst_MailboxOptions::failedSaveOnce(const QString &file, plat::WriteStep step,
                                        const QByteArray &vectors)
{
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    pf->write("MBXVCTRS.CFG", vectors);
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    frmVMBXOptions w;
    w.show();
    // A copy of the profile as the constructor loaded it. The window works on the global, so a
    // failed Save must also take its edits back out of memory.
    const MailboxProfile loaded = gMailboxProfile;
    retype(w.txtPassword, "1234");
    // Save takes the function from this label. Setting it directly skips the picker and makes the
    // key differ from both starting files, so a key that was not put back would be noticed.
    w.lblFunction->setText("HANG UP");
    {
        // The fault lasts to the end of this block, which lets the second Save below succeed. The
        // count proves that the chosen step was reached and the Save did not fail for another
        // reason.
        WriteFault fault(step, file);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QVERIFY(fault.failed() > 0);
    }
    QVERIFY(w.isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Voice Mailbox Options"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The options of the mailbox JOHN could not be saved."));
    // Both files as they were: a failed profile write puts the key back.
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), kTemplate);
    QCOMPARE(pf->read("MBXVCTRS.CFG"), vectors);
    QVERIFY(gMailboxProfile == loaded);
    // The mailbox's folder holds nothing but the profile, so the failed write left no temporary
    // file there.
    QCOMPARE(folderEntries(pf->file("JOHN")), QStringList({"PROFILE.DAT"}));
    // Once the disk takes it again, the same Save goes through.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(ReadConfigValue("JOHN", "MBXVCTRS.CFG"), QStringLiteral("HANG UP"));
    QVERIFY(pf->read("JOHN/PROFILE.DAT").startsWith("1234,GREETING,"));
}

void tst_MailboxOptions::refusedGreeting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QChar>("bad");
    QTest::newRow("comma") << "HI,YOU" << QChar(',');
    QTest::newRow("slash") << "A/B" << QChar('/');
    QTest::newRow("blank") << "A B" << QChar(' ');
}

// Clicks Save and Play/Record with a bad name still in the box. Neither may get past the check: no
// recording window opens and neither file is written.
void tst_MailboxOptions::refusedGreeting()
{
    QFETCH(QString, typed);
    QFETCH(QChar, bad);
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    ModalDriver modal;
    frmVMBXOptions w;
    w.show();
    retype(w.txtGreeting, typed);
    // Save and Play/Record reached without leaving the box check it too.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QTest::mouseClick(w.cmdPlayRec, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(modal.opened.isEmpty());
    // Each click must raise a box, but leaving the field may raise one too, so the count is a
    // minimum and every box shown is compared.
    QVERIFY(boxes.count() >= 2);
    for (const ShownBox &b : boxes.boxes) {
        QCOMPARE(b.title, kBadFilenameTitle);
        QCOMPARE(b.text, BadFileNameMessage(bad, NameRule::NoComma));
    }
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), kTemplate);
    QVERIFY(!pf->exists("MBXVCTRS.CFG"));
}

void tst_MailboxOptions::passwordRefusesCommaAndQuote()
{
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    frmVMBXOptions w;
    w.show();
    // The key filter drops the comma and the quote, which have a meaning of their own in the
    // profile's format. Of the 13 digits left, the box's limit keeps the first ten, 1234567890.
    retype(w.txtPassword, "12,3\"4567890123");
    QCOMPARE(w.txtPassword->text(), QStringLiteral("1234567890"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(pf->read("JOHN/PROFILE.DAT").startsWith("1234567890,GREETING,1,"));
}

void tst_MailboxOptions::saveChecksLengths_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("greeting of 9") << "txtGreeting"
                                   << "ABCDEFGHI"
                                   << "Greeting can have at most 8 characters.";
    // Eleven characters exceed the password's limit of 10 as well as the greeting's 8; the message
    // has to name the limit of the box concerned.
    QTest::newRow("greeting of 11") << "txtGreeting"
                                    << "ABCDEFGHIJK"
                                    << "Greeting can have at most 8 characters.";
    QTest::newRow("password of 11") << "txtPassword"
                                    << "12345678901"
                                    << "Password can have at most 10 characters.";
    // Upper-cased by the name rule when the box is left, it is still the
    // user's value.
    QTest::newRow("greeting of 9 in lower case") << "txtGreeting"
                                                 << "abcdefghi"
                                                 << "Greeting can have at most 8 characters.";
}

// A value put into a box around its key filter (here through the
// accessibility interface, as a screen reader or UI automation does) is
// checked at Save against the box's limit: nothing is written.
void tst_MailboxOptions::saveChecksLengths()
{
    QFETCH(QString, boxName);
    QFETCH(QString, value);
    QFETCH(QString, message);
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    frmVMBXOptions w;
    w.show();
    // The data row names the box by its object name, so one test body serves both boxes.
    auto *box = w.findChild<QLineEdit *>(boxName);
    QVERIFY(box);
    QApplication::setActiveWindow(&w);
    // Focus moves between widgets only in an active window; without this wait the leave rule would
    // not run.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    setAccessibleText(box, value);
    // Confirms that the overlong value really got past the key filter, since otherwise Save would
    // have nothing to refuse.
    QCOMPARE(box->text(), value);
    // The box is left before Save, so its leave rule has run.
    (box == w.txtGreeting ? w.txtPassword : w.txtGreeting)->setFocus();
    QCoreApplication::processEvents();
    // Leaving the greeting turns abcdefghi into ABCDEFGHI but does not shorten it. Digits are the
    // same in upper case, so the line holds for the password rows too.
    QCOMPARE(box->text(), value.toUpper());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Voice Mailbox Options"));
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), kTemplate);
    QVERIFY(!pf->exists("MBXVCTRS.CFG"));
}

// A stored greeting longer than the box is shown and saved whole while
// nobody changes it.
void tst_MailboxOptions::storedLongGreetingKept()
{
    // Both values are one character over their box's limit, 9 against 8 and 11 against 10. The
    // limit applies to what the user changes, so Save must neither refuse nor cut them.
    pf->write("JOHN/PROFILE.DAT", profileWith({{2, "GREETINGS"}, {1, "12345678901"}}));
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    frmVMBXOptions w;
    w.show();
    QCOMPARE(w.txtGreeting->text(), QStringLiteral("GREETINGS"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!w.isVisible());
    QVERIFY(pf->read("JOHN/PROFILE.DAT").startsWith("12345678901,GREETINGS,"));
}

void tst_MailboxOptions::forwardingButtons()
{
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    QStringList reached;
    // Constructed before the openers are registered, because the first one compares its parent
    // with this window.
    frmVMBXOptions w;
    // The forwarding windows change gMailboxProfile on their Save; the
    // status words follow.
    RegisterWindowOpener("frmLocalPaging", [&](QWidget *parent) {
        QCOMPARE(parent, &w);
        // The wait cursor has to be on while the opener runs; the end of the test checks that the
        // arrow is back.
        QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
        reached << "paging";
        gMailboxProfile.item(21) = "2";
    });
    RegisterWindowOpener("frmCallForwarding", [&](QWidget *) {
        reached << "calls";
        gMailboxProfile.item(24) = "2";
    });
    BoxRecorder boxes;
    w.show();
    QTest::mouseClick(w.cmdLocalPaging, Qt::LeftButton);
    QCOMPARE(w.lblPageOnOff->text(), QStringLiteral("ON"));
    QCOMPARE(w.lblCallForwardOnOff->text(), QStringLiteral("OFF"));
    // This button opens frmCallForwarding and cmdCallForwarding opens the message and fax window,
    // the reverse of their member names. The accessible names checked at the end follow what each
    // button opens.
    QTest::mouseClick(w.cmdMsgFaxForward, Qt::LeftButton);
    QCOMPARE(w.lblCallForwardOnOff->text(), QStringLiteral("ON"));
    QCOMPARE(reached, QStringList({"paging", "calls"}));
    QCOMPARE(boxes.count(), 0);
    // No opener stands behind this window, since init registered an empty one, so the click ends
    // in the not-available box.
    QTest::mouseClick(w.cmdCallForwarding, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, kNotAvailableTitle);
    QVERIFY(boxes.last().text.startsWith("Message - Fax Forwarding "));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.cmdMsgFaxForward->accessibleName(), QStringLiteral("Call Forwarding"));
    QCOMPARE(w.cmdCallForwarding->accessibleName(), QStringLiteral("Message - Fax Forwarding"));
}

void tst_MailboxOptions::openedFromNodeEditorKeys()
{
    // The node editor's mailbox keys open the window through this opener.
    pf->write("SALES/PROFILE.DAT", kTemplate);
    ModalDriver modal;
    QString title;
    modal.then([&](QDialog &d) { title = d.windowTitle(); });
    // The mailbox comes in as an argument and this test does not set gCurrentMailbox, so the title
    // proves that the opener passes the name on.
    OpenVoiceMailboxOptions(nullptr, "SALES");
    QCOMPARE(modal.opened, QStringList {"frmVMBXOptions"});
    QCOMPARE(title, QStringLiteral("Voice Mailbox Options - SALES"));
}

void tst_MailboxOptions::missingProfileSaysSo()
{
    // A message-group entry's folder is no voice mailbox.
    pf->write("GROUP1/MPROFILE.DAT", kTemplate);
    BoxRecorder boxes;
    ModalDriver modal;
    // The folder exists but holds MPROFILE.DAT only. The opener has to notice this before any
    // window appears, and the other file must stay as it is.
    OpenVoiceMailboxOptions(nullptr, "GROUP1");
    QVERIFY(modal.opened.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("The mailbox GROUP1 has no PROFILE.DAT."));
    QCOMPARE(pf->read("GROUP1/MPROFILE.DAT"), kTemplate);
}

QTEST_MAIN(tst_MailboxOptions)
#include "tst_mailboxoptions.moc"
