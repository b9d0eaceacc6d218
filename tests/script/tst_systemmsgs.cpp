// System Messages as the owner uses it: the list per extension, comments
// saved on moving on and on leaving, adding a message recorded through the
// engine, deleting, and the roads to the language extensions.
#include "boxes.h"
#include "enginefolder.h"
#include "programfolder.h"
#include "widgets.h"

#include "console/core/frmmainscreen.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/script/frmsystemmsgs.h"
#include "console/script/messagecomment.h"
#include "console/script/scriptwindows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// init() lays out a new folder before each test, but the window is built only when a test calls
// open(). That lets a test change files or settings first, so that the window finds them when it
// is made.
class TestSystemMsgs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> pf;
    // Declared after the folder, so it is destroyed before it: the window must not outlive the
    // files it lists and saves to.
    std::unique_ptr<frmSystemMsgs> w;

    // A second call would replace the window, and the old one would be destroyed without going
    // through Exit.
    void open()
    {
        w = std::make_unique<frmSystemMsgs>();
        w->show();
    }
    QStringList lines() const { return listLines(w->lstMessages); }
    // Making the item current is what moves the window on, so this call may save the comment of
    // the entry being left. A failed check in here returns from select() alone; the calling test
    // runs on.
    void select(const QString &name)
    {
        const QList<QListWidgetItem *> found = w->lstMessages->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        w->lstMessages->setCurrentItem(found.first());
    }
    // Types into the pane as a user does: focus, select all, type.
    void type(QPlainTextEdit *pane, const QString &text)
    {
        // The text goes in as key presses, not through setPlainText(), so the window sees an edit
        // as it would from a user.
        pane->setFocus();
        pane->selectAll();
        // Typing an empty string presses no key and would leave the selected text standing, so
        // Delete removes it.
        if (text.isEmpty())
            QTest::keyClick(pane, Qt::Key_Delete);
        for (const QString &line : text.split('\n')) {
            if (line != text.split('\n').first())
                QTest::keyClick(pane, Qt::Key_Return);
            QTest::keyClicks(pane, line);
        }
    }
    QString pane() const { return w->txtComments->toPlainText(); }

private slots:
    // HELLO has two variants, .MSG and .ENG, that share the comment HELLO._TX, and a key map
    // HELLO.DAT that is no message. BYE has no comment. The tests on deleting and on languages
    // depend on this set.
    void init()
    {
        pf = std::make_unique<ProgramFolder>();
        // The configuration and the selected extension are globals, so what a test before put into
        // items 3 or 18 is cleared here.
        gVoiceConfig = VoiceConfig();
        gVoiceConfig.item(19) = "MSG";
        gSelectedExtension = "MSG";
        pf->write("HELLO.MSG", "hello");
        pf->write("BYE.MSG", "bye");
        pf->write("HELLO.ENG", "hello in english");
        pf->write("HELLO.DAT", "1,,0\r\n");
        pf->write("_MSGTXT/HELLO._TX", "Greets\r\nevery caller");
    }
    // QtTest runs this after a failed test too. The window goes first, while its folder still
    // exists.
    void cleanup()
    {
        w.reset();
        pf.reset();
    }

    void listedWithComments();
    void commentSavedOnMovingOn();
    void emptiedCommentSavedEmpty();
    void commentSavedOnLeaving_data();
    void commentSavedOnLeaving();
    void commentThatCannotBeSaved();
    void languageExtensionListed();
    void extensionRoads();
    void deleteKeepsSharedComment();
    void deleteRefusedOrDeclined();
    void deleteTheOnlyMessage();
    void addRefusals();
    void addWithoutRecordingAddsNothing();
    void addRecordedThroughEngine();
    void playRecordGetsTheMessage();
    void mainWindowOpensIt();
};

// HELLO is written first but BYE is listed first, so the list is sorted. Row 0 is current from the
// start, which is why the pane is empty: BYE has no comment.
void TestSystemMsgs::listedWithComments()
{
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("System Messages"));
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG"}));
    QCOMPARE(w->lstMessages->currentRow(), 0);
    QCOMPARE(pane(), QString());
    QCOMPARE(w->commentFile(), QStringLiteral("BYE._TX"));
    // Filling the pane from a file must not count as an edit. Otherwise merely looking through the
    // list would write comment files.
    QCOMPARE(gCommentsDirty, 0);
    select("HELLO.MSG");
    QCOMPARE(pane(), QStringLiteral("Greets\nevery caller"));
    QCOMPARE(gCommentsDirty, 0);
    select("BYE.MSG");
    w->cmdExit->click();
    // Looking at an entry writes nothing.
    QVERIFY(!pf->exists("_MSGTXT/BYE._TX"));
    QCOMPARE(pf->read("_MSGTXT/HELLO._TX"), QByteArray("Greets\r\nevery caller"));
}

