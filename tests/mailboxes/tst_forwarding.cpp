// Call forwarding and local paging of a voice mailbox as the owner sets
// them: what each window shows of the profile, its refused inputs and
// boxes, and the profile's bytes after Save, Cancel and a Save that fails.
#include "boxes.h"
#include "closeways.h"
#include "optionsfixture.h"
#include "programfolder.h"
#include "writefaults.h"

#include "console/core/filenamerule.h"
#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/mailboxes/frmcallforwarding.h"
#include "console/mailboxes/frmlocalpaging.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmvmbxoptions.h"
#include "platform/spinbutton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Item numbers are one-based positions counted across the profile's lines: 21 to 23 are the paging
// state, message and tries, 24 to 26 the forwarding state, number and mode. Tests compare the file
// with the whole result, so a change to an untouched item shows as well.
MailboxProfile profileWith(const Items &items)
{
    return profileFrom(kTemplate, items);
}

// Gives -1 when no button is checked, which is how the window shows a mode it does not know, as in
// the rows "empty mode" and "mode 7".
int checkedMode(const frmCallForwarding &w)
{
    for (int i = 0; i < 3; ++i) {
        if (w.optForwardingMode(i)->isChecked())
            return i;
    }
    return -1;
}

} // namespace

class tst_Forwarding : public QObject, VoiceMailboxTest
{
    Q_OBJECT

public:
    tst_Forwarding() : VoiceMailboxTest("JOHN") { }

private slots:
    // Qt Test calls init and cleanup around each test function and each of its data rows, so what
    // one row saves does not reach the next.
    void init() { setUp(); }
    void cleanup() { pf.reset(); }

    void callForwardingShown_data();
    void callForwardingShown();
    void callForwardingFromTheOptions();
    void askCallerSavesStar();
    void unknownModeKept();
    void numberKeys();
    void toggleTwiceAndLeaving_data();
    void toggleTwiceAndLeaving();
    void failedSavesStayOpen_data();
    void failedSavesStayOpen();

    void pagingShown();
    void pagingOnNeedsARecordedMessage();
    void pagingOffSavesAnyway();
    void pagingFromTheOptions();
    void triesSpin_data();
    void triesSpin();
    void triesAndMessageKeys();
    void pageMessagePlayedInTheMailbox();
};

void tst_Forwarding::callForwardingShown_data()
{
    // The mode is stored as the button's index plus one: "3" checks button 2 and "2" checks button
    // 1. In these rows only a "2" in item 24 shows ON; "1", an empty item and the template's 0
    // show OFF.
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("numberOption");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("mode");
    QTest::newRow("template") << Items {} << "OFF" << 1 << "" << 0;
    // A star in item 25 is not shown as a number: it checks option 0 and leaves the number box
    // empty.
    QTest::newRow("on, ask caller")
        << Items {{24, "2"}, {25, "*"}, {26, "3"}} << "ON" << 0 << "" << 2;
    QTest::newRow("1 is off") << Items {{24, "1"}, {25, "5551234"}, {26, "2"}} << "OFF" << 1
                              << "5551234" << 1;
    QTest::newRow("empty mode") << Items {{24, ""}, {26, ""}} << "OFF" << 1 << "" << -1;
    QTest::newRow("mode 7") << Items {{26, "7"}} << "OFF" << 1 << "" << -1;
}

void tst_Forwarding::callForwardingShown()
{
    QFETCH(Items, items);
    QFETCH(QString, state);
    QFETCH(int, numberOption);
    QFETCH(QString, number);
    QFETCH(int, mode);
    mailbox(items);
    frmCallForwarding w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Call Forwarding"));
    QCOMPARE(w.lblOnOff->text(), state);
    QVERIFY(w.optForwardNumber(numberOption)->isChecked());
    QCOMPARE(w.txtForwardingNumber->text(), number);
    QCOMPARE(checkedMode(w), mode);
}

