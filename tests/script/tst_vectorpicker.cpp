// The vector picker as the routing and mailbox windows use it: the sixteen
// words and what each offers, both modes, the refusals, Cancel and the
// close box, and its targets over the demo script's index.
#include "console/core/frmmainscreen.h"
#include "console/core/openers.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/functioncode.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"
#include "console/script/vectorfunction.h"

#include "boxes.h"
#include "closeways.h"
#include "demofolder.h"
#include "programfolder.h"
#include "widgets.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// Chained assignment gives all five module flags one value, so a test runs with every add-on or
// with none. Zero stands for a missing module, as missingAddOnKeepsTheWord relies on.
void setAddOns(int flag)
{
    gHasRealEstateModule = gHasYellowPagesModule = gHasBarHotelModule = gHasReferralModule
        = gHasDatingModule = flag;
}

// Sends a real left click to the button, so the test goes through the same signal path as a user.
// QVERIFY returns from this helper alone: a null button marks the test as failed, but the calling
// test runs on to its next line.
void click(QToolButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The list of the name index that a node code's targets enter.
ScriptNameList *listOf(int nodeCode)
{
    // Callers that walk through all functions test the result for null before adding a name.
    // Callers that take a button known to have a list use it directly.
    return ScriptListOf(FunctionList(nodeCode));
}

// A copy of what the picker leaves in the two globals, taken after it has closed, together with
// the return value of ChooseVector. Tests compare this copy, so a later pick cannot change it.
struct Picked
{
    QString function, vector;
    bool saved;
};

// Opens the picker through the seam in a mode, runs the step on it and
// returns what the caller finds afterwards.
Picked pick(VectorMode mode, const std::function<void(frmVectorChoices &)> &step)
{
    // The step has to be queued before ChooseVector is called, because that call does not return
    // until the dialog is closed. A step must therefore end by saving, cancelling or otherwise
    // closing the dialog.
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        auto *p = qobject_cast<frmVectorChoices *>(&d);
        // Guards the dereference below. A failed check leaves this lambda, not pick.
        QVERIFY(p);
        step(*p);
    });
    // Kept in a variable so that the call is finished before the globals are read. Put as the last
    // item of the braces below, it would run after both strings had been copied, and the caller
    // would get the old values.
    const bool saved = ChooseVector(nullptr, mode);
    return {gChosenFunction, gChosenVector, saved};
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a matching _data
// slot once for each row. The tests share the module flags, the name index, the two chosen-vector
// globals and one program folder. init resets all but the folder, so a test that depends on the
// exact mailbox folders makes a ProgramFolder of its own.
class tst_VectorPicker : public QObject
{
    Q_OBJECT
    ProgramFolder *m_pf = nullptr;

private slots:
    void initTestCase() { m_pf = new ProgramFolder; }
    void cleanupTestCase() { delete m_pf; }
    // Runs before each test function and again before each data row, so names added for one row
    // are gone in the next.
    void init()
    {
        setAddOns(1);
        ClearFunctionNames();
        // Marker values that no function word or target in these tests equals. If a cancelled
        // picker wrote to the globals, or a saved one failed to, the markers would show it.
        gChosenFunction = QStringLiteral("CALLER'S WORD");
        gChosenVector = QStringLiteral("CALLERS");
    }

    void vocabulary_data();
    void vocabulary();
    void targetMarks_data();
    void targetMarks();
    void layout();
    void saveAtOnce_data();
    void saveAtOnce();
    void eachButtonOffersItsTargets_data();
    void eachButtonOffersItsTargets();
    void voiceMailboxesAreFolders();
    void unusedFunction_data();
    void unusedFunction();
    void missingAddOnKeepsTheWord_data();
    void missingAddOnKeepsTheWord();
    void cancelAndCloseLeaveTheCallersVector_data();
    void cancelAndCloseLeaveTheCallersVector();
    void doubleClick();
    void hangUpModeKeepsNoMessageFirst();
    void hints();
    void labelsRoundTrip();
    void openedByName();
    void demoScriptTargets();
};

