// The node editor walked as the owner walks a script: the path, keys set
// and saved, children entered and left, password-play nodes, the name rule.
#include "nodeeditorfixture.h"
#include "writefaults.h"

#include "console/core/openers.h"
#include "console/script/frmpassword.h"
#include "console/script/functioncode.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>

// Drives frmPlayMsgs through an EditorFixture, which supplies a seeded program folder, a driver
// for modal windows and a recorder for message boxes. A test opens a node, sets a key's function
// and name, clicks the key to go down a level, and leaves with Back, Cancel, Escape or the close
// box. Progress is read from the shared path globals, the caption, the script index and the key
// map files. A click on a key saves the node before it acts, Back and Exit save too, while Cancel,
// Escape and the close box do not. Callbacks for modal windows are queued before the click that
// opens them.
class TestNodeEditor : public QObject
{
    Q_OBJECT

private slots:
    // Registration is needed once, before OpenWindow() is asked for a window by name.
    void initTestCase()
    {
        RegisterScriptWindows();
        RegisterFileChooser();
    }

    // Tests the path stack without a window. A name pushes, an empty string pops, and both return
    // the node that is current afterwards.
    void pushOrPopNode()
    {
        SeedNodePath("ROOT");
        QCOMPARE(gNodeDepth, 1);
        QCOMPARE(gNodeLevel, 1);
        QCOMPARE(gCurrentNode, QStringLiteral("ROOT"));
        QCOMPARE(gNodePath.size(), 5);
        // Entries are counted from 1 here, while the array itself starts at 0: NodePathEntry(1) is
        // gNodePath[0].
        QCOMPARE(NodePathEntry(1), QStringLiteral("ROOT"));
        QCOMPARE(PushOrPopNode("A"), QStringLiteral("A"));
        QCOMPARE(PushOrPopNode("B*"), QStringLiteral("B*"));
        QCOMPARE(PushOrPopNode("C"), QStringLiteral("C"));
        // Depth is 4 at this point and the array still has its first five places. The next push
        // doubles it to 10, although the fifth name would just fit.
        QCOMPARE(gNodePath.size(), 5);
        // The fifth level grows the array by five, keeping its entries.
        QCOMPARE(PushOrPopNode("D"), QStringLiteral("D"));
        QCOMPARE(gNodeDepth, 5);
        QCOMPARE(gNodePath.size(), 10);
        QCOMPARE(gNodePath.mid(0, 5), QStringList({"ROOT", "A", "B*", "C", "D"}));
        // Popping D returns C, the node beneath it, not the one removed. Two pops leave depth 3,
        // and the three in the loop bring it to 0.
        QCOMPARE(PushOrPopNode(""), QStringLiteral("C"));
        QCOMPARE(PushOrPopNode(""), QStringLiteral("B*"));
        for (int i = 0; i < 3; ++i)
            PushOrPopNode("");
        QCOMPARE(gNodeDepth, 0);
        // A pop on an empty path returns an empty name and leaves the depth at 0.
        QCOMPARE(PushOrPopNode(""), QString());
        QCOMPARE(gNodeDepth, 0); // never below 0
    }

    // "Edit Current Script" through the registry, as the main window opens it.
    void editCurrentScriptOpensRoot()
    {
        EditorFixture f;
        const QByteArray before = f.pf.read("MAINMENU.DAT");
        gSystemGreeting = "MAINMENU";
        // Opening the root must start a new path, so a depth left at 7 has to become 1.
        gNodeDepth = 7; // whatever an earlier use left
        // With the index emptied first, the names found after Exit can only come from a rebuild.
        ClearFunctionNames();
        // The checks run inside the callback because OpenWindow() returns only once the editor is
        // closed. The Exit click at the end is what lets it return.
        f.modal.then([&](QDialog &d) {
            auto &w = static_cast<frmPlayMsgs &>(d);
            QCOMPARE(d.objectName(), QStringLiteral("frmPlayMsgs"));
            QCOMPARE(d.windowTitle(), QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level 1"));
            QCOMPARE(gNodeDepth, 1);
            QCOMPARE(gNodeLevel, 1);
            QCOMPARE(gNodePath.size(), 5);
            QCOMPARE(gCurrentNode, QStringLiteral("MAINMENU"));
            // The same button reads Exit at the root and Back on deeper levels; only the
            // accessible name tells which.
            QCOMPARE(w.cmdSave->accessibleName(), QStringLiteral("Exit"));
            QVERIFY(!w.cmdPassword->isVisible());
            const QStringList labels {
                "VOICE MAILBOX", "PLAY MESSAGE",   "FAX ON DEMAND", "PASSWORD-PLAY", "NOT USED",
                "NOT USED",      "NOT USED",       "NOT USED",      "NOT USED",      "NOT USED",
                "NOT USED",      "REPLAY MESSAGE", "HANG UP"};
            for (int i = 0; i < 13; ++i)
                QCOMPARE(w.lblFunction(i)->text(), labels[i]);
            QCOMPARE(w.txtFilename(0)->text(), QStringLiteral("SALES"));
            QCOMPARE(w.txtFilename(5)->text(), QString()); // "--------" shows empty
            QCOMPARE(w.txtFilename(12)->text(), QStringLiteral("GOODBYE"));
            w.cmdSave->click(); // Exit
            QVERIFY(!d.isVisible());
        });
        QVERIFY(OpenWindow("frmPlayMsgs", nullptr, "Edit Current Script"));
        QCOMPARE(f.modal.opened, QStringList({"frmPlayMsgs"}));
        QCOMPARE(f.boxes.count(), 0);
        // Exit saved the node unchanged and rebuilt the index.
        QCOMPARE(f.pf.read("MAINMENU.DAT"), before);
        QVERIFY(gScriptMailboxes.contains("SALES"));
        QVERIFY(gScriptPasswordPlays.contains("PRIVATE"));
    }

    // Greetings that cannot name a script: an empty one, a system file's name, one with a path
    // separator and one ending in the password mark. The empty one has a box of its own; the
    // others share the "Bad Filename" title.
    void editCurrentScriptRefusesGreeting_data()
    {
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "" << kEditScriptTitle << kNoGreetingText;
        QTest::newRow("reserved") << "COM"
                                  << "Bad Filename"
                                  << "The name COM belongs to a system file (COM.DAT).  Please "
                                     "choose another name.";
        QTest::newRow("a path") << "A/B"
                                << "Bad Filename"
                                << "Invalid character,  '/' , in filename.";
        QTest::newRow("marked") << "ROOT*"
                                << "Bad Filename"
                                << "Invalid character,  '*' , in filename.";
    }
    void editCurrentScriptRefusesGreeting()
    {
        QFETCH(QString, greeting);
        QFETCH(QString, title);
        QFETCH(QString, text);
        EditorFixture f;
        gSystemGreeting = greeting;
        OpenWindow("frmPlayMsgs", nullptr, "Edit Current Script");
        // The refusal comes before the dialog is made, so the driver sees no window and needs no
        // callback.
        QVERIFY(f.modal.opened.isEmpty());
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, title);
        QCOMPARE(f.boxes.last().text, text);
        // Refusing COM must not create its file either.
        QVERIFY(!f.pf.exists("COM.DAT"));
    }

