// The mailbox faxes window as the owner uses it: the list lines with their
// page counts, the New/Saved switch, viewing a fax in the viewer stand-in,
// saving and deleting a fax with its comment, copying a fax document in
// under a new number, and preparing a forward.
#include "boxes.h"
#include "demofolder.h"
#include "mailboxfixture.h"
#include "standins.h"
#include "widgets.h"
#include "writefaults.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/core/playrecord.h"
#include "console/core/viewerlink.h"
#include "console/mailboxes/frmforwardfaxmsg.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmviewmbxfaxes.h"
#include "console/mailboxes/mailboxglobals.h"
#include "console/mailboxes/mailboxmessages.h"
#include "console/script/filechooser.h"
#include "platform/windowbus.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// The list shows this moment as "01/05/26  03:07p", so expected lines can be spelled out in full
// and do not depend on the day the test runs.
const QDateTime kWhen(QDate(2026, 1, 5), QTime(15, 7));
} // namespace

// The usual slot writes files into the mailbox folder through pf, opens the window w with open(),
// clicks its buttons and then compares the list lines, the message boxes and the files left on
// disk. BoxRecorder holds the answers for message boxes and ModalDriver the steps for dialogs;
// both are filled before the click, because the click does not return until the dialogs it opened
// are closed. QObject has to stay the first base, as moc requires it there.
class TestMailboxFaxes : public QObject, MailboxWindowTest<frmViewMBXFaxes>
{
    Q_OBJECT

    QStringList lines() const { return listLines(w->lstFaxes); }
    // The fax without its page extension: RECV003 for the line that starts with RECV003.001.
    QString selected() const { return frmViewMBXFaxes::faxOf(w->lstFaxes->currentItem()); }
    QString pane() const { return w->txtComments->toPlainText(); }
    // A page whose bytes name it, last changed at kWhen.
    void page(const QString &name)
    {
        // The bytes keep the first name through a rename or a copy, so REST003.001 can be shown to
        // be the former RECV003.001 and not some other page.
        pf->write(name, "page " + name.toLatin1());
        // Stamped after the write, since writing sets the time of change to the present.
        pf->stamp(name, kWhen);
    }
    // Item 3 of the profile, read afresh from disk into the shared gMailboxProfile, so a number
    // the window merely kept in memory does not pass. A profile that cannot be read gives "?",
    // which matches no expected number.
    QString counter() const
    {
        return ReadMailboxProfile("JOHN", ProfileFile::Voice) ? gMailboxProfile.item(3)
                                                              : QStringLiteral("?");
    }

private slots:
    void initTestCase()
    {
        // Fixes the default locale for the whole run, so that text formatted by it comes out the
        // same on a machine set to another language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        RegisterFileChooser();
    }
    void init() { selectJohn(); }
    void cleanup() { closeAll(); }

    void listNewAndSaved();
    void viewHandsPageOneToViewer();
    void saveAndDeleteTwoPageFaxWithComment();
    void saveRefused_data();
    void saveRefused();
    void deleteFailingPartWayKeepsLine();
    void newCopiesDocumentIn_data();
    void newCopiesDocumentIn();
    void newChangesNothing_data();
    void newChangesNothing();
    void forwardPreparesGlobals_data();
    void forwardPreparesGlobals();
    void forwardAnnotatedFaxToAnotherMailbox();
    void globalsClearedOnEveryWayOut();
    void emptyListSaysSo();
    void demoSalesFaxesAndMailboxList();
};