void tst_VectorPicker::vocabulary_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hangUp");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("nodeLabel");
    // The row name joins button and word, which keeps the two rows of button 14 apart: "14 NO
    // VECTOR" and "14 HANG UP".
    const auto row = [](int b, bool h, const char *hint, const char *word, const char *label) {
        QTest::addRow("%d %s", b, word) << b << h << hint << word << label;
    };
    row(0, false, "Voice Mailbox", "VOICE MAILBOX", "VOICE MAILBOX");
    row(1, false, "Play Message", "PLAY MESSAGE", "PLAY MESSAGE");
    // Hint, word and node label are separate texts and may all differ, as here: the button says
    // "Replace Message", the picker returns "REPLACE MSG" and the node shows "REPLACE MESSAGE".
    row(2, false, "Replace Message", "REPLACE MSG", "REPLACE MESSAGE");
    row(3, false, "Send Fax", "SEND FAX", "SEND FAX");
    row(4, false, "Replace Fax", "REPLACE FAX", "REPLACE FAX");
    row(5, false, "Fax on Demand", "FAX ON DEMAND", "FAX ON DEMAND");
    row(6, false, "Password-Play Message", "PASSWORD-PLAY", "PASSWORD-PLAY");
    row(7, false, "Message Group", "MESSAGE GROUP", "MESSAGE GROUP");
    row(8, false, "Mailbox Group", "MAILBOX GROUP", "MAILBOX GROUP");
    row(9, false, "Real Estate", "REAL ESTATE", "REAL ESTATE");
    row(10, false, "Bar/Hotel", "BAR/HOTEL", "BAR/HOTEL");
    row(11, false, "Dating Module", "DATING", "DATING MODULE");
    row(12, false, "Yellow Pages", "YELLOW PAGES", "YELLOW PAGES");
    row(13, false, "Referral", "REFERRAL", "REFERRAL");
    // Button 14 is the one whose meaning depends on the mode, so it has two rows. As NO VECTOR it
    // has an empty node label.
    row(14, false, "No Vector", "NO VECTOR", "");
    row(14, true, "Hang Up", "HANG UP", "HANG UP");
    row(15, false, "Receive Fax In MBX", "RECV FAX IN MBX", "RECEIVE FAX IN MBX");
}

void tst_VectorPicker::vocabulary()
{
    QFETCH(int, button);
    QFETCH(bool, hangUp);
    QFETCH(QString, hint);
    QFETCH(QString, word);
    QFETCH(QString, nodeLabel);
    const VectorFunction *f = VectorFunctionOfButton(button, hangUp);
    QVERIFY(f);
    QCOMPARE(QString::fromLatin1(f->hint), hint);
    QCOMPARE(QString::fromLatin1(f->word), word);
    QCOMPARE(NodeLabelOfVector(*f), nodeLabel);
    // Compares pointers, not texts: looking up by word must lead to the very entry that looking up
    // by button gave.
    QCOMPARE(VectorFunctionOfWord(word), f);
    // Every other button means the same in both modes.
    if (button != 14)
        QCOMPARE(VectorFunctionOfButton(button, !hangUp), f);

    // The picker's button and what a click chooses.
    QVERIFY(!word.isEmpty());
    // The second half checks the dialog against the table entry. The mode is set before any button
    // is read, since it changes the name and hint of button 14.
    frmVectorChoices d;
    if (hangUp)
        d.setHangUpMode();
    QCOMPARE(d.cmdFunction(button)->accessibleName(), hint);
    QCOMPARE(d.cmdFunction(button)->toolTip(), hint);
    QVERIFY(!d.cmdFunction(button)->icon().isNull());
    // A function without targets is refused with a message box and an empty word, so each function
    // gets one target before the click. Functions with a name list get "TARGET" there, and voice
    // mailboxes, which are found as folders, get a TARGET folder holding a PROFILE.DAT.
    if (ScriptNameList *list = listOf(f->nodeCode))
        list->add("TARGET");
    if (f->targets == VectorTargets::MailboxFolders)
        m_pf->write("TARGET/PROFILE.DAT", "x");
    BoxRecorder boxes;
    click(d.cmdFunction(button));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(d.lblChosenFunction->text(), word);
}

// Each row follows a target through both conversions: what the user picked, what is stored for it,
// and what is shown when the stored form is read back.
void tst_VectorPicker::targetMarks_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownAgain");
    QTest::newRow("fax mailbox") << "RECV FAX IN MBX"
                                 << "SALES"
                                 << "SALES*"
                                 << "SALES";
    QTest::newRow("fax mailbox, no target") << "RECV FAX IN MBX"
                                            << ""
                                            << "*"
                                            << "";
    // Only the trailing mark goes: a hand-edited target without it stays whole.
    QTest::newRow("fax mailbox stored without mark") << "RECV FAX IN MBX"
                                                     << "SALES*"
                                                     << "SALES**"
                                                     << "SALES*";
    QTest::newRow("mailbox") << "VOICE MAILBOX"
                             << "SALES"
                             << "SALES"
                             << "SALES";
    // The star is a mark for RECV FAX IN MBX alone. For another word it is part of the name, so
    // "SALE*" must come through both ways unchanged.
    QTest::newRow("mailbox ending in a star") << "VOICE MAILBOX"
                                              << "SALE*"
                                              << "SALE*"
                                              << "SALE*";
    QTest::newRow("no vector") << "NO VECTOR"
                               << ""
                               << ""
                               << "";
}