    // A new child entered through a PLAY MESSAGE key, set up and left with
    // Back: both key maps are written byte for byte, the child names its
    // parent and the index follows every save.
    void enterChildSetKeysAndBack()
    {
        EditorFixture f;
        f.open();
        ClearFunctionNames();
        f.choose(4, FunctionCode::PlayMessage);
        QCOMPARE(f.label(4), QStringLiteral("PLAY MESSAGE"));
        QVERIFY(f.boxHasFocus(4));
        QVERIFY(!f.pf.exists("MAINMENU.DAT.new")); // choosing writes nothing
        f.type(4, "child");
        // One click does two things in order: it saves MAINMENU with the new name in upper case,
        // then enters CHILD.
        f.clickKey(4);
        QCOMPARE(f.boxes.count(), 0);
        // Only the fifth entry differs from the seeded node, now 3 with CHILD. The other twelve
        // must be written back as they were.
        QCOMPARE(f.pf.read("MAINMENU.DAT"),
                 nodeBytes("", "",
                           {{4, "SALES"},
                            {3, "PRODUCTS"},
                            {11, "CATALOG"},
                            {6, "PRIVATE"},
                            {3, "CHILD"},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {7, "MAINMENU"},
                            {2, "GOODBYE"}}));
        QVERIFY(gScriptPlayMessages.contains("CHILD")); // rebuilt after the save
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  CHILD      Level 2"));
        QCOMPARE(gNodeDepth, 2);
        QCOMPARE(gNodeLevel, 2);
        QCOMPARE(gCurrentNode, QStringLiteral("CHILD"));
        QCOMPARE(f.w->cmdSave->accessibleName(), QStringLiteral("Back"));
        // CHILD has no key map yet, so the editor starts it empty instead of showing the parent's
        // keys.
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(f.label(i), QStringLiteral("NOT USED"));
            QCOMPARE(f.box(i), QString());
        }
        // Entering a child creates no file; that is left to the first save.
        QVERIFY(!f.pf.exists("CHILD.DAT"));

        f.choose(0, FunctionCode::HangUp);
        f.type(0, "bye");
        // The chooser's code for this function is not the one stored. The label is the chooser's,
        // but the key map below holds 9, so the editor has to translate on the way in and, when
        // CHILD is entered again, on the way out.
        f.choose(12, FunctionCode::ChooserReceiveFaxInMbx);
        QCOMPARE(f.label(12), QStringLiteral("RECEIVE FAX IN MBX"));
        f.type(12, "faxbox");
        // HANG UP without a name is written as "2," with nothing after the comma, while an unused
        // key gets "1,--------". The two kinds of empty must stay apart in the file.
        f.choose(11, FunctionCode::HangUp); // no message: "2,"
        f.w->cmdSave->click(); // Back
        QCOMPARE(f.boxes.count(), 0);
        // The first line holds the parent's name and the password, which is empty here. Thirteen
        // lines follow in key index order, each a code and a name.
        QCOMPARE(f.pf.read("CHILD.DAT"),
                 QByteArray("MAINMENU,,0\r\n"
                            "2,BYE\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "1,--------\r\n"
                            "2,\r\n"
                            "9,FAXBOX\r\n"));
        QVERIFY(gScriptFaxMailboxes.contains("FAXBOX"));
        QVERIFY(gScriptHangUpMessages.contains("BYE"));
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level 1"));
        QCOMPARE(gNodeDepth, 1);
        QCOMPARE(gNodeLevel, 1);
        // Back reloads the parent from its key map, so the name typed before entering must be
        // there again.
        QCOMPARE(f.box(4), QStringLiteral("CHILD"));
        QCOMPARE(f.w->cmdSave->accessibleName(), QStringLiteral("Exit"));