// The comment goes to the entry being left, not to the one moved to. Line ends are turned both
// ways: "\n" in the pane is "\r\n" in the file, and reading it back gives "\n" again.
void TestSystemMsgs::commentSavedOnMovingOn()
{
    open();
    select("HELLO.MSG");
    type(w->txtComments, "Plays first\nthen the menu");
    QCOMPARE(gCommentsDirty, 1);
    select("BYE.MSG");
    QCOMPARE(pf->read("_MSGTXT/HELLO._TX"), QByteArray("Plays first\r\nthen the menu"));
    QCOMPARE(pane(), QString());
    select("HELLO.MSG");
    QCOMPARE(pane(), QStringLiteral("Plays first\nthen the menu"));
    // Loading the saved text leaves the flag clear, so it marks edits made since the entry was
    // shown.
    QCOMPARE(gCommentsDirty, 0);
}

// Typing "x" and removing it leaves the pane as it began, but the edit still counts and an empty
// file is written. In listedWithComments() the untouched pane writes none.
void TestSystemMsgs::emptiedCommentSavedEmpty()
{
    open();
    type(w->txtComments, "x");
    type(w->txtComments, "");
    select("HELLO.MSG");
    QVERIFY(pf->exists("_MSGTXT/BYE._TX"));
    QCOMPARE(pf->read("_MSGTXT/BYE._TX"), QByteArray());
}

void TestSystemMsgs::commentSavedOnLeaving_data()
{
    QTest::addColumn<int>("way"); // 0 Exit, 1 close box, 2 Escape
    QTest::newRow("Exit") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void TestSystemMsgs::commentSavedOnLeaving()
{
    // The three ways out must save alike. Escape is sent to the list and not to the window, so it
    // has to work from the control that has the focus.
    QFETCH(int, way);
    // Without _MSGTXT the folder is made for the comment.
    QDir(pf->file("_MSGTXT")).removeRecursively();
    open();
    type(w->txtComments, "Bye for now");
    if (way == 0)
        w->cmdExit->click();
    else if (way == 1)
        w->close();
    else
        QTest::keyClick(w->lstMessages, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->read("_MSGTXT/BYE._TX"), QByteArray("Bye for now"));
}

// A plain file named _MSGTXT keeps the folder from being made, so saving fails until that file is
// removed. The edit must survive both failed tries, the move to HELLO and the Exit.
void TestSystemMsgs::commentThatCannotBeSaved()
{
    open();
    type(w->txtComments, "Bye for now");
    // The comment folder is gone and a file stands in its place.
    QDir(pf->file("_MSGTXT")).removeRecursively();
    pf->write("_MSGTXT", "not a folder");
    BoxRecorder boxes;
    select("HELLO.MSG");
    // One box, although the selection is put back to BYE: returning to the entry must not start
    // another save.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Comment"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The comment could not be saved in _MSGTXT/BYE._TX."));
    // The typed text stays with its entry.
    QCOMPARE(w->lstMessages->currentItem()->text(), QStringLiteral("BYE.MSG"));
    QCOMPARE(pane(), QStringLiteral("Bye for now"));
    w->cmdExit->click();
    QCOMPARE(boxes.count(), 2);
    // A failed save also stops Exit, so the window stays open with the typed text.
    QVERIFY(w->isVisible());
    // Once the folder is back, leaving saves it.
    QFile::remove(pf->file("_MSGTXT"));
    // The third try makes the folder itself and saves, which shows that the edit was still marked
    // as unsaved.
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->read("_MSGTXT/BYE._TX"), QByteArray("Bye for now"));
}