void tst_VectorPicker::targetMarks()
{
    QFETCH(QString, function);
    QFETCH(QString, target);
    QFETCH(QString, stored);
    QFETCH(QString, shownAgain);
    QCOMPARE(StoredVectorTarget(function, target), stored);
    QCOMPARE(ShownVectorTarget(function, stored), shownAgain);
    // A stored fax mailbox without the mark is shown as it stands, so removing the mark must not
    // cut off a last letter. The check does not depend on the row.
    QCOMPARE(ShownVectorTarget("RECV FAX IN MBX", "SALES"), QStringLiteral("SALES"));
}

void tst_VectorPicker::layout()
{
    frmVectorChoices d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Vector To"));
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(d.font().bold());
    // Three columns of five, then the bottom row: two empty squares and 14.
    const QList<QList<int>> rows {{0, 5, 9}, {1, 15, 10}, {2, 6, 11}, {3, 7, 12}, {4, 8, 13}};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c) {
            QToolButton *b = d.cmdFunction(rows[r][c]);
            QCOMPARE(b->parentWidget(), d.Panel3D1);
            // The squares are 41 pixels wide and touch, starting 2 pixels in from the panel's
            // corner. Button 10 in row 1, column 2 is thus at x = 2 + 2 * 41 = 84 and y = 2 + 41 =
            // 43. The bottom row follows the same step: 2 + 5 * 41 = 207.
            QCOMPARE(b->geometry(), QRect(2 + c * 41, 2 + r * 41, 41, 41));
        }
    }
    QCOMPARE(d.Panel3D4->geometry(), QRect(2, 207, 41, 41));
    QCOMPARE(d.Panel3D5->geometry(), QRect(43, 207, 41, 41));
    QCOMPARE(d.cmdFunction(14)->geometry(), QRect(84, 207, 41, 41));
    QVERIFY(d.pnlWhichFunction->geometry().top() > d.Panel3D1->geometry().bottom());
    QVERIFY(d.Panel3D3->geometry().left() > d.Panel3D1->geometry().right());
    QCOMPARE(d.lblChosenFunction->parentWidget(), d.Panel3D3);
    QCOMPARE(d.lstFilename->parentWidget(), d.Panel3D3);
    QVERIFY(d.Command3D1->geometry().left() < d.cmdSave->geometry().left());
    QCOMPARE(d.Command3D1->accessibleName(), QStringLiteral("Cancel"));
    QCOMPARE(d.cmdSave->accessibleName(), QStringLiteral("Save"));
    for (QWidget *w : d.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The dialog is not shown in this test, so isVisible would be false for all its children.
        // isHidden tells which of them were hidden explicitly.
        if (!w->isHidden())
            QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    // These labels are hidden stores for pictures. Other tests compare button icons with them, so
    // each must exist under its exact name and hold a pixmap.
    for (const char *img :
         {"imgRealOff", "imgBarOff", "imgDateOff", "imgYPOff", "imgRefOff", "imgHangUp"}) {
        auto *l = d.findChild<QLabel *>(img);
        QVERIFY2(l && l->isHidden() && !l->pixmap().isNull(), img);
    }
    QCOMPARE(d.lblChosenFunction->text(), QStringLiteral("NO VECTOR"));
    QCOMPARE(d.lstFilename->count(), 0);
    // Tab goes row by row through the buttons, then the list, Cancel, Save.
    QList<QWidget *> order;
    QWidget *w = d.cmdFunction(0);
    // There are 19 stops: 16 function buttons, the list, Cancel and Save. The focus chain is a
    // ring that also holds panels, labels and hidden widgets, which the inner loop steps over
    // because Tab does not stop there.
    for (int i = 0; i < 19; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden())
            w = w->nextInFocusChain();
        order << w;
    }
    QList<QWidget *> want;
    // The wanted order follows the position on the panel, not the button numbers: 0, 5, 9, then 1,
    // 15, 10, and so on.
    for (const QList<int> &r : rows)
        for (int b : r)
            want << d.cmdFunction(b);
    want << d.cmdFunction(14) << d.lstFilename << d.Command3D1 << d.cmdSave;
    QCOMPARE(order, want);
}