// Checks which files make a line and what the line counts. RECV003 has four pages and RECV010 one,
// while VOICEMSG.003 is a message and must not show up in either list.
void TestMailboxFaxes::listNewAndSaved()
{
    for (const char *p : {"RECV003.001", "RECV003.002", "RECV003.003", "RECV003.004", "RECV010.001",
                          "REST004.001", "REST004.002", "VOICEMSG.003"})
        page(QStringLiteral("JOHN/") + p);
    // Pages without a page 1 are no fax of the list; another extension is
    // no page.
    page("JOHN/RECV011.002");
    // Were this file counted as a page, the line of RECV010 would end in 2 instead of 1.
    page("JOHN/RECV010.TIF");
    // Named after RECV004 although the folder holds REST004: the comment name does not change when
    // a fax is saved.
    pf->write("JOHN/_MSGTXT/RECV004._TX", "saved one");
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - NEW Faxes"));
    QCOMPARE(lines(),
             QStringList({"RECV003.001  01/05/26  03:07p  4", "RECV010.001  01/05/26  03:07p  1"}));
    // The count starts at column 31: 11 for the name, 8 for the date, 6 for the time and three
    // gaps of two. The line has no earlier 4, so indexOf finds the count itself.
    QCOMPARE(lines().at(0).indexOf('4'), 31);
    QCOMPARE(selected(), QStringLiteral("RECV003"));
    QVERIFY(w->cmdStore->isEnabled());
    // The button names the list that a click would bring, not the one on show, so it reads the
    // opposite of the window title.
    QCOMPARE(w->cmdWhichFaxes->accessibleName(), QStringLiteral("Show Saved Faxes"));
    w->cmdWhichFaxes->click();
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - SAVED Faxes"));
    QCOMPARE(lines(), QStringList {"REST004.001  01/05/26  03:07p  2"});
    // A saved fax keeps its comment under the new fax's name.
    QCOMPARE(pane(), QStringLiteral("saved one"));
    // The saved list has nothing left to save, so Store is off here and must come on again after
    // the switch back.
    QVERIFY(!w->cmdStore->isEnabled());
    QCOMPARE(w->cmdWhichFaxes->accessibleName(), QStringLiteral("Show New Faxes"));
    // The engine received a fax meanwhile: it shows on the way back.
    page("JOHN/RECV012.001");
    w->cmdWhichFaxes->click();
    // RECV003, RECV010 and now RECV012. The switch has to read the folder again, as a list kept
    // from the first showing would still have two lines.
    QCOMPARE(lines().size(), 3);
    QVERIFY(w->cmdStore->isEnabled());
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

// Runs a real second process and follows it through the log it writes. What is logged arrives some
// time after the click, hence the polling with a limit of ten seconds in place of plain compares.
void TestMailboxFaxes::viewHandsPageOneToViewer()
{
    page("JOHN/RECV003.001");
    page("JOHN/RECV003.002");
    page("JOHN/REST004.001");
    QVERIFY(placeViewer());
    open();
    BoxRecorder boxes;
    w->cmdView->click();
    // The path of page 1 alone, without the messages window's suffix.
    const QByteArray first = pf->file("JOHN/RECV003.001").toLocal8Bit();
    // The line end belongs to the check: with it, a path followed by anything else on the same
    // line does not match.
    QTRY_VERIFY_WITH_TIMEOUT(pf->read("VIEWER.LOG").contains(first + '\n'), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(pf->read("VIEWER.LOG").contains("SHOW PAGES 2\n"), 10000);
    // Waiting for the window matters to the next step. Without it the second View could come while
    // the viewer is still starting, and the case of a viewer already running would not be tested.
    QTRY_VERIFY_WITH_TIMEOUT(plat::windowExists(kViewerWindowTitle), 10000);
    // A saved fax, to the viewer now running.
    w->cmdWhichFaxes->click();
    w->cmdView->click();
    const QByteArray saved = pf->file("JOHN/REST004.001").toLocal8Bit();
    QTRY_VERIFY_WITH_TIMEOUT(pf->read("VIEWER.LOG").contains(saved + '\n'), 10000);
    QCOMPARE(boxes.count(), 0);
    // The viewer is a separate process and would otherwise outlive this slot, with its window
    // still there for a later one to find.
    endProcess(ViewerProcessId());
}

// Follows one fax through edit, save and delete. The neighbours RECV002 and RECV005 are there to
// show that the other faxes stay untouched and which line gets selected afterwards.
void TestMailboxFaxes::saveAndDeleteTwoPageFaxWithComment()
{
    page("JOHN/RECV002.001");
    page("JOHN/RECV003.001");
    page("JOHN/RECV003.002");
    page("JOHN/RECV005.001");
    pf->write("JOHN/_MSGTXT/RECV003._TX", "prices");
    open();
    // Row 1 is RECV003, between the two neighbours.
    w->lstFaxes->setCurrentRow(1);
    QCOMPARE(pane(), QStringLiteral("prices"));
    w->txtComments->moveCursor(QTextCursor::End);
    // Typed and not yet stored anywhere: Store is clicked straight after, so the save itself has
    // to see to the edited text.
    QTest::keyClicks(w->txtComments, " today");
    BoxRecorder boxes;
    w->cmdStore->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(
        pf->files("JOHN"),
        QStringList({"PROFILE.DAT", "RECV002.001", "RECV005.001", "REST003.001", "REST003.002"}));
    // The bytes show that page 1 became page 1 and page 2 became page 2; the names alone would not
    // reveal a swap.
    QCOMPARE(pf->read("JOHN/REST003.001"), QByteArray("page JOHN/RECV003.001"));
    QCOMPARE(pf->read("JOHN/REST003.002"), QByteArray("page JOHN/RECV003.002"));
    // The comment was written before the save and keeps its name.
    QCOMPARE(pf->files("JOHN/_MSGTXT"), QStringList {"RECV003._TX"});
    QCOMPARE(pf->read("JOHN/_MSGTXT/RECV003._TX"), QByteArray("prices today"));
    // The line before the saved one is selected.
    QCOMPARE(lines().size(), 2);
    QCOMPARE(selected(), QStringLiteral("RECV002"));
    // RECV002 has no comment, so the pane must be emptied and not go on showing the text of the
    // fax that left the list.
    QCOMPARE(pane(), QString());

    w->cmdWhichFaxes->click();
    // The time is still that of kWhen: saving renames the pages and leaves their time of change
    // alone.
    QCOMPARE(lines(), QStringList {"REST003.001  01/05/26  03:07p  2"});
    QCOMPARE(pane(), QStringLiteral("prices today"));
    // No keeps it; Yes deletes the pages and the comment.
    boxes.answer(plat::MsgNo);
    w->cmdDelete->click();
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting Fax"));
    QCOMPARE(boxes.last().text, QStringLiteral("Deleting mailbox fax.  Continue?"));
    QCOMPARE(boxes.last().icon, plat::MsgIcon::Exclamation);
    QCOMPARE(lines().size(), 1);
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(pf->files("JOHN"), QStringList({"PROFILE.DAT", "RECV002.001", "RECV005.001"}));
    QVERIFY(pf->files("JOHN/_MSGTXT").isEmpty());
    QVERIFY(lines().isEmpty());
    // With no fax left there is nothing a comment could belong to, so the pane is switched off.
    QVERIFY(!w->txtComments->isEnabled());
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

// Two ways for a save to fail: the target name is found taken, or a rename goes wrong after the
// save has begun. The messages differ, but in both the folder must end as it began.
void TestMailboxFaxes::saveRefused_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("text");
    QTest::newRow("a target name taken")
        << true << "The fax RECV003 cannot be saved: REST003.002 already exists.";
    QTest::newRow("a rename failing part-way")
        << false << "The fax RECV003 could not be saved; it is kept as it was.";
}

void TestMailboxFaxes::saveRefused()
{
    QFETCH(bool, taken);
    QFETCH(QString, text);
    page("JOHN/RECV003.001");
    page("JOHN/RECV003.002");
    // The save takes this file along with the numbered pages, though it does not count as a page.
    // That is why a fault on it alone is enough to make the save of RECV003 fail.
    page("JOHN/RECV003.TIF");
    if (taken)
        page("JOHN/REST003.002");
    else
        SetMailboxFileFaultHook([](const QString &path) { return path.endsWith("RECV003.TIF"); });
    open();
    // Taken after open() and before the click, so that the comparison covers the effect of the
    // save and nothing else.
    const QStringList before = pf->files("JOHN");
    BoxRecorder boxes;
    w->cmdStore->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Fax"));
    QCOMPARE(boxes.last().text, text);
    // Not one page was renamed.
    QCOMPARE(pf->files("JOHN"), before);
    QCOMPARE(lines().size(), 1);
}

// Unlike a save, a failed delete is not undone. Pages 1 and 3 go and page 2 stays, so the deletion
// carries on past the page that fails.
void TestMailboxFaxes::deleteFailingPartWayKeepsLine()
{
    page("JOHN/RECV003.001");
    page("JOHN/RECV003.002");
    page("JOHN/RECV003.003");
    pf->write("JOHN/_MSGTXT/RECV003._TX", "prices");
    open();
    SetMailboxFileFaultHook([](const QString &path) { return path.endsWith("RECV003.002"); });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdDelete->click();
    // The question whether to delete, then the report that it failed.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Delete Fax"));
    QCOMPARE(boxes.last().text, QStringLiteral("The fax RECV003 could not be deleted completely."));
    QCOMPARE(pf->files("JOHN"), QStringList({"PROFILE.DAT", "RECV003.002"}));
    // The comment stays with the page that is left, and so does the line.
    QCOMPARE(pf->files("JOHN/_MSGTXT"), QStringList {"RECV003._TX"});
    // The line still says RECV003.001 although that page is gone; the count has dropped from 3 to
    // 1. A list read anew would leave the fax out for want of a page 1, and the owner could not
    // try again.
    QCOMPARE(lines(), QStringList {"RECV003.001  01/05/26  03:07p  1"});
    QCOMPARE(pane(), QStringLiteral("prices"));
    // Once the page can go, a second Delete finishes.
    SetMailboxFileFaultHook({});
    boxes.answer(plat::MsgYes);
    // Here just RECV003.002 is left, so Delete has to work from the name of the fax and not depend
    // on page 1 being there.
    w->cmdDelete->click();
    QCOMPARE(pf->files("JOHN"), QStringList {"PROFILE.DAT"});
    QVERIFY(lines().isEmpty());
}

// The profile holds 5 in each row. "number" is the three-digit number the copy should get and
// "next" the counter expected afterwards, which is stored without leading zeros.
void TestMailboxFaxes::newCopiesDocumentIn_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("fromSaved");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    QTest::newRow("number from the profile") << QStringList() << false << "005"
                                             << "6";
    // 005 is taken by a page and 006 by nothing more than a comment. The copy would otherwise come
    // up with a comment that belonged to another fax.
    QTest::newRow("steps past the files of 005 and 006")
        << QStringList({"RECV005.001", "_MSGTXT/RECV006._TX"}) << false << "007"
        << "8";
    // REST005.001 blocks 005 although a new fax would be called RECV005: saving that fax later
    // would need the name REST005.001.
    QTest::newRow("from the saved faxes") << QStringList {"REST005.001"} << true << "006"
                                          << "7";
}

// Copies the two-page document FAXDOC into the mailbox and checks the pages, the counter, the
// selection and the comment in turn.
void TestMailboxFaxes::newCopiesDocumentIn()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, fromSaved);
    QFETCH(QString, number);
    QFETCH(QString, next);
    pf->mailbox("JOHN", true, profileWithNumber("5"));
    pf->write("FAXDOC.001", "first page");
    pf->write("FAXDOC.002", "second page");
    // Not pages of the document: another document and a node's prompt.
    pf->write("FAXDOC2.001", "other");
    pf->write("FAXDOC.MSG", "prompt");
    for (const QString &f : existing)
        pf->write("JOHN/" + f, "earlier " + f.toLatin1());
    // Another fax in the list, so that selecting the copy is a real choice and not just the first
    // line.
    page("JOHN/RECV001.001");
    open();
    if (fromSaved)
        w->cmdWhichFaxes->click();
    ModalDriver modal;
    modal.then([](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
        // Two page files must give a single entry. The exact match keeps FAXDOC2, which begins
        // with the same letters, out of the result.
        const QList<QListWidgetItem *> found = list->findItems("FAXDOC", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
        d.findChild<QToolButton *>("cmdAdd")->click();
    });
    BoxRecorder boxes;
    w->cmdNew->click();
    QCOMPARE(modal.opened, QStringList {"frmReplaceFaxName"});
    QCOMPARE(boxes.count(), 0);
    const QString base = "JOHN/RECV" + number;
    QCOMPARE(pf->read(base + ".001"), QByteArray("first page"));
    QCOMPARE(pf->read(base + ".002"), QByteArray("second page"));
    QVERIFY(!pf->exists(base + ".MSG"));
    // Nothing earlier was touched.
    for (const QString &f : existing)
        QCOMPARE(pf->read("JOHN/" + f), "earlier " + f.toLatin1());
    QCOMPARE(counter(), next);
    // Also holds for the row that starts in the saved list: a copy is a new fax, so the window has
    // to go back to the new ones to show it.
    QCOMPARE(w->windowTitle(), QStringLiteral("JOHN - NEW Faxes"));
    QVERIFY(w->cmdStore->isEnabled());
    QCOMPARE(selected(), "RECV" + number);
    QVERIFY(lines().contains(w->lstFaxes->currentItem()->text()));
    // Two pages were copied, and the line counts them.
    QVERIFY(w->lstFaxes->currentItem()->text().endsWith("  2"));
    QCOMPARE(pane(), QStringLiteral("Copied from fax file FAXDOC."));
    // Written when the window closes, without a line end.
    w->cmdExit->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->read("JOHN/_MSGTXT/RECV" + number + "._TX"),
             QByteArray("Copied from fax file FAXDOC."));
}