void TestSystemMsgs::languageExtensionListed()
{
    gVoiceConfig.item(18) = "LANG";
    pf->write("LANG.DAT",
              ",,0\r\n4,ENG\r\n4,SPA\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n"
              "1,\r\n1,\r\n1,\r\n");
    open();
    ModalDriver modal;
    // Set up before the click, because the click does not return until the modal window it opens
    // has been closed.
    modal.then([](QDialog &d) { d.findChild<QPushButton *>("cmdExtension0")->click(); });
    w->cmdExtensions->click();
    QCOMPARE(modal.opened, QStringList {"frmMessageExtension"});
    QCOMPARE(gSelectedExtension, QStringLiteral("ENG"));
    QCOMPARE(lines(), QStringList {"HELLO.ENG"});
    QCOMPARE(pane(), QStringLiteral("Greets\nevery caller"));
    // Cancel keeps the list and the extension.
    modal.then([](QDialog &d) { d.reject(); });
    w->cmdExtensions->click();
    QCOMPARE(gSelectedExtension, QStringLiteral("ENG"));
    QCOMPARE(lines(), QStringList {"HELLO.ENG"});
    // The cursor must be back to the arrow even when the extension window was cancelled.
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

// Three states are tried in turn: no multilingual name at all gives a plain message, a name
// without its menu file gives a question, and Yes to that question opens the set-up window.
void TestSystemMsgs::extensionRoads()
{
    open();
    BoxRecorder boxes;
    ModalDriver modal;
    w->cmdExtensions->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Multilingual Extensions"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("A Multilingual Filename must be entered in 'Setup' to continue."));
    QVERIFY(modal.opened.isEmpty());

    // The name kept in ML.CFG while multilingual messages are off; no menu
    // file yet.
    pf->write("ML.CFG", "[CALLORA]\r\nMULTILINGUAL=LANG\r\n");
    // The answer has to be in place before the click, as the box is answered while the click is
    // still being handled.
    boxes.answer(plat::MsgNo);
    w->cmdExtensions->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
             QStringLiteral("Multilingual Extensions must be set up to "
                            "continue.  Do you want to configure the "
                            "extensions now?"));
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::YesNo);
    QCOMPARE(boxes.last().icon, plat::MsgIcon::Exclamation);
    QVERIFY(modal.opened.isEmpty());
    boxes.answer(plat::MsgYes);
    modal.then([](QDialog &d) { d.reject(); });
    w->cmdExtensions->click();
    QCOMPARE(modal.opened, QStringList {"frmMsgExts"});
    // Cancelling the set-up leaves the window on the MSG list it showed before.
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG"}));
}

// A comment lives as long as some message variant of its name does. Deleting HELLO.MSG leaves it
// for HELLO.ENG, and deleting HELLO.ENG then removes it.
void TestSystemMsgs::deleteKeepsSharedComment()
{
    open();
    select("HELLO.MSG");
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelMsg->click();
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting System Message"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("Deleting the Message \"HELLO.MSG\".\nAre you sure?"));
    QCOMPARE(boxes.last().icon, plat::MsgIcon::Question);
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::YesNo);
    QVERIFY(!pf->exists("HELLO.MSG"));
    // HELLO.ENG still uses the comment; the node's key map is no variant.
    QVERIFY(pf->exists("_MSGTXT/HELLO._TX"));
    QVERIFY(pf->exists("HELLO.DAT"));
    QCOMPARE(lines(), QStringList {"BYE.MSG"});
    // The selection moves on to the entry that is left, and the comment file's name has to follow
    // it, or a later edit would be saved under the deleted name.
    QCOMPARE(w->lstMessages->currentRow(), 0);
    QCOMPARE(w->commentFile(), QStringLiteral("BYE._TX"));

    // With the last variant gone the comment goes too.
    gVoiceConfig.item(18) = "LANG";
    pf->write("LANG.DAT", ",,0\r\n4,ENG\r\n");
    w->listMessages("ENG");
    QCOMPARE(pane(), QStringLiteral("Greets\nevery caller"));
    // The edit is still unsaved when the message is deleted. It has to be dropped with the
    // message: neither the delete nor the Exit that follows may write HELLO._TX again.
    type(w->txtComments, "edited, then deleted");
    boxes.answer(plat::MsgYes);
    w->cmdDelMsg->click();
    QVERIFY(!pf->exists("HELLO.ENG"));
    QVERIFY(!pf->exists("_MSGTXT/HELLO._TX"));
    QVERIFY(lines().isEmpty());
    QCOMPARE(pane(), QString());
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QVERIFY(!pf->exists("_MSGTXT/HELLO._TX"));
}