void tst_VectorPicker::saveAtOnce_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("vector");
    QTest::newRow("vector mode") << false << "NO VECTOR"
                                 << "";
    QTest::newRow("hang-up mode") << true << "HANG UP"
                                  << "NO MESSAGE";
}

// Saving without touching anything must return the choice the picker opens with, and without a
// message box.
void tst_VectorPicker::saveAtOnce()
{
    QFETCH(bool, hangUp);
    QFETCH(QString, function);
    QFETCH(QString, vector);
    // In hang-up mode this name has to appear below NO MESSAGE. In vector mode the list has to
    // stay empty although the index holds a hang-up message.
    gScriptHangUpMessages.add("GOODBYE");
    BoxRecorder boxes;
    const Picked p
        = pick(hangUp ? VectorMode::HangUp : VectorMode::Vector, [&](frmVectorChoices &d) {
              QCOMPARE(d.isHangUpMode(), hangUp);
              QCOMPARE(d.lblChosenFunction->text(), function);
              const QStringList listed
                  = hangUp ? QStringList {"NO MESSAGE", "GOODBYE"} : QStringList {};
              QCOMPARE(listLines(d.lstFilename), listed);
              click(d.cmdSave);
          });
    QVERIFY(p.saved);
    QCOMPARE(p.function, function);
    QCOMPARE(p.vector, vector);
    QCOMPARE(boxes.count(), 0);
}

void tst_VectorPicker::eachButtonOffersItsTargets_data()
{
    QTest::addColumn<int>("button");
    // The rows come from the function table itself, so a function added there with script names as
    // targets is tested without a change here. Voice mailboxes are left out, because their targets
    // are folders.
    for (const VectorFunction &f : VectorFunctions()) {
        if (f.targets == VectorTargets::ScriptNames)
            QTest::addRow("%s", f.word) << f.button;
    }
}

void tst_VectorPicker::eachButtonOffersItsTargets()
{
    QFETCH(int, button);
    const VectorFunction *f = VectorFunctionOfButton(button, false);
    // The other lists hold names too, so a button reading another list is seen.
    for (const VectorFunction &other : VectorFunctions()) {
        // Names the entry after its button, such as OTHER5 for button 5, so a wrong list in the
        // picker can be recognised.
        if (ScriptNameList *l = listOf(other.nodeCode))
            l->add(QStringLiteral("OTHER%1").arg(other.button));
    }
    ScriptNameList *list = listOf(f->nodeCode);
    // The loop above filled this list as well, and the exact comparison below would fail on the
    // extra name.
    list->clear();
    // Names from hand-edited node files that break the name rule are not offered.
    for (const char *n : {"ZED", "alpha", "BAD,NAME", "TOOLONGNM", "MY NAME", "Beta"})
        list->add(QString::fromLatin1(n));
    BoxRecorder boxes;
    const Picked p = pick(VectorMode::Vector, [&](frmVectorChoices &d) {
        click(d.cmdFunction(button));
        QCOMPARE(d.lblChosenFunction->text(), QString::fromLatin1(f->word));
        // Three of the six names are left: a comma, a ninth character and a space rule out the
        // others. The order ignores case, since plain character order would put "alpha" after
        // "ZED".
        QCOMPARE(listLines(d.lstFilename), QStringList({"alpha", "Beta", "ZED"}));
        QCOMPARE(d.lstFilename->currentRow(), 0);
        QVERIFY(d.lstFilename->currentItem()->isSelected());
        QCOMPARE(d.focusWidget(), d.lstFilename);
        // Row 0 is selected by default, so another row is chosen to prove that Save returns the
        // selected name and not simply the first one.
        d.lstFilename->setCurrentRow(2);
        click(d.cmdSave);
    });
    QCOMPARE(boxes.count(), 0);
    QVERIFY(p.saved);
    QCOMPARE(p.function, QString::fromLatin1(f->word));
    QCOMPARE(p.vector, QStringLiteral("ZED"));
}