// Each row stops the copy at a different point; afterwards the folder, the profile and the list
// must be as they were before the click.
void TestMailboxFaxes::newChangesNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("fault"); // "full", "taken" or "gone"
    QTest::addColumn<QString>("file"); // the file it strikes
    QTest::addColumn<QString>("text");
    QTest::newRow("chooser cancelled") << true << ""
                                       << "" << QString();
    QTest::newRow("disk full at page 2")
        << false << "full"
        << "RECV005.002"
        << "The page FAXDOC.002 could not be copied into the mailbox JOHN; nothing was copied.";
    // Page 1 comes last: the page made before it goes again.
    QTest::newRow("disk full at page 1")
        << false << "full"
        << "RECV005.001"
        << "The page FAXDOC.001 could not be copied into the mailbox JOHN; nothing was copied.";
    // The engine wrote a file of that name meanwhile: it is not replaced.
    QTest::newRow("a page's name taken meanwhile")
        << false << "taken"
        << "RECV005.002"
        << "The page FAXDOC.002 could not be copied into the mailbox JOHN; nothing was copied.";
    QTest::newRow("page 1 of the document gone meanwhile")
        << false << "gone"
        << "FAXDOC.001"
        << "The fax document FAXDOC has no first page FAXDOC.001.";
}

// The faults enter at two places. "gone" removes the document's first page while the chooser is
// open, whereas "full" and "taken" strike through the write hook once the copy is under way.
void TestMailboxFaxes::newChangesNothing()
{
    QFETCH(bool, cancel);
    QFETCH(QString, fault);
    QFETCH(QString, file);
    QFETCH(QString, text);
    pf->mailbox("JOHN", true, profileWithNumber("5"));
    pf->write("FAXDOC.001", "first page");
    pf->write("FAXDOC.002", "second page");
    open();
    const QStringList before = pf->files("JOHN");
    // Kept byte for byte, because a number taken for a copy that fails must not be used up in the
    // profile.
    const QByteArray profile = pf->read("JOHN/PROFILE.DAT");
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("lstExistingFaxes");
        list->setCurrentRow(0);
        // By now the chooser has listed the document, so the missing page is met when the copy
        // begins and not when the list is built.
        if (fault == "gone")
            QFile::remove(pf->file(file));
        d.findChild<QToolButton *>(cancel ? "cmdCancel" : "cmdAdd")->click();
    });
    // In the "gone" and cancelled rows no page is written under this path, so the hook below lets
    // everything through.
    const QString target = pf->file("JOHN/" + file);
    const plat::WriteFaultHook previous
        = plat::setWriteFaultHook([&](plat::WriteStep s, const QString &path) {
              if (path != target)
                  return false;
              if (fault == "taken" && s == plat::WriteStep::Rename) {
                  pf->write("JOHN/" + file, "the engine's");
                  return false;
              }
              return fault == "full" && s == plat::WriteStep::Write;
          });
    BoxRecorder boxes;
    w->cmdNew->click();
    // The hook refers to local variables of this slot and must be gone before they are.
    plat::setWriteFaultHook(previous);
    QCOMPARE(boxes.count(), cancel ? 0 : 1);
    if (!cancel) {
        QCOMPARE(boxes.last().title, QStringLiteral("New Fax"));
        QCOMPARE(boxes.last().text, text);
    }
    if (fault == "taken") {
        QCOMPARE(pf->read("JOHN/" + file), QByteArray("the engine's"));
        // Removed once its content has been checked, so that the same folder comparison serves all
        // the rows.
        QFile::remove(target);
    }
    // folderEntries also gives the folder _MSGTXT, which files() leaves out, so a stray entry of
    // either kind would show.
    QCOMPARE(folderEntries(pf->file("JOHN")), QStringList({"PROFILE.DAT", "_MSGTXT"}));
    QCOMPARE(pf->files("JOHN"), before);
    QCOMPARE(pf->read("JOHN/PROFILE.DAT"), profile);
    QVERIFY(lines().isEmpty());
}