void tst_Forwarding::callForwardingFromTheOptions()
{
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "JOHN";
    BoxRecorder boxes;
    ModalDriver modal;
    frmVMBXOptions options;
    options.show();
    // An edit of the options window itself is not written by this Save.
    options.txtPassword->setText("55");
    // The steps are queued before the click that opens the window, since the checks after that
    // click already need it saved and closed. The cast depends on cmdMsgFaxForward opening a
    // frmCallForwarding.
    modal.then([](QDialog &d) {
        auto &w = static_cast<frmCallForwarding &>(d);
        QTest::mouseClick(w.cmdToggleCallFor, Qt::LeftButton);
        QCOMPARE(w.lblOnOff->text(), QStringLiteral("ON"));
        QTest::mouseClick(w.optForwardNumber(1), Qt::LeftButton);
        retype(w.txtForwardingNumber, "(555) 123-4567,#*");
        QTest::mouseClick(w.optForwardingMode(2), Qt::LeftButton);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    QTest::mouseClick(options.cmdMsgFaxForward, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmCallForwarding"});
    QCOMPARE(options.lblCallForwardOnOff->text(), QStringLiteral("ON"));
    // Three items differ from the template: the state is 2, the number stands in quotes so that
    // its comma does not begin a new field, and button 2 is stored as 3.
    const QByteArray saved = ",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                             "0,PAGEMSG,3\r\n2,\"(555) 123-4567,#*\",3,0\r\n0,\r\n";
    QCOMPARE(profile(), saved);
    // Cancelling the options window does not take it back.
    QTest::mouseClick(options.cmdCancel, Qt::LeftButton);
    QCOMPARE(profile(), saved);
    QCOMPARE(boxes.count(), 0);
}

void tst_Forwarding::askCallerSavesStar()
{
    mailbox({{24, "2"}, {25, "5551234"}, {26, "1"}});
    frmCallForwarding w;
    w.show();
    QTest::mouseClick(w.optForwardNumber(0), Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(profile(), profileWith({{24, "2"}, {25, "*"}, {26, "1"}}).serialize());
    // An empty number is saved as entered: no check is made.
    frmCallForwarding again;
    again.show();
    QTest::mouseClick(again.optForwardNumber(1), Qt::LeftButton);
    QTest::mouseClick(again.cmdSave, Qt::LeftButton);
    QCOMPARE(profile(), profileWith({{24, "2"}, {25, ""}, {26, "1"}}).serialize());
}

void tst_Forwarding::unknownModeKept()
{
    // A mode of 7 checks no button, so Save has nothing to take a new value from and must leave
    // item 26 as loaded. Storing the index plus one regardless would turn -1 into 0 and lose the
    // 7.
    mailbox({{26, "7"}});
    frmCallForwarding w;
    w.show();
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(profile(), profileWith({{24, "0"}, {26, "7"}}).serialize());
}

void tst_Forwarding::numberKeys()
{
    mailbox();
    frmCallForwarding w;
    w.show();
    retype(w.txtForwardingNumber, "1a2;B3\"4.");
    QCOMPARE(w.txtForwardingNumber->text(), QStringLiteral("1234"));
}

void tst_Forwarding::toggleTwiceAndLeaving_data()
{
    addCloseWays();
}

void tst_Forwarding::toggleTwiceAndLeaving()
{
    QFETCH(CloseWay, way);
    mailbox({{21, "2"}, {22, "PAGE1"}, {24, "2"}});
    // The last Save of this test leaves paging ON, and that needs a recorded PAGE1.MSG in the
    // mailbox folder. Without this file the Save would be refused.
    pf->write("JOHN/PAGE1.MSG", "x");
    const QByteArray before = profile();
    const MailboxProfile loaded = gMailboxProfile;
    {
        frmCallForwarding w;
        w.show();
        QTest::mouseClick(w.optForwardNumber(0), Qt::LeftButton);
        QTest::mouseClick(w.cmdToggleCallFor, Qt::LeftButton);
        closeBy(way, w, w.cmdCancel);
        QVERIFY(!w.isVisible());
    }
    {
        frmLocalPaging w;
        w.show();
        retype(w.txtPageTries, "7");
        QTest::mouseClick(w.cmdToggleLocalPage, Qt::LeftButton);
        closeBy(way, w, w.cmdCancel);
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(profile(), before);
    QVERIFY(gMailboxProfile == loaded);
    // Toggled twice, Save writes the state as loaded.
    frmCallForwarding w;
    w.show();
    // The state goes from ON to OFF and back to ON, so item 24 is written as the same 2.
    QTest::mouseClick(w.cmdToggleCallFor, Qt::LeftButton);
    QTest::mouseClick(w.cmdToggleCallFor, Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    frmLocalPaging p;
    p.show();
    QTest::mouseClick(p.cmdToggleLocalPage, Qt::LeftButton);
    QTest::mouseClick(p.cmdToggleLocalPage, Qt::LeftButton);
    QTest::mouseClick(p.cmdSave, Qt::LeftButton);
    QCOMPARE(profile(), before);
}

void tst_Forwarding::failedSavesStayOpen_data()
{
    QTest::addColumn<bool>("paging");
    QTest::addColumn<plat::WriteStep>("step");
    for (const auto &[name, step] : writeSteps()) {
        QTest::addRow("call forwarding %s", name.constData()) << false << step;
        QTest::addRow("local paging %s", name.constData()) << true << step;
    }
}

void tst_Forwarding::failedSavesStayOpen()
{
    QFETCH(bool, paging);
    QFETCH(plat::WriteStep, step);
    mailbox();
    const QByteArray before = profile();
    const MailboxProfile loaded = gMailboxProfile;
    BoxRecorder boxes;
    std::unique_ptr<QDialog> w;
    QToolButton *save = nullptr;
    if (paging) {
        auto *p = new frmLocalPaging;
        // Paging stays off here, so no recorded message is asked for. Changing the tries from 3 to
        // 5 is enough to make the saved bytes differ.
        retype(p->txtPageTries, "5");
        save = p->cmdSave;
        w.reset(p);
    } else {
        auto *c = new frmCallForwarding;
        QTest::mouseClick(c->cmdToggleCallFor, Qt::LeftButton);
        save = c->cmdSave;
        w.reset(c);
    }
    w->show();
    {
        // The fault lasts to the end of this block. failed() proves that the save reached the
        // faulted step, and the later click runs without the fault.
        WriteFault fault(step, "PROFILE.DAT");
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(fault.failed() > 0);
    }
    QVERIFY(w->isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title,
             paging ? QStringLiteral("Local Paging") : QStringLiteral("Call Forwarding"));
    QCOMPARE(boxes.last().text,
             paging
                 ? QStringLiteral("The local paging of the mailbox JOHN could not be saved.")
                 : QStringLiteral("The call forwarding of the mailbox JOHN could not be saved."));
    QCOMPARE(profile(), before);
    QVERIFY(gMailboxProfile == loaded);
    QCOMPARE(folderEntries(pf->file("JOHN")), QStringList({"PROFILE.DAT"}));
    // The open window has kept the edit, so the same click now saves it and the file must differ
    // from before.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QVERIFY(profile() != before);
}

void tst_Forwarding::pagingShown()
{
    mailbox({{21, "2"}, {22, "PAGE1"}, {23, "4"}});
    frmLocalPaging w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Local Paging"));
    QCOMPARE(w.txtOnOff->text(), QStringLiteral("ON"));
    QCOMPARE(w.txtPageMessage->text(), QStringLiteral("PAGE1"));
    QCOMPARE(w.txtPageTries->text(), QStringLiteral("4"));
    // A stored 99 lies above the 11 at which the up arrow stops, yet it is shown as it is.
    mailbox({{21, "1"}, {23, "99"}});
    frmLocalPaging off;
    QCOMPARE(off.txtOnOff->text(), QStringLiteral("OFF"));
    QCOMPARE(off.txtPageTries->text(), QStringLiteral("99"));
}

void tst_Forwarding::pagingOnNeedsARecordedMessage()
{
    mailbox({{22, ""}});
    const QByteArray before = profile();
    BoxRecorder boxes;
    frmLocalPaging w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The template has paging off, so one click turns it ON and the message name is checked. An
    // empty name is refused first, before the question of a recording comes up.
    QTest::mouseClick(w.cmdToggleLocalPage, Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Local Paging"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("Local Paging is enabled.  Please enter the filename of the page "
                            "message to play, OR disable Local Paging"));
    QCOMPARE(w.focusWidget(), w.txtPageMessage);
    QVERIFY(w.isVisible());
    QCOMPARE(profile(), before);

    // The typed page1 becomes PAGE1, in the box's text and in the saved item. The name now passes,
    // so the missing recording is what stops the Save, and the focus goes to cmdPlayRec.
    retype(w.txtPageMessage, "page1");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
             QStringLiteral("The Local Page Message, PAGE1, needs to be recorded OR disable local "
                            "paging."));
    QCOMPARE(w.focusWidget(), w.cmdPlayRec);
    QVERIFY(w.isVisible());
    QCOMPARE(profile(), before);

    // Recorded, it is taken.
    pf->write("JOHN/PAGE1.MSG", "voice");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(profile(), profileWith({{21, "2"}, {22, "PAGE1"}}).serialize());
}

void tst_Forwarding::pagingOffSavesAnyway()
{
    mailbox({{21, "2"}, {22, "PAGE1"}});
    BoxRecorder boxes;
    frmLocalPaging w;
    w.show();
    // Paging goes from ON to OFF, which is stored as 0. NEVER has no recording in the folder, yet
    // Save takes it without a box, since a recording is asked for only with paging ON.
    QTest::mouseClick(w.cmdToggleLocalPage, Qt::LeftButton);
    retype(w.txtPageMessage, "NEVER");
    retype(w.txtPageTries, "2");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(profile(), profileWith({{21, "0"}, {22, "NEVER"}, {23, "2"}}).serialize());
}

void tst_Forwarding::pagingFromTheOptions()
{
    pf->write("JOHN/PROFILE.DAT", kTemplate);
    // The steps below turn paging on, which needs this recording because the template names
    // PAGEMSG as its page message.
    pf->write("JOHN/PAGEMSG.MSG", "voice");
    gCurrentMailbox = "JOHN";
    ModalDriver modal;
    frmVMBXOptions options;
    options.show();
    modal.then([](QDialog &d) {
        auto &w = static_cast<frmLocalPaging &>(d);
        QCOMPARE(w.txtPageMessage->text(), QStringLiteral("PAGEMSG"));
        QTest::mouseClick(w.cmdToggleLocalPage, Qt::LeftButton);
        w.spnPageTries->spinUp();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(options.cmdLocalPaging, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmLocalPaging"});
    QCOMPARE(options.lblPageOnOff->text(), QStringLiteral("ON"));
    QCOMPARE(profile(),
             QByteArray(",GREETING,1,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                        "2,PAGEMSG,4\r\n0,\"\",1,0\r\n0,\r\n"));
    // The options window's own Save writes the paging along.
    QTest::mouseClick(options.cmdSave, Qt::LeftButton);
    // The options window was opened while the file still had 0,PAGEMSG,3. Writing its values from
    // then would undo the paging window's Save, so the line must be the newer one.
    QVERIFY(profile().contains("\r\n2,PAGEMSG,4\r\n"));
}

void tst_Forwarding::triesSpin_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("5 up") << "5" << true << "6";
    // The arrows stop at 11 and at 1, and an empty box counts as 0, so up gives 1. A typed value
    // may lie above the limit: 99 goes down by one to 98, not to 11.
    QTest::newRow("10 up") << "10" << true << "11";
    QTest::newRow("11 up stays") << "11" << true << "11";
    QTest::newRow("1 down stays") << "1" << false << "1";
    QTest::newRow("2 down") << "2" << false << "1";
    QTest::newRow("empty up") << "" << true << "1";
    QTest::newRow("99 stays typed, counts down") << "99" << false << "98";
}

void tst_Forwarding::triesSpin()
{
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, after);
    mailbox({{23, start}});
    frmLocalPaging w;
    w.show();
    // The signal comes straight from the spin button, so a row tests the window's handler and not
    // a click on an arrow.
    if (up)
        emit w.spnPageTries->spinUp();
    else
        emit w.spnPageTries->spinDown();
    QCOMPARE(w.txtPageTries->text(), after);
}

void tst_Forwarding::triesAndMessageKeys()
{
    mailbox();
    BoxRecorder boxes;
    frmLocalPaging w;
    w.show();
    retype(w.txtPageTries, "0a7x5");
    QCOMPARE(w.txtPageTries->text(), QStringLiteral("75"));
    // A comma would shift the profile's later fields.
    retype(w.txtPageMessage, "PA,GE");
    // Paging is off in the template, and the comma is refused all the same. Unlike the check for a
    // recording, this check of the name does not depend on the state.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, kBadFilenameTitle);
    QCOMPARE(boxes.last().text, BadFileNameMessage(',', NameRule::NoComma));
    QCOMPARE(profile(), kTemplate);
}

void tst_Forwarding::pageMessagePlayedInTheMailbox()
{
    mailbox({{22, "PAGE1"}});
    ModalDriver modal;
    QString folder, file;
    modal.then([&](QDialog &) {
        folder = gMessageFolder;
        file = gMessageFileName;
    });
    frmLocalPaging w;
    w.show();
    // No PAGE1.MSG has been written here: the window opens without it, with .MSG added to the name
    // from item 22.
    QTest::mouseClick(w.cmdPlayRec, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QCOMPARE(folder, pf->file("JOHN"));
    QCOMPARE(file, QStringLiteral("PAGE1.MSG"));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

// The moc include below is needed because a class with Q_OBJECT is defined in this .cpp file and
// not in a header.
QTEST_MAIN(tst_Forwarding)
#include "tst_forwarding.moc"