void tst_VectorPicker::voiceMailboxesAreFolders()
{
    // The shared folder may still hold the TARGET mailbox written by vocabulary. The exact list
    // below therefore also checks that the picker reads this newer folder.
    ProgramFolder pf;
    pf.write("SALES/PROFILE.DAT", "x");
    pf.write("ADMIN/PROFILE.DAT", "x");
    pf.write("EXT.DIR/PROFILE.DAT", "x"); // a name with an extension
    pf.write(".HIDDEN/PROFILE.DAT", "x");
    pf.write("NOPROF/MPROFILE.DAT", "x"); // a message-group entry
    pf.write("LOWER/profile.dat", "x"); // not exactly PROFILE.DAT
    pf.write("PROFILE.DAT", "x"); // the template is no mailbox
    gScriptMailboxes.add("INDEXED"); // the index is not where mailboxes come from
    BoxRecorder boxes;
    frmVectorChoices d;
    click(d.cmdFunction(0));
    // Of all the entries above only two count as mailboxes: folders with a plain name that hold a
    // file called exactly PROFILE.DAT. They are offered in name order, not in the order they were
    // written.
    QCOMPARE(listLines(d.lstFilename), QStringList({"ADMIN", "SALES"}));
    QCOMPARE(boxes.count(), 0);

    // The same dialog is clicked again with a new, empty folder in place. The refusal shows that
    // mailboxes are looked up at each click and not remembered from the first one.
    ProgramFolder empty;
    click(d.cmdFunction(0));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("This function is not used in the script."));
    QCOMPARE(boxes.last().title, QStringLiteral("Function Not Used"));
    QCOMPARE(d.lblChosenFunction->text(), QString());
}

void tst_VectorPicker::unusedFunction_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("vector mode") << false;
    QTest::newRow("hang-up mode") << true;
}

// Walks through one session in each mode: a function without targets is refused, Save is refused
// because no word is left, and button 14 then gives a choice that can be saved.
void tst_VectorPicker::unusedFunction()
{
    QFETCH(bool, hangUp);
    BoxRecorder boxes;
    const Picked p
        = pick(hangUp ? VectorMode::HangUp : VectorMode::Vector, [&](frmVectorChoices &d) {
              click(d.cmdFunction(1)); // no play messages in the script
              QCOMPARE(boxes.count(), 1);
              QCOMPARE(boxes.last().title, QStringLiteral("Function Not Used"));
              QCOMPARE(boxes.last().icon, plat::MsgIcon::None);
              QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
              QCOMPARE(d.lblChosenFunction->text(), QString());
              QCOMPARE(d.lstFilename->count(), 0);
              // The refused click has cleared the word, so Save asks for a function and leaves the
              // dialog open.
              click(d.cmdSave);
              QCOMPARE(boxes.count(), 2);
              QCOMPARE(boxes.last().text, QStringLiteral("Please Select a Function to vector to."));
              QCOMPARE(boxes.last().title, QStringLiteral("No Selection Made"));
              QVERIFY(d.isVisible());
              // HANG UP never counts as unused.
              click(d.cmdFunction(14));
              QCOMPARE(boxes.count(), 2);
              QCOMPARE(d.lblChosenFunction->text(),
                       hangUp ? QStringLiteral("HANG UP") : QStringLiteral("NO VECTOR"));
              const QStringList listed = hangUp ? QStringList {"NO MESSAGE"} : QStringList {};
              QCOMPARE(listLines(d.lstFilename), listed);
              // Focus goes to the list when it has something to choose from, otherwise straight to
              // Save. The cast gives both branches of the conditional the common type QWidget
              // pointer.
              QCOMPARE(d.focusWidget(), hangUp ? static_cast<QWidget *>(d.lstFilename) : d.cmdSave);
              click(d.cmdSave);
          });
    QVERIFY(p.saved);
    QCOMPARE(p.function, hangUp ? QStringLiteral("HANG UP") : QStringLiteral("NO VECTOR"));
    QCOMPARE(p.vector, hangUp ? QStringLiteral("NO MESSAGE") : QString());
}

// Texts and titles are spelled out because they follow no single pattern: some titles end in
// "Module", while "Real Estate" and "Yellow Pages" do not.
void tst_VectorPicker::missingAddOnKeepsTheWord_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("offPicture");
    QTest::newRow("real estate") << 9 << "The Real Estate Module is not installed!"
                                 << "Real Estate"
                                 << "imgRealOff";
    QTest::newRow("bar/hotel") << 10 << "The Bar/Hotel Module is not installed!"
                               << "Bar/Hotel Module"
                               << "imgBarOff";
    QTest::newRow("dating") << 11 << "The Dating Module is not installed!"
                            << "Dating Module"
                            << "imgDateOff";
    QTest::newRow("yellow pages") << 12 << "The Yellow Pages Module is not installed!"
                                  << "Yellow Pages"
                                  << "imgYPOff";
    QTest::newRow("referral") << 13 << "The Referral Module is not installed!"
                              << "Referral Module"
                              << "imgRefOff";
}