// "annotate" answers the first question, "recorded" tells whether the recorder leaves a file, and
// "goOn" answers the question that follows when it does not. "globals" holds the annotation, its
// original name and the fax, in that order; an empty list means that the forwarding window never
// opened.
void TestMailboxFaxes::forwardPreparesGlobals_data()
{
    QTest::addColumn<bool>("annotate");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("globals"); // while the forwarding window is up
    QTest::newRow("no annotation") << false << false << false << QStringList({"", "", "RECV003"});
    QTest::newRow("annotated") << true << true << false
                               << QStringList({"_ANNTMP.MSG", "", "RECV003"});
    QTest::newRow("not recorded, forwarded anyway")
        << true << false << true << QStringList({"", "", "RECV003"});
    QTest::newRow("not recorded, stopped") << true << false << false << QStringList();
}

// The names are cleared again before the click returns, so they have to be caught while the
// forwarding window is up. An opener registered here takes them down at that moment.
void TestMailboxFaxes::forwardPreparesGlobals()
{
    QFETCH(bool, annotate);
    QFETCH(bool, recorded);
    QFETCH(bool, goOn);
    QFETCH(QStringList, globals);
    page("JOHN/RECV003.001");
    // An annotation left behind by an earlier forward is not this one's.
    pf->write("JOHN/_ANNTMP.MSG", "left over");
    open();
    // Nor are the names an earlier forward left.
    gForwardMsgName = "VOICEMSG.009";
    gForwardMsgOrigName = "VOICEMSG.008";
    gForwardFaxName = "RECV009";
    QStringList seen;
    RegisterWindowOpener("frmForwardFaxMsg", [&](QWidget *parent) {
        QCOMPARE(parent, w.get());
        seen << gForwardMsgName << gForwardMsgOrigName << gForwardFaxName;
    });
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        QCOMPARE(d.findChild<QLabel *>("lblFilename")->text(), QStringLiteral("ANNOTATION"));
        QCOMPARE(gMessageFolder, pf->file("JOHN"));
        QCOMPARE(gNoExtensionsButton, 1);
        // The file left over must be gone by the time the recorder opens. After that, the file
        // being there means that something was recorded this time.
        QVERIFY(!pf->exists("JOHN/_ANNTMP.MSG"));
        if (recorded)
            pf->write("JOHN/_ANNTMP.MSG", "annotation");
        d.findChild<QToolButton *>("cmdExit")->click();
    });
    BoxRecorder boxes;
    boxes.answer(annotate ? plat::MsgYes : plat::MsgNo);
    // Queued in all rows, but used just where the second question is asked: after a Yes to the
    // annotation with nothing recorded.
    boxes.answer(goOn ? plat::MsgYes : plat::MsgNo);
    w->cmdForward->click();
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Voice Annotation"));
    QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("Do you want to voice annotate this fax?"));
    if (annotate && !recorded) {
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("A voice annotation was not recorded.  "
                                "Continue forwarding the fax anyway?"));
    } else {
        QCOMPARE(boxes.count(), 1);
    }
    // The step given to the driver stays unused when the annotation is declined, and no recorder
    // may open then.
    QCOMPARE(modal.opened, annotate ? QStringList {"frmPlayRecord"} : QStringList());
    QCOMPARE(seen, globals);
    // Every way out clears them and takes the annotation away.
    QCOMPARE(gForwardMsgName, QString());
    QCOMPARE(gForwardMsgOrigName, QString());
    QCOMPARE(gForwardFaxName, QString());
    // This was 1 while the recorder was up; left so, it would carry over to the next window that
    // reads it.
    QCOMPARE(gNoExtensionsButton, 0);
    QVERIFY(!pf->exists("JOHN/_ANNTMP.MSG"));
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