void TestSystemMsgs::deleteRefusedOrDeclined()
{
    open();
    BoxRecorder boxes;
    boxes.answer(plat::MsgNo);
    w->cmdDelMsg->click();
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG"}));
    QVERIFY(pf->exists("BYE.MSG"));
    // No file in the folder ends in .WAV, so the list is empty. Delete then tells the user so with
    // an Ok box instead of asking for confirmation.
    w->listMessages("WAV");
    w->cmdDelMsg->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Delete Message"));
    QCOMPARE(boxes.last().text, QStringLiteral("There are no messages to delete."));
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
}

void TestSystemMsgs::deleteTheOnlyMessage()
{
    // Removed before open(), so BYE is alone in the list and deleting it leaves no entry to move
    // to.
    QFile::remove(pf->file("HELLO.MSG"));
    pf->write("_MSGTXT/BYE._TX", "Said at the end");
    open();
    QCOMPARE(pane(), QStringLiteral("Said at the end"));
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelMsg->click();
    QVERIFY(lines().isEmpty());
    QCOMPARE(pane(), QString());
    QVERIFY(!pf->exists("BYE.MSG"));
    QVERIFY(!pf->exists("_MSGTXT/BYE._TX"));
    // Closing with an empty list must not save a comment for the entry that is gone.
    w->close();
    QVERIFY(!pf->exists("_MSGTXT/BYE._TX"));
}