void tst_VectorPicker::missingAddOnKeepsTheWord()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, offPicture);
    // The flags go off before the picker is built, because the buttons are expected to carry their
    // missing state and off picture before the first click.
    setAddOns(0);
    gScriptPlayMessages.add("WELCOME");
    // With a target in the list, the refusal can come only from the missing module and not from
    // the function being unused.
    listOf(VectorFunctionOfButton(button, false)->nodeCode)->add("GROUP");
    BoxRecorder boxes;
    // After NO VECTOR, Save still returns NO VECTOR.
    Picked p = pick(VectorMode::Vector, [&](frmVectorChoices &d) {
        for (int b = 9; b <= 13; ++b)
            QVERIFY(d.cmdFunction(b)->property("missingAddOn").toBool());
        QCOMPARE(d.cmdFunction(button)->icon().pixmap(32).toImage(),
                 d.findChild<QLabel *>(offPicture)->pixmap().toImage());
        click(d.cmdFunction(button));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().title, title);
        // Unlike an unused function, a missing module leaves the earlier word in place. NO VECTOR
        // needs no target, so Save can still accept it.
        QCOMPARE(d.lblChosenFunction->text(), QStringLiteral("NO VECTOR"));
        QCOMPARE(d.lstFilename->count(), 0);
        click(d.cmdSave);
    });
    QCOMPARE(p.function, QStringLiteral("NO VECTOR"));
    QCOMPARE(p.vector, QString());

    // After any other word, the list is emptied and Save asks for a name.
    boxes.clear();
    p = pick(VectorMode::Vector, [&](frmVectorChoices &d) {
        click(d.cmdFunction(1));
        QCOMPARE(d.lstFilename->count(), 1);
        click(d.cmdFunction(button));
        QCOMPARE(d.lblChosenFunction->text(), QStringLiteral("PLAY MESSAGE"));
        // PLAY MESSAGE had one name listed before the refusal. The word stays but its names go,
        // which leaves a choice that cannot be saved until a function is clicked again.
        QCOMPARE(d.lstFilename->count(), 0);
        click(d.cmdSave);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Please select a name to vector to."));
        QCOMPARE(boxes.last().title, QStringLiteral("No Name Selected"));
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), d.lstFilename);
        click(d.Command3D1);
    });
    // The second round is cancelled, so the globals still hold what the first round saved, not the
    // markers set by init.
    QVERIFY(!p.saved);
    QCOMPARE(p.function, QStringLiteral("NO VECTOR")); // as the first round left them
}

void tst_VectorPicker::cancelAndCloseLeaveTheCallersVector_data()
{
    addCloseWays();
}