        // Entering it again shows what was saved.
        f.clickKey(4);
        QCOMPARE(f.label(12), QStringLiteral("RECEIVE FAX IN MBX"));
        QCOMPARE(f.box(0), QStringLiteral("BYE"));
    }

    // A child that was entered and changed but never saved must leave no trace on disk, although
    // its parent already names it.
    void cancelFreshChildLeavesNoFile()
    {
        EditorFixture f;
        f.open();
        f.choose(5, FunctionCode::PlayMessage);
        f.type(5, "NEWONE");
        f.clickKey(5);
        QCOMPARE(gNodeDepth, 2);
        f.choose(0, FunctionCode::HangUp);
        f.type(0, "X");
        // Cleared after the child was entered, so the name found later proves that Cancel itself
        // rebuilds the index. NEWONE is in it because the click on the key had saved it in
        // MAINMENU.
        ClearFunctionNames();
        f.w->cmdCancel->click();
        QVERIFY(!f.pf.exists("NEWONE.DAT"));
        QCOMPARE(gNodeDepth, 1);
        QCOMPARE(gNodeLevel, 1);
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level 1"));
        QVERIFY(gScriptPlayMessages.contains("NEWONE")); // the index is rebuilt
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.boxes.count(), 0);
    }

    // Cancel below the root steps up one level, at the root it closes the editor. In both places
    // the cleared first key must not reach the file.
    void cancelDropsChanges()
    {
        EditorFixture f;
        f.open();
        const QByteArray products = f.pf.read("PRODUCTS.DAT");
        f.clickKey(1); // PRODUCTS
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  PRODUCTS      Level 2"));
        f.choose(0, FunctionCode::NotUsed);
        QCOMPARE(f.box(0), QString()); // NOT USED empties the box
        f.w->cmdCancel->click();
        QCOMPARE(f.pf.read("PRODUCTS.DAT"), products);
        // Cancel at the root closes the editor and saves nothing.
        const QByteArray root = f.pf.read("MAINMENU.DAT");
        f.choose(0, FunctionCode::NotUsed);
        f.w->cmdCancel->click();
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.w->result(), int(QDialog::Rejected));
        QCOMPARE(f.pf.read("MAINMENU.DAT"), root);
    }

    // Unlike Cancel and Escape, the close box does not climb one level. It closes the whole editor
    // from level 2 and drops the pending change.
    void closeBoxLeavesAtAnyDepth()
    {
        EditorFixture f;
        f.open();
        f.clickKey(1); // PRODUCTS
        const QByteArray products = f.pf.read("PRODUCTS.DAT");
        f.choose(0, FunctionCode::NotUsed);
        f.w->close();
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.pf.read("PRODUCTS.DAT"), products);
    }

    // A child saved from a second parent names that parent from then on.
    void backNamesTheParent()
    {
        // The walk is MAINMENU, PRODUCTS, MAINMENU, PRODUCTS, so both nodes are saved more than
        // once. Leaving level 3 writes MAINMENU with PRODUCTS as its parent, in place of the empty
        // one from level 1; Back from level 4 writes PRODUCTS with MAINMENU.
        EditorFixture f;
        f.open();
        f.clickKey(1); // PRODUCTS, whose key 2 leads back to MAINMENU
        f.clickKey(1);
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level 3"));
        f.clickKey(1); // PRODUCTS again, one level deeper
        f.w->cmdSave->click();
        QVERIFY(f.pf.read("PRODUCTS.DAT").startsWith("MAINMENU,,0\r\n"));
        QVERIFY(f.pf.read("MAINMENU.DAT").startsWith("PRODUCTS,,0\r\n"));
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level 3"));
    }

    void deepPathGrows()
    {
        EditorFixture f;
        f.open();
        // Key 11 already carries the node's own name from REPLAY MESSAGE, and PLAY MESSAGE keeps
        // it. Each click therefore enters the same node one level deeper.
        f.choose(11, FunctionCode::PlayMessage); // "#" names MAINMENU itself
        for (int level = 2; level <= 6; ++level) {
            f.clickKey(11);
            QCOMPARE(f.caption(),
                     QStringLiteral("PLAY MESSAGE  -  MAINMENU      Level %1").arg(level));
            QCOMPARE(gNodeDepth, level);
        }
        // The fifth level took the array from 5 to 10 places, and the sixth fits without growing
        // it again.
        QCOMPARE(gNodePath.size(), 10);
        QCOMPARE(f.boxes.count(), 0);
    }

    // Follows a password-play node through its whole life: the extra button and wider panel, the
    // password window left in three ways, the save, and the return to a plain node.
    void passwordNode()
    {
        EditorFixture f;
        f.open();
        f.clickKey(3); // PASSWORD-PLAY PRIVATE
        QCOMPARE(f.caption(), QStringLiteral("PASSWORD / PLAY MESSAGE  -  PRIVATE      Level 2"));
        // The path entry carries a trailing "*" to mark the node as password-play. The mark
        // belongs to the path only; the caption above and the files checked below go without it.
        QCOMPARE(gCurrentNode, QStringLiteral("PRIVATE*"));
        QCOMPARE(gIsPasswordNode, 1);
        QVERIFY(f.w->cmdPassword->isVisible());
        QVERIFY(f.w->cmdPassword->isEnabled());
        // Positions are given as layout units divided by 15. The panel starts at 30 / 15 = 2 and
        // is 3165 / 15 = 211 pixels wide, room for four buttons 48 pixels apart: 8, 56, 104 and
        // 152.
        QCOMPARE(f.w->Panel3D1->geometry().x(), 30 / 15);
        QCOMPARE(f.w->Panel3D1->width(), 3165 / 15);
        QCOMPARE(f.w->cmdPassword->x(), 120 / 15);
        QCOMPARE(f.w->cmdPlayRec->x(), 840 / 15);
        QCOMPARE(f.w->cmdCancel->x(), 1560 / 15);
        QCOMPARE(f.w->cmdSave->x(), 2280 / 15);
        // This box is never shown. It carries the node's password between the key map, frmPassword
        // and the save.
        QVERIFY(!f.w->txtPassword->isVisible());
        QCOMPARE(f.w->txtPassword->text(), QStringLiteral("1234"));

        // Cancel in frmPassword copies nothing.
        f.modal.then([](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtPassword");
            box->clear();
            QTest::keyClicks(box, "55");
            d.findChild<QToolButton *>("cmdCancel")->click();
        });
        f.w->cmdPassword->click();
        QCOMPARE(f.w->txtPassword->text(), QStringLiteral("1234"));
        // So does its close box.
        f.modal.then([](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtPassword");
            QTest::keyClicks(box, "66");
            d.close();
        });
        f.w->cmdPassword->click();
        QCOMPARE(f.w->txtPassword->text(), QStringLiteral("1234"));

        f.modal.then([](QDialog &d) {
            QCOMPARE(d.objectName(), QStringLiteral("frmPassword"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Password"));
            auto *box = d.findChild<QLineEdit *>("txtPassword");
            QCOMPARE(box->text(), QStringLiteral("1234"));
            // The password opens masked, and the check box switches the echo mode both ways
            // without touching the text.
            QCOMPARE(box->echoMode(), QLineEdit::Password); // masked
            auto *show = d.findChild<QCheckBox *>("chkShowPassword");
            show->click();
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            show->click();
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            box->clear();
            // The letter and the blank are dropped as they are typed, so "98x7 " leaves 987.
            QTest::keyClicks(box, "98x7 ");
            QCOMPARE(box->text(), QStringLiteral("987")); // digits only
            d.findChild<QToolButton *>("cmdSave")->click();
        });
        f.w->cmdPassword->click();
        QCOMPARE(f.modal.opened.last(), QStringLiteral("frmPassword"));
        QCOMPARE(f.w->txtPassword->text(), QStringLiteral("987"));
        // Save in frmPassword changes only the editor's hidden box. The file still has 1234 until
        // the node itself is saved; the 16 bytes compared reach just past the header's last field
        // to the carriage return.
        QCOMPARE(f.pf.read("PRIVATE.DAT").left(16), QByteArray("MAINMENU,1234,0\r"));

        // The REPLAY MESSAGE target is the name without the mark.
        f.choose(11, FunctionCode::ReplayMessage);
        QCOMPARE(f.box(11), QStringLiteral("PRIVATE"));
        f.w->cmdSave->click();
        QCOMPARE(f.pf.read("PRIVATE.DAT"),
                 nodeBytes("MAINMENU", "987",
                           {{3, "FRESH"},
                            {14, "NEWS"},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {1, ""},
                            {7, "PRIVATE"}}));
        // A mark that slipped into a file would become part of a node name on the next load, so
        // both the child and its parent are searched for it.
        QVERIFY(!f.pf.read("PRIVATE.DAT").contains('*'));
        QVERIFY(!f.pf.read("MAINMENU.DAT").contains('*'));
        // Back has to undo what entering a password node set up: the flag, the extra button and
        // the panel's place, which returns to 420 / 15 = 28.
        QCOMPARE(gIsPasswordNode, 0);
        QVERIFY(!f.w->cmdPassword->isVisible());
        QVERIFY(!f.w->cmdPassword->isEnabled());
        QCOMPARE(f.w->Panel3D1->geometry().x(), 420 / 15);
        QCOMPARE(f.w->cmdPlayRec->x(), 120 / 15);
    }

    // Entered through PLAY MESSAGE the node shows no password button, yet
    // its password is written back unchanged.
    void passwordKeptThroughPlayMessage()
    {
        // The key's function decides how the node is shown, not the node's own file. Changing it
        // to PLAY MESSAGE keeps the name PRIVATE but enters the node without the mark, and the
        // 1234 read from its header must still be written back.
        EditorFixture f;
        f.open();
        f.choose(3, FunctionCode::PlayMessage);
        f.clickKey(3);
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  PRIVATE      Level 2"));
        QVERIFY(!f.w->cmdPassword->isVisible());
        f.w->cmdSave->click();
        QVERIFY(f.pf.read("PRIVATE.DAT").startsWith("MAINMENU,1234,0\r\n"));
    }

    // A node without a key map right after a password-play node.
    void freshNodeAfterPasswordNode()
    {
        EditorFixture f;
        f.open();
        f.clickKey(3); // PRIVATE*
        f.clickKey(0); // FRESH, no key map
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  FRESH      Level 3"));
        // FRESH has no header to read, so the editor must clear the password itself. Otherwise
        // PRIVATE's 1234 would stay in the hidden box and be saved with FRESH.
        QCOMPARE(f.w->txtPassword->text(), QString());
        for (int i = 0; i < 13; ++i)
            QCOMPARE(f.label(i), QStringLiteral("NOT USED"));
        f.w->cmdSave->click();
        // The parent is written without its mark: PRIVATE, although the path holds "PRIVATE*".
        QVERIFY(f.pf.read("FRESH.DAT").startsWith("PRIVATE,,0\r\n"));
    }

    void functionChoices()
    {
        EditorFixture f;
        f.open();
        // HANG UP to PLAY MESSAGE keeps the name.
        f.choose(12, FunctionCode::PlayMessage);
        QCOMPARE(f.label(12), QStringLiteral("PLAY MESSAGE"));
        QCOMPARE(f.box(12), QStringLiteral("GOODBYE"));
        // Cancel changes nothing and gives the box the focus.
        f.w->txtFilename(0)->setFocus();
        // The focus was put in key 0's box beforehand, so finding it in key 12's box shows that a
        // cancelled chooser moves it too.
        f.modal.then([](QDialog &d) { d.findChild<QToolButton *>("cmdCancel")->click(); });
        f.w->cmdFunction(12)->click();
        QCOMPARE(f.label(12), QStringLiteral("PLAY MESSAGE"));
        QCOMPARE(f.box(12), QStringLiteral("GOODBYE"));
        QVERIFY(f.boxHasFocus(12));
        // The chooser's close box counts as Cancel, whatever was chosen before.
        f.modal.then([](QDialog &d) { d.close(); });
        f.w->cmdFunction(12)->click();
        QCOMPARE(f.label(12), QStringLiteral("PLAY MESSAGE"));
        // NOT USED empties the box; REPLAY MESSAGE names the node.
        f.choose(0, FunctionCode::NotUsed);
        QCOMPARE(f.box(0), QString());
        f.choose(0, FunctionCode::ReplayMessage);
        QCOMPARE(f.label(0), QStringLiteral("REPLAY MESSAGE"));
        QCOMPARE(f.box(0), QStringLiteral("MAINMENU"));
        // Every function's label.
        const QList<QPair<int, QString>> labels {{2, "HANG UP"},        {3, "PLAY MESSAGE"},
                                                 {4, "VOICE MAILBOX"},  {5, "SEND FAX"},
                                                 {6, "PASSWORD-PLAY"},  {8, "MAILBOX GROUP"},
                                                 {11, "FAX ON DEMAND"}, {12, "MESSAGE GROUP"},
                                                 {13, "REPLACE FAX"},   {14, "REPLACE MESSAGE"},
                                                 {19, "REAL ESTATE"},   {20, "DATING MODULE"},
                                                 {21, "REFERRAL"},      {22, "YELLOW PAGES"},
                                                 {23, "BAR/HOTEL"},     {25, "RECEIVE FAX IN MBX"}};
        // One key takes each function in turn, so a label must also replace the one before it. The
        // codes are the chooser's, which is why 25 is in the list and not the 9 that is stored.
        for (const auto &[code, label] : labels) {
            f.choose(5, code);
            QCOMPARE(f.label(5), label);
        }
        QCOMPARE(f.boxes.count(), 0);
    }

    void keypadLayout()
    {
        EditorFixture f;
        f.open();
        QCOMPARE(f.w->size(), QSize(6375 / 15, 5235 / 15));
        // By index, not by place on the screen: index 9 is "0", 10 is "*", 11 is "#" and 12 is the
        // None key.
        const QStringList captions {"1", "2", "3", "4", "5", "6",   "7",
                                    "8", "9", "0", "*", "#", "None"};
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(f.w->cmdKey1(i)->text(), captions[i]);
            QCOMPARE(f.w->cmdKey1(i)->objectName(), QStringLiteral("cmdKey1%1").arg(i));
            QCOMPARE(f.w->Label1(i)->text(), QStringLiteral("Filename"));
            // Label, function button and box stand beside their key.
            QVERIFY(f.w->lblFunction(i)->x() > f.w->cmdKey1(i)->x());
            QVERIFY(f.w->cmdFunction(i)->x() > f.w->lblFunction(i)->x());
            QVERIFY(f.w->txtFilename(i)->y() > f.w->lblFunction(i)->y());
        }
        // 1 to 6 down the left column; 7, 8, 9, 0, #, * down the right one,
        // None below it.
        frmPlayMsgs *k = f.w.get();
        for (int i = 1; i < 6; ++i) {
            QCOMPARE(k->cmdKey1(i)->x(), k->cmdKey1(0)->x());
            QVERIFY(k->cmdKey1(i)->y() > k->cmdKey1(i - 1)->y());
        }
        // The right column from top to bottom. Index 11 comes before 10 because "#" stands above
        // "*", so the check cannot simply count upwards.
        const int right[] = {6, 7, 8, 9, 11, 10, 12};
        for (int j = 0; j < 7; ++j) {
            QCOMPARE(k->cmdKey1(right[j])->x(), k->cmdKey1(6)->x());
            QVERIFY(k->cmdKey1(right[j])->x() > k->lblFunction(0)->x());
            if (j > 0)
                QVERIFY(k->cmdKey1(right[j])->y() > k->cmdKey1(right[j - 1])->y());
        }
        QVERIFY(k->cmdKey1(12)->width() > k->cmdKey1(11)->width());
        QCOMPARE(k->cmdKey1(10)->font().pointSize(), 12);
        QVERIFY(k->Panel3D1->y() > k->cmdKey1(5)->y());
        QCOMPARE(k->Panel3D1->x(), 420 / 15);
        QCOMPARE(k->Panel3D1->width(), 2445 / 15);
        // Without the password button the other three move to the left: Play/Record takes 120 / 15
        // = 8, the place the password button has on a marked node.
        QCOMPARE(k->cmdPlayRec->x(), 120 / 15);
        QCOMPARE(k->cmdCancel->x(), 840 / 15);
        QCOMPARE(k->cmdSave->x(), 1560 / 15);
        QVERIFY(!k->imgExit->isVisible());
        QVERIFY(!k->imgBack->isVisible());
        for (QToolButton *b : {k->cmdPlayRec, k->cmdCancel, k->cmdSave, k->cmdPassword})
            QVERIFY(!b->accessibleName().isEmpty());
    }

    // Tab goes down the left column and then the right one, # before * as
    // they stand.
    void tabFollowsTheKeypad()
    {
        EditorFixture f;
        f.open();
        f.w->show();
        // Tab works on the focus widget, and there is one only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.w->cmdKey1(0)->setFocus();
        QStringList keys {f.w->cmdKey1(0)->text()};
        // Tab also stops at controls between the keys, so only buttons named cmdKey1... are
        // collected. The limit of 60 presses ends the loop if some key is never reached.
        for (int i = 0; i < 60 && keys.size() < 13; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget());
                b && b->objectName().startsWith("cmdKey1"))
                keys << b->text();
        }
        QCOMPARE(
            keys,
            (QStringList {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "#", "*", "None"}));
    }

    // Every label, caption and eight-character name is shown whole, and
    // every control lies inside the window.
    void textsFitTheirControls()
    {
        EditorFixture f;
        f.open();
        frmPlayMsgs *k = f.w.get();
        const QRect window = k->rect();
        for (int i = 0; i < 13; ++i) {
            QLabel *label = k->lblFunction(i);
            const int labelRoom = label->contentsRect().width();
            // The long function labels are measured on each of the thirteen rows, whatever the row
            // shows now, since a key can be given another function later.
            for (const char *text : {"RECEIVE FAX IN MBX", "REPLACE MESSAGE", "REPLAY MESSAGE"})
                QVERIFY2(label->fontMetrics().horizontalAdvance(QLatin1String(text)) <= labelRoom,
                         text);
            QLabel *caption = k->Label1(i);
            QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text())
                    <= caption->contentsRect().width());
            QLineEdit *box = k->txtFilename(i);
            // The text area of a line edit is its width less the frame and
            // a small margin on each side.
            QVERIFY(box->fontMetrics().horizontalAdvance(QStringLiteral("MAINMENU")) + 8
                    <= box->width());
            QVERIFY(!box->geometry().intersects(caption->geometry()));
            // The casts give the braced list one element type; with mixed widget pointers the
            // range loop would not compile.
            for (QWidget *c : {static_cast<QWidget *>(k->cmdKey1(i)), static_cast<QWidget *>(label),
                               static_cast<QWidget *>(k->cmdFunction(i)),
                               static_cast<QWidget *>(caption), static_cast<QWidget *>(box)})
                QVERIFY2(window.contains(c->geometry()), qPrintable(c->objectName()));
            QVERIFY(k->cmdFunction(i)->x() >= label->geometry().right());
        }
        // The left column's controls stop short of the right column's keys.
        QVERIFY(k->cmdFunction(0)->geometry().right() < k->cmdKey1(6)->x());
        QVERIFY(k->txtFilename(0)->geometry().right() < k->cmdKey1(6)->x());
    }

    // Names are typed up to 8 characters; a longer stored one stays whole.
    void nameLength()
    {
        EditorFixture f;
        // The stored name has ten characters, two more than the box lets anyone type. It must be
        // neither cut when shown nor shortened when the node is saved.
        f.pf.write("LONG.DAT", nodeBytes("", "", {{2, "LONGNAME99"}}));
        f.open("LONG");
        QCOMPARE(f.box(0), QStringLiteral("LONGNAME99"));
        f.type(1, "ABCDEFGHIJ");
        QCOMPARE(f.box(1), QStringLiteral("ABCDEFGH"));
        f.w->cmdSave->click();
        QVERIFY(f.pf.read("LONG.DAT").startsWith(",,0\r\n2,LONGNAME99\r\n"));
    }

    // Escape steps back one node without saving, like Cancel.
    void escapeIsCancel()
    {
        EditorFixture f;
        f.open();
        f.clickKey(1); // PRODUCTS
        const QByteArray products = f.pf.read("PRODUCTS.DAT");
        f.choose(0, FunctionCode::NotUsed);
        // The same key does two things in turn: from level 2 it only climbs to the root, and the
        // second press closes the editor there.
        QTest::keyClick(f.w.get(), Qt::Key_Escape);
        QCOMPARE(gNodeDepth, 1);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.pf.read("PRODUCTS.DAT"), products);
        QTest::keyClick(f.w.get(), Qt::Key_Escape);
        QVERIFY(!f.w->isVisible());
    }

    // A key map ending early, and a code that no window writes.
    void shortAndUnknownKeyMaps()
    {
        EditorFixture f;
        // Two key lines instead of thirteen. The rest count as NOT USED, and the unknown 15 is
        // shown by its number and kept.
        f.pf.write("ODD.DAT", "MAINMENU,,0\r\n15,STRANGE\r\n4,BOX1\r\n");
        f.open("ODD");
        QCOMPARE(f.label(0), QStringLiteral("CODE 15"));
        QCOMPARE(f.box(0), QStringLiteral("STRANGE"));
        QCOMPARE(f.label(1), QStringLiteral("VOICE MAILBOX"));
        QCOMPARE(f.label(2), QStringLiteral("NOT USED"));
        f.clickKey(0); // nothing to work on; still saved
        QCOMPARE(f.boxes.count(), 0);
        // Code 15 comes through the save intact. The parent does not: ODD was opened as the root,
        // so the MAINMENU in its header gives way to an empty name.
        QCOMPARE(f.pf.read("ODD.DAT"), nodeBytes("", "", {{15, "STRANGE"}, {4, "BOX1"}}));
    }

    void notUsedKeySavesFirst()
    {
        EditorFixture f;
        f.open();
        f.choose(6, FunctionCode::HangUp);
        f.type(6, "late");
        // Typing "late" and then choosing NOT USED must drop the name, so that it never reaches
        // the file.
        f.choose(6, FunctionCode::NotUsed);
        f.choose(7, FunctionCode::VoiceMailbox);
        f.type(7, "later");
        ClearFunctionNames();
        bool savedBeforeBox = false;
        // The hook runs at the moment the box appears, which is the only time the order can be
        // seen. Checked afterwards, a save made after the box would look the same.
        f.boxes.onBox = [&](const ShownBox &) {
            savedBeforeBox = f.pf.read("MAINMENU.DAT").contains("\r\n4,LATER\r\n")
                && gScriptMailboxes.contains("LATER");
        };
        f.clickKey(6);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("NOT USED selected"));
        QCOMPARE(f.boxes.last().text,
                 QStringLiteral("There is nothing to edit.  The function\n\"NOT USED\" is "
                                "currently selected."));
        QVERIFY(savedBeforeBox);
        // The line end is part of the search, so the "LATER" of the next key does not match.
        QVERIFY(!f.pf.read("MAINMENU.DAT").contains("LATE\r\n"));
    }

    // Each row gives what is typed, what the box then shows and the message, if any. The text is
    // put in upper case even when it is refused, and "x;y*" shows that the first bad character
    // from the left is the one reported.
    void nameRuleWhenLeavingTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("lower case") << "sales"
                                    << "SALES"
                                    << "";
        QTest::newRow("comma") << "a,b"
                               << "A,B"
                               << "Invalid character,  ',' , in filename.";
        QTest::newRow("blank") << "a b"
                               << "A B"
                               << "Invalid character,  ' ' , in filename.";
        QTest::newRow("period") << "a.b"
                                << "A.B"
                                << "Invalid character,  '.' , in filename.";
        QTest::newRow("quote") << "a\"b"
                               << "A\"B"
                               << "Invalid character,  '\"' , in filename.";
        QTest::newRow("slash") << "a/b"
                               << "A/B"
                               << "Invalid character,  '/' , in filename.";
        QTest::newRow("first bad wins") << "x;y*"
                                        << "X;Y*"
                                        << "Invalid character,  ';' , in filename.";
        QTest::newRow("plus") << "+"
                              << "+"
                              << "Invalid character,  '+' , in filename.";
    }
    void nameRuleWhenLeavingTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        EditorFixture f;
        f.open();
        f.w->txtFilename(0)->setFocus();
        f.type(0, typed);
        // Moving the focus to the next box is what sets off the check. Events are then processed
        // so that anything queued by it, such as the focus going back, has happened before the
        // comparisons.
        f.w->txtFilename(1)->setFocus();
        QApplication::processEvents();
        QCOMPARE(f.box(0), shown);
        if (message.isEmpty()) {
            QCOMPARE(f.boxes.count(), 0);
            return;
        }
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Bad Filename"));
        QCOMPARE(f.boxes.last().text, message);
        // After a refusal the focus must be back in the faulty box, not in the one the user was
        // moving to.
        QVERIFY(f.boxHasFocus(0));
    }

    // A key clicked straight from a box with a refused name: one box, and
    // nothing is saved or entered.
    void refusedNameStopsTheKey()
    {
        EditorFixture f;
        f.open();
        const QByteArray root = f.pf.read("MAINMENU.DAT");
        f.w->txtFilename(1)->setFocus();
        f.type(1, "pro,d");
        // The click takes the focus and also asks for a save, so the name could be checked twice.
        // One box must come of it, with the file and the depth unchanged.
        f.clickKey(1);
        QApplication::processEvents();
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, QStringLiteral("Invalid character,  ',' , in filename."));
        QCOMPARE(f.pf.read("MAINMENU.DAT"), root);
        QCOMPARE(gNodeDepth, 1);
        QVERIFY(f.boxHasFocus(1));
        f.type(1, "PRODUCTS");
        // A name typed in lower case is stored in upper case, even when the
        // key is clicked before the box's own check has run.
        f.w->txtFilename(2)->setFocus();
        f.type(2, "catalog2");
        // The key's save puts the name in upper case itself, so the file is right although the box
        // was never left first.
        f.clickKey(2); // FAX ON DEMAND: the group editor's placeholder
        QVERIFY(f.pf.read("MAINMENU.DAT").contains("\r\n11,CATALOG2\r\n"));
    }

    void reservedChildRefused()
    {
        EditorFixture f;
        // A real file of that name is there beforehand, so a node saved over it would be noticed.
        f.pf.write("COM.DAT", "hardware");
        f.open();
        f.type(1, "com");
        f.clickKey(1);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Bad Filename"));
        QCOMPARE(f.boxes.last().text,
                 QStringLiteral("The name COM belongs to a system file "
                                "(COM.DAT).  Please choose another name."));
        QCOMPARE(gNodeDepth, 1);
        QVERIFY(f.boxHasFocus(1));
        // The name is still in the box when Exit is clicked; whatever becomes of the root, the
        // system file must keep its contents.
        f.w->cmdSave->click();
        QCOMPARE(f.pf.read("COM.DAT"), QByteArray("hardware"));
    }

    // A key map that cannot be written: the box says so and the editor
    // stays on the node (and open at the root).
    void saveFailureKeepsTheNode()
    {
        EditorFixture f;
        f.open();
        f.clickKey(1); // PRODUCTS
        QFile::remove(f.pf.file("PRODUCTS.DAT"));
        // A folder with the key map's name makes the write fail on a normal disk and for any user,
        // with no rights to change or restore.
        QVERIFY(QDir().mkdir(f.pf.file("PRODUCTS.DAT")));
        f.w->cmdSave->click();
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Save Node"));
        QCOMPARE(gNodeDepth, 2);
        QCOMPARE(f.caption(), QStringLiteral("PLAY MESSAGE  -  PRODUCTS      Level 2"));
        // Cancel must still lead out of a node that cannot be saved, and without a box of its own:
        // the count below goes from 1 to 2 only for the root's failed Exit.
        f.w->cmdCancel->click();
        QCOMPARE(gNodeDepth, 1);

        QFile::remove(f.pf.file("MAINMENU.DAT"));
        QVERIFY(QDir().mkdir(f.pf.file("MAINMENU.DAT")));
        f.w->cmdSave->click(); // Exit
        QCOMPARE(f.boxes.count(), 2);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Save Node"));
        QVERIFY(f.w->isVisible());
    }

    // The key map's write fails at one of its steps as on a full disk: the
    // box, the editor stays on the node, the old key map byte for byte.
    void saveFaultKeepsTheOldKeyMap_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        addWriteStepRows();
    }
    void saveFaultKeepsTheOldKeyMap()
    {
        QFETCH(plat::WriteStep, step);
        EditorFixture f;
        const QByteArray old = f.pf.read("MAINMENU.DAT");
        const QStringList before = folderEntries(f.pf.path());
        f.open();
        f.type(0, "RENAMED");
        {
            // The fault applies to MAINMENU.DAT only and ends with the block, so the reads that
            // follow work normally. Counting at least one failure proves that the save really
            // reached the step under test.
            WriteFault fault(step, "MAINMENU.DAT");
            f.w->cmdSave->click(); // Exit saves the node first
            QVERIFY(fault.failed() >= 1);
        }
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Save Node"));
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.pf.read("MAINMENU.DAT"), old);
        // The folder listing shows whether a half-written new file was left beside the old one.
        QCOMPARE(folderEntries(f.pf.path()), before);
    }

    void playRecordThePrompt()
    {
        EditorFixture f;
        f.open();
        f.clickKey(3); // PRIVATE*
        gMessageFileName.clear();
        QString fileAtOpen, folderAtOpen;
        f.modal.then([&](QDialog &d) {
            // Both globals are copied while the window is open, because they are its input and the
            // test wants their values at that moment. The window is then rejected so that the
            // click can return.
            fileAtOpen = gMessageFileName;
            folderAtOpen = gMessageFolder;
            d.reject();
        });
        f.w->cmdPlayRec->click();
        QCOMPARE(f.modal.opened, QStringList({"frmPlayRecord"}));
        // The prompt's file is named after the node without the password mark: "PRIVATE*" in the
        // path gives PRIVATE.MSG.
        QCOMPARE(fileAtOpen, QStringLiteral("PRIVATE.MSG"));
        QCOMPARE(folderAtOpen, f.pf.path());
    }
};

QTEST_MAIN(TestNodeEditor)
#include "tst_nodeeditor.moc"