void TestSystemMsgs::addRefusals()
{
    open();
    BoxRecorder boxes;
    ModalDriver modal;
    // This runs inside the click on cmdNewMsg below, while the Add window is up. Each of the three
    // refusals shows one box and keeps the window open, so the list is unchanged when Cancel ends
    // it.
    modal.then([&](QDialog &d) {
        auto &add = static_cast<frmAddSysMsg &>(d);
        QCOMPARE(add.windowTitle(), QStringLiteral("Add Message"));
        add.cmdAdd->click();
        QCOMPARE(boxes.last().title, QStringLiteral("New System Message"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("A filename for the new message must be entered."));
        // Typed in lower case, refused as it exists (in any case).
        QTest::keyClicks(add.txtMsgToAdd, "hello");
        // The typed name is put in capitals and given the selected extension before the check, so
        // "hello" meets HELLO.MSG. The field is emptied afterwards, which lets the next name be
        // typed without clearing it.
        add.cmdAdd->click();
        QCOMPARE(boxes.last().text, QStringLiteral("The message HELLO.MSG already exists."));
        QCOMPARE(add.txtMsgToAdd->text(), QString());
        QVERIFY(add.isVisible());
        // The name rule holds at Add too.
        QTest::keyClicks(add.txtMsgToAdd, "A/B");
        add.cmdAdd->click();
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QVERIFY(add.isVisible());
        add.cmdCancel->click();
    });
    w->cmdNewMsg->click();
    QCOMPARE(modal.opened, QStringList {"frmAddSysMsg"});
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG"}));
}

// Add leads on to the Play/Record window, and what counts is whether a message file exists when
// that closes. None was recorded here, so neither the list nor the comment folder gains an entry.
void TestSystemMsgs::addWithoutRecordingAddsNothing()
{
    open();
    ModalDriver modal;
    modal.then([](QDialog &d) {
        auto &add = static_cast<frmAddSysMsg &>(d);
        QTest::keyClicks(add.txtMsgToAdd, "WELCOME");
        QTest::keyClicks(add.txtComments, "never recorded");
        add.cmdAdd->click();
    });
    modal.then([](QDialog &d) {
        // The folder and file name reach the Play/Record window through these globals, so they
        // must be set by the time it opens.
        QCOMPARE(gMessageFolder, gProgramDir);
        QCOMPARE(gMessageFileName, QStringLiteral("WELCOME.MSG"));
        d.reject();
    });
    w->cmdNewMsg->click();
    QCOMPARE(modal.opened, QStringList({"frmAddSysMsg", "frmPlayRecord"}));
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG"}));
    w->cmdExit->click();
    QVERIFY(!pf->exists("_MSGTXT/WELCOME._TX"));
}

void TestSystemMsgs::addRecordedThroughEngine()
{
    pf->write("COM.DAT", "1,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n");
    pointEngineAt(*pf);
    QVERIFY(installEngineIn(*pf, "KALMWENG.EXE", "recordtime 300\n"));
    resetEngineConversation();
    SetEngineStartWait(5000);
    gVoiceConfig.item(3) = "1";
    open();
    BoxRecorder boxes;
    ModalDriver modal;
    modal.then([](QDialog &d) {
        auto &add = static_cast<frmAddSysMsg &>(d);
        QTest::keyClicks(add.txtMsgToAdd, "welcome");
        QTest::keyClicks(add.txtComments, "Opening hours");
        add.cmdAdd->click();
    });
    // The steps are used in the order they were queued: the first drives the Add window, this one
    // the Play/Record window that follows.
    modal.then([](QDialog &d) { recordThroughWindow(d); });
    w->cmdNewMsg->click();
    QCOMPARE(modal.opened, QStringList({"frmAddSysMsg", "frmPlayRecord"}));
    QVERIFY(pf->exists("WELCOME.MSG"));
    QVERIFY(engineLogIn(*pf).contains("WROTE " + pf->file("WELCOME.MSG")));
    // The new message takes its sorted place and becomes the current entry.
    QCOMPARE(lines(), QStringList({"BYE.MSG", "HELLO.MSG", "WELCOME.MSG"}));
    QCOMPARE(w->lstMessages->currentItem()->text(), QStringLiteral("WELCOME.MSG"));
    QCOMPARE(pane(), QStringLiteral("Opening hours"));
    // The comment typed in the Add window is shown but not yet on disk. It counts as an edit, so
    // moving to BYE saves it like any other.
    QCOMPARE(gCommentsDirty, 1);
    select("BYE.MSG");
    QCOMPARE(pf->read("_MSGTXT/WELCOME._TX"), QByteArray("Opening hours"));
    // Ended here, while the program folder the engine was started for still exists; cleanup()
    // removes it next.
    endEngines();
}

void TestSystemMsgs::playRecordGetsTheMessage()
{
    open();
    select("HELLO.MSG");
    ModalDriver modal;
    QString folder, file;
    // Starts as the arrow, so the check for the wait cursor passes only if the step below really
    // ran and saw it.
    Qt::CursorShape during = Qt::ArrowCursor;
    // Set against what is expected: the Extensions button must be enabled all the same, so opening
    // the window from here may not keep an old value of this flag.
    gNoExtensionsButton = 1;
    modal.then([&](QDialog &d) {
        // Copied while the window is up, since that is when the values have to be right.
        folder = gMessageFolder;
        file = gMessageFileName;
        during = w->cursor().shape();
        QVERIFY(d.findChild<QToolButton *>("cmdExtensions")->isEnabled());
        d.reject();
    });
    w->cmdPlayRecord->click();
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QCOMPARE(folder, gProgramDir);
    QCOMPARE(file, QStringLiteral("HELLO.MSG"));
    QCOMPARE(during, Qt::WaitCursor);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    // With an empty list there is nothing to play.
    w->listMessages("WAV");
    w->cmdPlayRecord->click();
    // Still 1, so the second click opened no window for the empty list.
    QCOMPARE(modal.opened.size(), 1);
}

void TestSystemMsgs::mainWindowOpensIt()
{
    RegisterScriptWindows();
    frmMainScreen main;
    ModalDriver modal;
    QStringList shown;
    // One step for each of the two openings below, first by the toolbar button and then by the
    // menu entry.
    for (int i = 0; i < 2; ++i) {
        modal.then([&shown](QDialog &d) {
            shown << listLines(d.findChild<QListWidget *>("lstMessages")).join('|');
            d.findChild<QToolButton *>("cmdExit")->click();
        });
    }
    // A language left over from earlier use. Opening from the main window must go back to the
    // extension in the configuration, MSG from item 19, and so list the .MSG files.
    gSelectedExtension = "ENG";
    main.toolbarButton(5)->click();
    QCOMPARE(gSelectedExtension, QStringLiteral("MSG"));
    main.findChild<QAction *>("mnuSystemMessages")->trigger();
    QCOMPARE(modal.opened, QStringList({"frmSystemMsgs", "frmSystemMsgs"}));
    // QStringList(2, text) is a list holding the text twice, once for each opening.
    QCOMPARE(shown, QStringList(2, "BYE.MSG|HELLO.MSG"));
}

QTEST_MAIN(TestSystemMsgs)
#include "tst_systemmsgs.moc"