// The whole road: the owner records an annotation and forwards the fax to
// MARY, who gets the annotation as a new message with the pages under her
// next number.
void TestMailboxFaxes::forwardAnnotatedFaxToAnotherMailbox()
{
    page("JOHN/RECV003.001");
    page("JOHN/RECV003.002");
    pf->mailbox("MARY", true, profileWithNumber("5"));
    RegisterForwardFaxMsgWindow();
    const QByteArray annotation(1000, 'a');
    open();
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        pf->write("JOHN/_ANNTMP.MSG", annotation);
        d.findChild<QToolButton *>("cmdExit")->click();
    });
    // The steps run in the order in which the dialogs open, and the cast below does not check the
    // type. The second step therefore relies on the recorder having been the first dialog.
    modal.then([](QDialog &d) {
        auto &f = static_cast<frmForwardFaxMsg &>(d);
        // JOHN, the mailbox being forwarded from, is not offered as a target.
        QCOMPARE(listLines(f.lstExistingFaxes), QStringList {"MARY"});
        f.lstExistingFaxes->item(0)->setSelected(true);
        QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
    });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    w->cmdForward->click();
    QCOMPARE(modal.opened, QStringList({"frmPlayRecord", "frmForwardFaxMsg"}));
    QCOMPARE(boxes.count(), 1);
    // Message and pages share the number 005 from MARY's profile. That shared number is what makes
    // the pages the fax of the message.
    QCOMPARE(pf->files("MARY"),
             QStringList({"PROFILE.DAT", "RECV005.001", "RECV005.002", "VOICEMSG.005"}));
    QCOMPARE(pf->read("MARY/VOICEMSG.005"), annotation);
    QCOMPARE(pf->read("MARY/RECV005.002"), QByteArray("page JOHN/RECV003.002"));
    // The source keeps its fax; the annotation is gone.
    QCOMPARE(pf->files("JOHN"), QStringList({"PROFILE.DAT", "RECV003.001", "RECV003.002"}));
    QCOMPARE(gForwardMsgName + gForwardFaxName, QString());
}

