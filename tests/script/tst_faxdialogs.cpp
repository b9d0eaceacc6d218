// The SEND FAX and REPLACE FAX dialogs as the node editor opens them: the
// name handed in and back, View through the viewer stand-in, Change through
// the existing-file chooser, and Delete of a document's pages.
#include "boxes.h"
#include "controls.h"
#include "programfolder.h"
#include "standins.h"

#include "console/core/filenamerule.h"
#include "console/core/frmmainscreen.h"
#include "console/core/viewerlink.h"
#include "console/script/filechooser.h"
#include "console/script/frmfaxdialogs.h"
#include "console/script/nodeopeners.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Joins title and text with a bar, so one comparison checks both and a failure prints both, as in
// "View Fax|The fax, NOPAGE1, does not exist."
QString boxLine(const ShownBox &b)
{
    return b.title + '|' + b.text;
}

// A failed check here returns from this helper only: the failure is recorded, no click is sent,
// and the calling step goes on. When a click opens another modal dialog, it returns only after
// that dialog has closed.
void click(QDialog &d, const char *name)
{
    auto *b = d.findChild<QToolButton *>(name);
    // Visibility is asked relative to the dialog, so a button hidden inside it fails even though
    // findChild still finds it. The name doubles as the failure message.
    QVERIFY2(b && b->isVisibleTo(&d), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Meant for the two fax dialogs only, since it relies on a txtFilename being there; the chooser's
// steps do not use it.
QString boxText(QDialog &d)
{
    return d.findChild<QLineEdit *>("txtFilename")->text();
}

// Lets one test body drive both dialogs from a bool data column. The call blocks until the dialog
// closes, so the steps for it have to be queued beforehand.
QString open(bool replace, const QString &name)
{
    return replace ? OpenReceiveFax(nullptr, name) : OpenSendFax(nullptr, name);
}

} // namespace

// The tests share process-wide variables of the console code, such as gChosenFileName,
// gViewerLinkOpen and gViewerFile. A test that depends on one of them sets it first, so its
// outcome does not hang on which test ran before.
class TestFaxDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the registrations hold for all the tests
    // below.
    void initTestCase()
    {
        RegisterFaxDialogs();
        RegisterFileChooser();
    }

    // Not a test itself: Qt Test treats a slot ending in _data as a data function, and no slot is
    // named "both". The tests that run once per dialog call it from their own data functions.
    void both_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("send fax") << false;
        QTest::newRow("replace fax") << true;
    }

    void openedWithNameAndExit_data() { both_data(); }
    void openedWithNameAndExit()
    {
        QFETCH(bool, replace);
        ProgramFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        // Steps are taken in the order dialogs open, one step per dialog. Capturing by reference
        // is fine here because open() returns before the locals go out of scope.
        modal.then([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), replace ? QString("Replace Fax") : QString("Send Fax"));
            QCOMPARE(d.findChild<QLabel *>("Label1")->text(),
                     replace ? QString("Fax Filename") : QString("Filename of Fax to Send"));
            QCOMPARE(boxText(d), QStringLiteral("PRICES"));
            // Delete exists in the replace dialog alone, so its presence must equal the flag.
            QCOMPARE(d.findChild<QToolButton *>("cmdDelete") != nullptr, replace);
            click(d, "cmdExit");
        });
        QCOMPARE(open(replace, "PRICES"), QStringLiteral("PRICES"));
        // The driver keeps adding to this list with each dialog, so it is compared before the next
        // one is opened.
        QCOMPARE(modal.opened, QStringList {replace ? "frmReceiveFax" : "frmSendFax"});

        // An emptied box hands back "", as does the close box.
        modal.then([](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtFilename");
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            click(d, "cmdExit");
        });
        QCOMPARE(open(replace, "PRICES"), QString());
        // An earlier pick is left behind on purpose: closing must give "", neither this leftover
        // nor the PRICES passed in.
        gChosenFileName = "STALE";
        modal.then([](QDialog &d) { d.close(); });
        QCOMPARE(open(replace, "PRICES"), QString());
        // Counts over all three openings, so neither an empty name at Exit nor the close box may
        // raise a message.
        QCOMPARE(boxes.count(), 0);
    }

    // View hands the first page to the viewer; a document without NAME.001
    // does not exist for View even when later pages do.
    void view_data() { both_data(); }
    void view()
    {
        QFETCH(bool, replace);
        ProgramFolder pf;
        QVERIFY(QFile::link(qEnvironmentVariable("CALLORA_BIN_DIR") + "/VIEWER.EXE",
                            pf.file("VIEWER.EXE")));
        qputenv("VIEWER_LOG", pf.file("VIEWER.LOG").toLocal8Bit());
        // The page is stored in lower case while the dialog holds PRICES, so View has to match
        // without regard to case and pass on the name as it is on disk.
        pf.write("prices.001", "page 1");
        pf.write("PRICES.002", "page 2");
        pf.write("NOPAGE1.002", "page 2");
        // Clears what an earlier data row may have left, so both rows start with no viewer link
        // open.
        gViewerLinkOpen = 0;
        frmMainScreen main;
        BoxRecorder boxes;
        ModalDriver modal;
        modal.then([](QDialog &d) {
            click(d, "cmdView");
            d.findChild<QLineEdit *>("txtFilename")->setText("NOPAGE1");
            click(d, "cmdView");
            click(d, "cmdExit");
        });
        // Exit does not ask whether the fax exists: NOPAGE1 comes back although View has just
        // refused it.
        QCOMPARE(open(replace, "PRICES"), QStringLiteral("NOPAGE1"));
        // Only the second View raised a box; the first one, for PRICES, found its page without a
        // message.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxLine(boxes.last()),
                 QStringLiteral("View Fax|The fax, NOPAGE1, does not exist."));
        const QString page = pf.file("prices.001");
        // The viewer runs as its own process and writes its log some time after the click, so the
        // check is repeated for up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(pf.read("VIEWER.LOG").contains(("ARGS " + page).toLocal8Bit()),
                                 5000);
        // The process outlives the dialog that started it, so it is ended here, after its log has
        // been read.
        endProcess(ViewerProcessId());
    }

    // Change puts the chooser's pick into the box; Cancel there keeps it.
    void change_data() { both_data(); }
    void change()
    {
        QFETCH(bool, replace);
        ProgramFolder pf;
        pf.write("ALPHA.001", "x");
        pf.write("BETA.001", "x");
        BoxRecorder boxes;
        ModalDriver modal;
        QStringList seen;
        // This step is still inside its first click when the chooser opens, so the two steps
        // queued below run nested in it, one for each click on Change.
        modal.then([&](QDialog &d) {
            click(d, "cmdChange");
            seen << boxText(d);
            click(d, "cmdChange");
            seen << boxText(d);
            click(d, "cmdExit");
        });
        modal.then([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Faxes"));
            // The rows are ALPHA, then BETA, so row 1 picks BETA.
            d.findChild<QListWidget *>("lstExistingFaxes")->setCurrentRow(1);
            click(d, "cmdAdd");
        });
        modal.then([](QDialog &d) { click(d, "cmdCancel"); });
        QCOMPARE(open(replace, "PRICES"), QStringLiteral("BETA"));
        // The second value follows the Cancel: the box keeps BETA from the first pick and does not
        // fall back to PRICES.
        QCOMPARE(seen, (QStringList {"BETA", "BETA"}));
        QCOMPARE(modal.opened.size(), 3);
    }

    // Delete asks, then removes every page of exactly that name; the name
    // stays and Exit still hands it back.
    void deletePages()
    {
        ProgramFolder pf;
        // ABC.001 would be caught by a match on the start of the name, and A.001 by one that is
        // too short; both must survive the delete of AB.
        for (const char *f : {"AB.001", "AB.002", "ABC.001", "A.001", "NOPAGE1.002"})
            pf.write(f, "x");
        BoxRecorder boxes;
        // Only the first question gets No. The second click has no answer queued, and the checks
        // below expect it to delete.
        boxes.answer(plat::MsgNo);
        ModalDriver modal;
        modal.then([](QDialog &d) {
            click(d, "cmdDelete");
            click(d, "cmdDelete");
            click(d, "cmdExit");
        });
        QCOMPARE(OpenReceiveFax(nullptr, "AB"), QStringLiteral("AB"));
        const QString question = "Delete Fax|Deleting the fax:  AB\n\n          Continue?";
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxLine(boxes.boxes[0]), question);
        QCOMPARE(boxes.boxes[0].icon, plat::MsgIcon::Exclamation);
        QCOMPARE(boxes.boxes[0].buttons, plat::MsgButtons::YesNo);
        QCOMPARE(boxes.boxes[0].defaultButton, plat::MsgYes);
        QCOMPARE(boxLine(boxes.boxes[1]), question);
        // The survivors are checked by name, with the file name as the message, so a failure tells
        // which one was taken.
        for (const char *f : {"ABC.001", "A.001", "NOPAGE1.002"})
            QVERIFY2(pf.exists(f), f);
        QVERIFY(!pf.exists("AB.001"));
        QVERIFY(!pf.exists("AB.002"));

        // A document whose first page is missing still has pages to delete.
        boxes.clear();
        modal.then([](QDialog &d) {
            // The first click removes NOPAGE1.002. The second then finds no page left and reports
            // that without asking, which makes one question and one refusal.
            click(d, "cmdDelete");
            click(d, "cmdDelete");
            click(d, "cmdExit");
        });
        QCOMPARE(OpenReceiveFax(nullptr, "NOPAGE1"), QStringLiteral("NOPAGE1"));
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxLine(boxes.boxes[0]),
                 QStringLiteral("Delete Fax|Deleting the fax:  NOPAGE1\n\n          Continue?"));
        QCOMPARE(boxLine(boxes.boxes[1]),
                 QStringLiteral("Delete Fax|Cannot delete.  The specified file does not exist."));
        QVERIFY(!pf.exists("NOPAGE1.002"));
    }

    // After Change, leaving the dialog by its close box or Escape hands
    // nothing back: only Exit does.
    void closedAfterChangeHandsNothing_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("escape");
        QTest::newRow("send fax, close box") << false << false;
        QTest::newRow("send fax, Escape") << false << true;
        QTest::newRow("replace fax, close box") << true << false;
        QTest::newRow("replace fax, Escape") << true << true;
    }
    void closedAfterChangeHandsNothing()
    {
        QFETCH(bool, replace);
        QFETCH(bool, escape);
        ProgramFolder pf;
        pf.write("ALPHA.001", "x");
        pf.write("BETA.001", "x");
        BoxRecorder boxes;
        ModalDriver modal;
        modal.then([&](QDialog &d) {
            click(d, "cmdChange");
            QCOMPARE(boxText(d), QStringLiteral("BETA"));
            // Escape reaches the dialog as a key press and close() as a close event, two separate
            // paths in Qt that must give the same result.
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        modal.then([](QDialog &d) {
            d.findChild<QListWidget *>("lstExistingFaxes")->setCurrentRow(1);
            click(d, "cmdAdd");
        });
        // BETA was in the box when the dialog closed, yet neither it nor the original PRICES is
        // returned.
        QCOMPARE(open(replace, "PRICES"), QString());
        QCOMPARE(modal.opened.size(), 2);
    }

    // View, Delete and Exit apply the name rule to the box, which the
    // picture buttons' clicks never leave: a refused name shows the rule's
    // box and goes nowhere, an accepted one is upper-cased.
    void nameRuleWhereTheNameIsUsed_data()
    {
        // Three buttons by two names give six rows. The last column is the character the message
        // must name: the blank in "new fax", the star in "A*".
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QChar>("bad");
        for (const char *button : {"cmdView", "cmdDelete", "cmdExit"}) {
            QTest::addRow("%s, blank", button) << button << "new fax" << QChar(' ');
            QTest::addRow("%s, star", button) << button << "A*" << QChar('*');
        }
    }
    void nameRuleWhereTheNameIsUsed()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QChar, bad);
        ProgramFolder pf;
        // Pages exist under both refused names, so a Delete that skipped the rule would find
        // something to remove. AB.001 would go if the star were taken as a wildcard.
        for (const char *f : {"A*.001", "AB.001", "NEW FAX.001"})
            pf.write(f, "x");
        gViewerFile.clear();
        BoxRecorder boxes;
        // If Delete did get as far as its question, this Yes would let it go ahead, and the lost
        // pages would show below.
        boxes.answer(plat::MsgYes);
        ModalDriver modal;
        bool stayed = false;
        modal.then([&](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtFilename");
            box->selectAll();
            QTest::keyClicks(box, typed);
            click(d, button.toLatin1().constData());
            // Noted inside the step, since the dialog is gone once the call returns. The close
            // that follows is needed for the call to return at all after a refusal.
            stayed = d.isVisible();
            d.close();
        });
        QCOMPARE(OpenReceiveFax(nullptr, "PRICES"), QString());
        QVERIFY(stayed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, kBadFilenameTitle);
        QCOMPARE(boxes.last().text, BadFileNameMessage(bad, NameRule::Plain));
        QVERIFY(gViewerFile.isEmpty());
        for (const char *f : {"A*.001", "AB.001", "NEW FAX.001"})
            QVERIFY2(pf.exists(f), f);
    }

    // A name is upper-cased as the other name boxes do, and holds no more
    // than the key box it goes back to.
    void nameUpperCasedAndLimited()
    {
        ProgramFolder pf;
        BoxRecorder boxes;
        ModalDriver modal;
        modal.then([](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtFilename");
            box->selectAll();
            QTest::keyClicks(box, "pricelist2027");
            // Thirteen characters are typed and the first eight stay. They are still in lower case
            // here; Exit makes them PRICELIS.
            QCOMPARE(box->text(), QStringLiteral("pricelis"));
            click(d, "cmdExit");
        });
        QCOMPARE(OpenSendFax(nullptr, "PRICES"), QStringLiteral("PRICELIS"));
        // Set past the key filter, a longer name is refused at Exit.
        modal.then([](QDialog &d) {
            auto *box = d.findChild<QLineEdit *>("txtFilename");
            // Goes through the accessibility interface instead of the keyboard, so all thirteen
            // characters get into the box and the length check at Exit is what stops them.
            setAccessibleText(box, "PRICELIST2027");
            click(d, "cmdExit");
            QVERIFY(d.isVisible());
            d.close();
        });
        QCOMPARE(OpenSendFax(nullptr, "PRICES"), QString());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Filename of Fax to Send can have at most 8 characters."));
        QCOMPARE(boxes.last().title, QStringLiteral("Send Fax"));
        // A stored name longer than the box goes back whole.
        modal.then([](QDialog &d) { click(d, "cmdExit"); });
        // The same thirteen characters pass when they came in with the call and were not touched,
        // so the limit does not shorten stored names.
        QCOMPARE(OpenSendFax(nullptr, "PRICELIST2027"), QStringLiteral("PRICELIST2027"));
        // Still the one box from the refusal above: this last Exit added none.
        QCOMPARE(boxes.count(), 1);
    }
};

QTEST_MAIN(TestFaxDialogs)
#include "tst_faxdialogs.moc"