// Several functions are chosen before closing, so the picker's own state has moved well away from
// the caller's. None of that may reach the globals, whichever way the dialog is closed.
void tst_VectorPicker::cancelAndCloseLeaveTheCallersVector()
{
    QFETCH(CloseWay, way);
    gScriptPlayMessages.add("WELCOME");
    gScriptSendFaxes.add("PRICES");
    BoxRecorder boxes;
    const Picked p = pick(VectorMode::Vector, [&](frmVectorChoices &d) {
        click(d.cmdFunction(1));
        click(d.cmdFunction(3));
        click(d.cmdFunction(14));
        click(d.cmdFunction(3));
        closeBy(way, d, d.Command3D1);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(!p.saved);
    QCOMPARE(p.function, QStringLiteral("CALLER'S WORD"));
    QCOMPARE(p.vector, QStringLiteral("CALLERS"));
    QCOMPARE(boxes.count(), 0);
}

void tst_VectorPicker::doubleClick()
{
    gScriptFaxMailboxes.add("SALES");
    gScriptFaxMailboxes.add("SUPPORT");
    const Picked p = pick(VectorMode::Vector, [&](frmVectorChoices &d) {
        // Under NO VECTOR the empty list does nothing.
        QTest::mouseDClick(d.lstFilename->viewport(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        click(d.cmdFunction(15));
        // Item 1 is SUPPORT, the row that is not selected by default. The rectangle is in viewport
        // coordinates, so the mouse events must go to the viewport and not to the list widget.
        const QRect r = d.lstFilename->visualItemRect(d.lstFilename->item(1));
        QTest::mouseClick(d.lstFilename->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d.lstFilename->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(!d.isVisible());
    });
    QVERIFY(p.saved);
    QCOMPARE(p.function, QStringLiteral("RECV FAX IN MBX"));
    // The picker returns the bare name even for a fax mailbox. The star belongs to the stored form
    // that StoredVectorTarget makes.
    QCOMPARE(p.vector, QStringLiteral("SUPPORT"));
}

void tst_VectorPicker::hangUpModeKeepsNoMessageFirst()
{
    for (const char *n : {"ZZTOP", "AAA", "GOODBYE", "BAD,BYE"})
        gScriptHangUpMessages.add(QString::fromLatin1(n));
    gScriptPlayMessages.add("WELCOME");
    const Picked p = pick(VectorMode::HangUp, [&](frmVectorChoices &d) {
        // A plain sort would give AAA, GOODBYE, NO MESSAGE, ZZTOP. NO MESSAGE has to stay on top
        // of the sorted names, and "BAD,BYE" is dropped for its comma.
        const QStringList hangUps {"NO MESSAGE", "AAA", "GOODBYE", "ZZTOP"};
        QCOMPARE(listLines(d.lstFilename), hangUps);
        QCOMPARE(d.lstFilename->currentRow(), 0);
        QCOMPARE(d.cmdFunction(14)->accessibleName(), QStringLiteral("Hang Up"));
        QCOMPARE(d.cmdFunction(14)->icon().pixmap(32).toImage(),
                 d.findChild<QLabel *>("imgHangUp")->pixmap().toImage());
        // Other buttons work as in vector mode; 14 brings HANG UP back.
        click(d.cmdFunction(1));
        QCOMPARE(listLines(d.lstFilename), QStringList {"WELCOME"});
        click(d.cmdFunction(14));
        QCOMPARE(d.lblChosenFunction->text(), QStringLiteral("HANG UP"));
        QCOMPARE(listLines(d.lstFilename), hangUps);
        // Row 2 is GOODBYE, counting NO MESSAGE as row 0. The choice is made after the list was
        // rebuilt, so it also shows that the restored entries can be saved.
        d.lstFilename->setCurrentRow(2);
        click(d.cmdSave);
    });
    QCOMPARE(p.function, QStringLiteral("HANG UP"));
    QCOMPARE(p.vector, QStringLiteral("GOODBYE"));
}

void tst_VectorPicker::hints()
{
    frmVectorChoices d;
    d.show();
    // A widget gets no focus event while its window is hidden, so the window has to be on screen
    // before the hint can follow the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.cmdFunction(6)->setFocus();
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Password-Play Message"));
    // A long hint fits the narrow panel.
    QVERIFY(QFontMetrics(d.pnlWhichFunction->font()).horizontalAdvance(d.pnlWhichFunction->text())
            <= d.pnlWhichFunction->contentsRect().width());
    // The enter event is sent by hand, which keeps the test independent of where the real pointer
    // is. sendEvent does not take ownership, so one event on the stack serves all the calls.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(d.cmdFunction(14), &enter);
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("No Vector"));
    // Moving over an empty square must clear the hint, or the panel would go on naming a button
    // the pointer has left. The same is checked below for the panel behind the buttons.
    QTest::mouseMove(d.Panel3D4, QPoint(20, 20));
    QCOMPARE(d.pnlWhichFunction->text(), QString());
    QApplication::sendEvent(d.cmdFunction(15), &enter);
    QCOMPARE(d.pnlWhichFunction->text(), QStringLiteral("Receive Fax In MBX"));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(d.Panel3D1, &move);
    QCOMPARE(d.pnlWhichFunction->text(), QString());

    frmVectorChoices h;
    h.setHangUpMode();
    h.show();
    QApplication::sendEvent(h.cmdFunction(14), &enter);
    QCOMPARE(h.pnlWhichFunction->text(), QStringLiteral("Hang Up"));
}

// The two labels are both input and output: their texts are put in the globals before the picker
// opens, and the saved choice is written back to them. The three blocks run in order on the same
// labels, each with its own ModalDriver.
void tst_VectorPicker::labelsRoundTrip()
{
    gScriptPlayMessages.add("WELCOME");
    QWidget opener;
    QLabel function(QStringLiteral("SEND FAX"));
    QLabel vector(QStringLiteral("PRICES"));
    {
        // Cancel: the labels keep what they showed.
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            QCOMPARE(gChosenFunction, QStringLiteral("SEND FAX"));
            QCOMPARE(gChosenVector, QStringLiteral("PRICES"));
            // The opener shows the wait cursor while the picker is open and must have the arrow
            // back afterwards, on Cancel too.
            QCOMPARE(opener.cursor().shape(), Qt::WaitCursor);
            d.reject();
        });
        QVERIFY(!ChooseVectorForLabels(&function, &vector, &opener));
        QCOMPARE(function.text(), QStringLiteral("SEND FAX"));
        QCOMPARE(vector.text(), QStringLiteral("PRICES"));
        QCOMPARE(opener.cursor().shape(), Qt::ArrowCursor);
    }
    {
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            auto &p = static_cast<frmVectorChoices &>(d);
            click(p.cmdFunction(1));
            // Saved without touching the list: WELCOME is its first entry and so already selected.
            click(p.cmdSave);
        });
        QVERIFY(ChooseVectorForLabels(&function, &vector, &opener));
        QCOMPARE(function.text(), QStringLiteral("PLAY MESSAGE"));
        QCOMPARE(vector.text(), QStringLiteral("WELCOME"));
    }
    {
        ModalDriver modal;
        // The labels now hold PLAY MESSAGE and WELCOME, yet the picker does not open on that
        // choice. Saving at once replaces both with NO VECTOR and an empty target.
        modal.then([&](QDialog &d) { click(static_cast<frmVectorChoices &>(d).cmdSave); });
        QVERIFY(ChooseVectorForLabels(&function, &vector, &opener));
        QCOMPARE(function.text(), QStringLiteral("NO VECTOR"));
        QCOMPARE(vector.text(), QString());
    }
}