// Covers the ways out that the table above does not: an opener that is not there, a saved fax, the
// close box and Escape.
void TestMailboxFaxes::globalsClearedOnEveryWayOut()
{
    page("JOHN/REST004.001");
    open();
    w->cmdWhichFaxes->click();
    // Until the forwarding window is built, its opener says so.
    BoxRecorder boxes;
    boxes.answer(plat::MsgNo);
    w->cmdForward->click();
    QCOMPARE(boxes.last().title, kNotAvailableTitle);
    QCOMPARE(gForwardFaxName, QString());
    // A forwarding window cancelled: the names go with it.
    RegisterWindowOpener("frmForwardFaxMsg",
                         [](QWidget *) { QCOMPARE(gForwardFaxName, QStringLiteral("REST004")); });
    boxes.answer(plat::MsgNo);
    w->cmdForward->click();
    QCOMPARE(gForwardFaxName, QString());
    // The window's close box and Escape clear what another window left.
    for (int way = 0; way < 2; ++way) {
        gForwardMsgName = "_ANNTMP.MSG";
        gForwardMsgOrigName = "VOICEMSG.001";
        gForwardFaxName = "RECV001";
        if (way == 0)
            w->close();
        else
            QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(gForwardMsgName + gForwardMsgOrigName + gForwardFaxName, QString());
        // The window was closed by this round, and the next one needs it open again.
        open();
    }
}

// Each button must answer with its own box on an empty list. New is not among them, since it is
// how an empty mailbox gets its first fax.
void TestMailboxFaxes::emptyListSaysSo()
{
    open();
    QVERIFY(!w->txtComments->isEnabled());
    BoxRecorder boxes;
    const QList<QPair<QToolButton *, QPair<QString, QString>>> buttons {
        {w->cmdView, {"There are no Faxes to view.", "View Fax"}},
        {w->cmdStore, {"There are no Faxes to save.", "Save Fax"}},
        {w->cmdDelete, {"There are no faxes to delete.", "Delete Fax"}},
        {w->cmdForward, {"There are no Faxes to forward.", "Forward Fax"}},
    };
    for (const auto &[button, box] : buttons) {
        // Cleared for each button, so the count of one does not include the boxes of those before.
        boxes.clear();
        button->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, box.first);
        QCOMPARE(boxes.last().title, box.second);
    }
}

// Comes in through the mailbox list rather than open(), so the registration of the window and the
// handing over of the selected mailbox are tested as well.
void TestMailboxFaxes::demoSalesFaxesAndMailboxList()
{
    QVERIFY(layOutDemo(*pf));
    gSelectedMailbox = "SALES";
    RegisterMailboxWindows();
    QVERIFY(HasWindowOpener("frmViewMBXFaxes"));
    // The mailbox list's Faxes opens this window on the selected mailbox.
    frmMBXMsgs list;
    for (int i = 0; i < list.lstMailboxes->count(); ++i) {
        // A mailbox line goes on with its counts after the name, so the start is compared and not
        // the whole text.
        if (list.lstMailboxes->item(i)->text().startsWith("SALES"))
            list.lstMailboxes->setCurrentRow(i);
    }
    QStringList seen;
    ModalDriver modal;
    // Runs while the click on Faxes is still waiting for the window to close; cmdExit at its end
    // is what lets that click return.
    modal.then([&seen](QDialog &d) {
        auto &faxes = static_cast<frmViewMBXFaxes &>(d);
        seen << faxes.windowTitle() << listLines(faxes.lstFaxes)
             << faxes.txtComments->toPlainText();
        faxes.cmdWhichFaxes->click();
        seen << listLines(faxes.lstFaxes);
        faxes.cmdExit->click();
    });
    list.cmdFaxes->click();
    QCOMPARE(modal.opened, QStringList {"frmViewMBXFaxes"});
    // Title, one new line, the comment and one saved line. A second fax in either list would push
    // the count over 4 and shift the positions read below.
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(0), QStringLiteral("SALES - NEW Faxes"));
    QVERIFY(seen.at(1).startsWith("RECV003.001  "));
    QVERIFY(seen.at(1).endsWith("  2"));
    // The file ends its lines with CR LF, the pane gives plain line feeds.
    QCOMPARE(seen.at(2).toUtf8(), pf->read("SALES/_MSGTXT/RECV003._TX").replace("\r\n", "\n"));
    QVERIFY(seen.at(3).startsWith("REST004.001  "));
    QVERIFY(seen.at(3).endsWith("  1"));
}

// QTEST_MAIN supplies main() with the application object the widgets need. The .moc file has to be
// included here because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestMailboxFaxes)
#include "tst_mailboxfaxes.moc"