void tst_VectorPicker::openedByName()
{
    RegisterScriptWindows();
    // Both names open the same dialog class and differ only in the mode. That is why the driver
    // sees "frmVectorChoices" each time and the mode has to be read from the dialog itself.
    for (const char *name : {"frmVectorChoices", "frmVectorChoicesHangUp"}) {
        ModalDriver modal;
        bool hangUp = false;
        modal.then([&](QDialog &d) {
            hangUp = static_cast<frmVectorChoices &>(d).isHangUpMode();
            click(static_cast<frmVectorChoices &>(d).cmdSave);
        });
        QVERIFY(OpenWindow(QString::fromLatin1(name), nullptr));
        QCOMPARE(modal.opened, QStringList {"frmVectorChoices"});
        QCOMPARE(hangUp, QByteArray(name).endsWith("HangUp"));
        QCOMPARE(gChosenFunction, hangUp ? QStringLiteral("HANG UP") : QStringLiteral("NO VECTOR"));
    }
}

void tst_VectorPicker::demoScriptTargets()
{
    ProgramFolder folder;
    // The steps depend on each other: the demo files must be in the folder before the console
    // starts there, and the console must have started before the picker can offer the script's
    // names. init has emptied the index, so the names below come from this start.
    QVERIFY(layOutDemo(folder));
    RegisterScriptWindows();
    BoxRecorder boxes;
    frmMainScreen w;
    QVERIFY(startConsoleIn(folder, &w));
    QCOMPARE(boxes.count(), 0);

    frmVectorChoices d;
    // Send Fax and Replace Fax, buttons 3 and 4, both offer PRICES. One picker serves all the
    // clicks, so each list must fully replace the one before it.
    const QList<QPair<int, QStringList>> offered {
        {1, {"MAINMENU", "PRODUCTS"}},
        {2, {"NEWS"}},
        {3, {"PRICES"}},
        {4, {"PRICES"}},
        {5, {"CATALOG"}},
        {6, {"PRIVATE"}},
        {7, {"STAFF"}},
        {15, {"SALES"}},
    };
    for (const auto &[button, names] : offered) {
        click(d.cmdFunction(button));
        QCOMPARE(listLines(d.lstFilename), names);
    }
    QCOMPARE(boxes.count(), 0);
    click(d.cmdFunction(8)); // the demo has no mailbox group
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Function Not Used"));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after the
// class because Q_OBJECT is used in a source file here and not in a header.
QTEST_MAIN(tst_VectorPicker)
#include "tst_vectorpicker.moc"
