// Message and fax forwarding of a voice mailbox as the owner sets it: what
// the window shows of the profile, its refused keys, the pager delays, the
// outgoing message, the schedule it opens, and the profile's bytes after
// Save, Cancel and a Save that fails.
#include "boxes.h"
#include "closeways.h"
#include "optionsfixture.h"
#include "programfolder.h"
#include "writefaults.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/mailboxes/frmforwardtimes.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmmsgfaxforwarding.h"
#include "console/mailboxes/frmvmbxoptions.h"
#include "platform/spinbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Item numbers are those of the profile: 7 to 12 hold the message forwarding and 14 to 19 the fax
// forwarding. The same helper builds the bytes a test stores beforehand and the bytes it expects
// after Save, so both rest on the template.
MailboxProfile profileWith(const Items &items)
{
    return profileFrom(kTemplate, items);
}

// Walks the buttons in index order and gives the first checked one, which is the mode number the
// data rows use. With none checked it gives -1, so an unset group fails the comparison instead of
// passing for mode 0.
template<size_t N> int checked(const std::array<QRadioButton *, N> &options)
{
    for (size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked())
            return int(i);
    }
    return -1;
}

} // namespace

class tst_MsgFaxForwarding : public QObject, VoiceMailboxTest
{
    Q_OBJECT

public:
    tst_MsgFaxForwarding() : VoiceMailboxTest("SALES") { }

private slots:
    void init() { setUp(); }
    // Qt Test runs init and cleanup around every data row, so a row never sees the profile or
    // schedule files an earlier one wrote.
    void cleanup() { pf.reset(); }

    void pagerWithScheduleFromTheOptions();
    void statusMarksAfterClosing_data();
    void statusMarksAfterClosing();
    void shown_data();
    void shown();
    void saved_data();
    void saved();
    void keys();
    void delayLeftAbove60();
    void delaySpin_data();
    void delaySpin();
    void outgoingMessageInTheMailbox();
    void leavingWritesNothing_data();
    void leavingWritesNothing();
    void failedSaveStaysOpen_data();
    void failedSaveStaysOpen();
};

// Goes the whole way an owner would: options window, forwarding window, schedule, and back. Both
// steps are queued before the click on cmdCallForwarding, because that click comes back only after
// the windows it opens have closed. The second step runs inside the first, during the click on
// SSCommand2, so the schedule is already closed when cmdSave is clicked.
void tst_MsgFaxForwarding::pagerWithScheduleFromTheOptions()
{
    pf->write("SALES/PROFILE.DAT", kTemplate);
    gCurrentMailbox = "SALES";
    BoxRecorder boxes;
    ModalDriver modal;
    frmVMBXOptions options;
    options.show();
    modal.then([&](QDialog &d) {
        auto &w = static_cast<frmMsgFaxForwarding &>(d);
        QCOMPARE(w.windowTitle(), QStringLiteral("Message - Fax Forwarding"));
        QTest::mouseClick(w.optMsgForwardMode[2], Qt::LeftButton);
        retype(w.txtMsgPagerNum, "(555) 123-4567,#");
        retype(w.txtPagerDelay[0], "5");
        retype(w.txtMsgPagerMsg, "911W#");
        QTest::mouseClick(w.SSCommand2, Qt::LeftButton);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    modal.then([](QDialog &d) {
        auto &t = static_cast<frmForwardTimes &>(d);
        QCOMPARE(t.windowTitle(), QStringLiteral("Forwarding Schedule"));
        QTest::mouseClick(t.messages.mode[1], Qt::LeftButton);
        retype(t.messages.start[0], "08");
        // Puts the start in the morning; the stop's half of the day is left alone and counts as
        // afternoon. In seconds since midnight, 08:00 is 8 x 3600 = 28800, and 05:30 in the
        // afternoon is 17 x 3600 + 1800 = 63000, the two numbers expected in FTIMES.DAT.
        QTest::mouseClick(t.messages.startAmPm[0], Qt::LeftButton);
        retype(t.messages.stop[0], "05");
        retype(t.messages.stop[1], "30");
        QTest::mouseClick(t.cmdExit, Qt::LeftButton);
    });
    QTest::mouseClick(options.cmdCallForwarding, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList({"frmMsgFaxForwarding", "frmForwardTimes"}));
    QCOMPARE(options.lblMsgForwardOnOff->text(), QStringLiteral("PAGER"));
    QCOMPARE(options.lblFaxForwardOnOff->text(), QStringLiteral("OFF"));
    // The second line holds items 7 to 13: 2 for on, an empty voice number, the pager message, 2
    // for pager, the delay 5, the pager number and an untouched 0. The phone numbers stand in
    // quotes because they may hold commas, as this one does. The pager message has no quotes, and
    // its box refuses commas.
    const QByteArray saved = ",GREETING,1,2,2,2\r\n2,\"\",911W#,2,5,\"(555) 123-4567,#\",0\r\n"
                             "1,\"\",,1,1,\"\",0\r\n0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n";
    QCOMPARE(profile(), saved);
    QCOMPARE(pf->read("SALES/FTIMES.DAT"),
             QByteArray("28800\r\n63000\r\n0\r\n0\r\n28800\r\n63000\r\n43200\r\n43200\r\n"));
    // Cancelling the options window does not take it back.
    QTest::mouseClick(options.cmdCancel, Qt::LeftButton);
    QCOMPARE(profile(), saved);
    QCOMPARE(boxes.count(), 0);
}

// How the forwarding window is left in the status-mark test.
enum class Leave { Save, Cancel, FailedSaveThenCancel };
// Test table columns carry their values by meta-type, so the enum has to be declared here, at
// global scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Leave)

void tst_MsgFaxForwarding::statusMarksAfterClosing_data()
{
    QTest::addColumn<int>("msgMode");
    QTest::addColumn<int>("faxMode");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QStringList>("marks");
    // The mailbox forwards its messages to a voice number, its faxes to a
    // pager, before the window opens.
    QTest::newRow("off, off saved") << 0 << 0 << Leave::Save << QStringList {"OFF", "OFF"};
    QTest::newRow("pager, fax saved") << 2 << 1 << Leave::Save << QStringList {"PAGER", "FAX"};
    QTest::newRow("voice, off saved") << 1 << 0 << Leave::Save << QStringList {"VOICE", "OFF"};
    // The modes chosen here differ from the stored ones, so marks taken from the buttons instead
    // of the saved profile would show up as OFF and FAX.
    QTest::newRow("cancelled") << 0 << 1 << Leave::Cancel << QStringList {"VOICE", "PAGER"};
    QTest::newRow("save failed, then cancelled")
        << 2 << 0 << Leave::FailedSaveThenCancel << QStringList {"VOICE", "PAGER"};
}

void tst_MsgFaxForwarding::statusMarksAfterClosing()
{
    QFETCH(int, msgMode);
    QFETCH(int, faxMode);
    QFETCH(Leave, leave);
    QFETCH(QStringList, marks);
    // Item 7 or 14 at 2 turns forwarding on; item 10 at 1 means a voice number and item 17 at 2 a
    // pager. Hence the marks VOICE and PAGER before anything is clicked.
    const QByteArray stored = profileWith({{7, "2"}, {10, "1"}, {14, "2"}, {17, "2"}}).serialize();
    pf->write("SALES/PROFILE.DAT", stored);
    gCurrentMailbox = "SALES";
    BoxRecorder boxes;
    ModalDriver modal;
    frmVMBXOptions options;
    options.show();
    QCOMPARE(QStringList({options.lblMsgForwardOnOff->text(), options.lblFaxForwardOnOff->text()}),
             QStringList({"VOICE", "PAGER"}));
    modal.then([&](QDialog &d) {
        auto &w = static_cast<frmMsgFaxForwarding &>(d);
        QTest::mouseClick(w.optMsgForwardMode[size_t(msgMode)], Qt::LeftButton);
        QTest::mouseClick(w.optFaxForwardMode[size_t(faxMode)], Qt::LeftButton);
        // The fault lives only for this block, so it meets the one Save and is gone when Cancel is
        // clicked. The window has to survive the failed Save, or there would be nothing left to
        // cancel.
        if (leave == Leave::FailedSaveThenCancel) {
            WriteFault fault(plat::WriteStep::Write, "PROFILE.DAT");
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
            QCOMPARE(fault.failed(), 1);
            QVERIFY(w.isVisible());
        }
        QTest::mouseClick(leave == Leave::Save ? w.cmdSave : w.cmdCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    QTest::mouseClick(options.cmdCallForwarding, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmMsgFaxForwarding"});
    QCOMPARE(QStringList({options.lblMsgForwardOnOff->text(), options.lblFaxForwardOnOff->text()}),
             marks);
    // Only the failed Save may show a box. The bytes are compared just for the ways that must not
    // write; what a good Save writes is checked in saved().
    QCOMPARE(boxes.count(), leave == Leave::FailedSaveThenCancel ? 1 : 0);
    if (leave != Leave::Save)
        QCOMPARE(profile(), stored);
}

void tst_MsgFaxForwarding::shown_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<int>("msgMode");
    QTest::addColumn<int>("faxMode");
    QTest::newRow("template: both off") << Items {} << 0 << 0;
    // An empty item 7 counts as on, and so does 0 in the next row; the off state comes from the
    // template's own value. Item 10 then chooses between voice (1) and pager (2).
    QTest::newRow("empty item 7, voice") << Items {{7, ""}, {10, "1"}} << 1 << 0;
    QTest::newRow("0 is on, pager") << Items {{7, "0"}, {10, "2"}} << 2 << 0;
    QTest::newRow("fax to a fax number") << Items {{14, "2"}, {17, "1"}} << 0 << 1;
    // An empty kind does not fall back to the first choice: the fax side shows pager, mode 2, and
    // not fax number, mode 1.
    QTest::newRow("fax mode empty is pager") << Items {{14, "2"}, {17, ""}} << 0 << 2;
}

void tst_MsgFaxForwarding::shown()
{
    QFETCH(Items, items);
    QFETCH(int, msgMode);
    QFETCH(int, faxMode);
    // The row sets only the on and kind items. The eight boxes get values that differ from one
    // another, so two boxes reading each other's item would fail. They are expected filled even in
    // the row where both sides are off.
    mailbox(items
            + Items {{8, "111"},
                     {9, "22"},
                     {11, "33"},
                     {12, "444"},
                     {15, "555"},
                     {16, "66"},
                     {18, "7"},
                     {19, "888"}});
    frmMsgFaxForwarding w;
    QCOMPARE(checked(w.optMsgForwardMode), msgMode);
    QCOMPARE(checked(w.optFaxForwardMode), faxMode);
    QCOMPARE(w.txtMsgVoiceNum->text(), QStringLiteral("111"));
    QCOMPARE(w.txtMsgPagerMsg->text(), QStringLiteral("22"));
    QCOMPARE(w.txtPagerDelay[0]->text(), QStringLiteral("33"));
    QCOMPARE(w.txtMsgPagerNum->text(), QStringLiteral("444"));
    QCOMPARE(w.txtFaxFaxNumber->text(), QStringLiteral("555"));
    QCOMPARE(w.txtFaxPagerMsg->text(), QStringLiteral("66"));
    QCOMPARE(w.txtPagerDelay[1]->text(), QStringLiteral("7"));
    QCOMPARE(w.txtFaxPagerNum->text(), QStringLiteral("888"));
}

void tst_MsgFaxForwarding::saved_data()
{
    QTest::addColumn<int>("msgMode");
    QTest::addColumn<int>("faxMode");
    QTest::addColumn<Items>("items");
    // Off is stored as 1 in items 7 and 14, and the kind goes to 1 as well. The mailbox starts
    // with both sides on pager, so the old kind 2 must not survive here.
    QTest::newRow("both off") << 0 << 0 << Items {{7, "1"}, {10, "1"}, {14, "1"}, {17, "1"}};
    QTest::newRow("voice, fax") << 1 << 1 << Items {{7, "2"}, {10, "1"}, {14, "2"}, {17, "1"}};
    QTest::newRow("pager, pager") << 2 << 2 << Items {{7, "2"}, {10, "2"}, {14, "2"}, {17, "2"}};
}

void tst_MsgFaxForwarding::saved()
{
    QFETCH(int, msgMode);
    QFETCH(int, faxMode);
    QFETCH(Items, items);
    // Items 13 and 20 are nobody's: they are written back as they were.
    mailbox({{7, "2"}, {10, "2"}, {13, "X"}, {14, "2"}, {17, "2"}, {20, "Y"}});
    BoxRecorder boxes;
    frmMsgFaxForwarding w;
    w.show();
    QTest::mouseClick(w.optMsgForwardMode[size_t(msgMode)], Qt::LeftButton);
    QTest::mouseClick(w.optFaxForwardMode[size_t(faxMode)], Qt::LeftButton);
    // Every box is stored whatever the mode chosen.
    retype(w.txtMsgVoiceNum, "5551");
    retype(w.txtMsgPagerNum, "5552");
    retype(w.txtFaxFaxNumber, "5553");
    retype(w.txtFaxPagerNum, "5554");
    retype(w.txtFaxPagerMsg, "77");
    retype(w.txtPagerDelay[1], "12");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(boxes.count(), 0);
    // The message pager text and the first delay were not typed into, so they are expected as
    // empty and 1. The other boxes hold distinct texts, so a number saved under the wrong item
    // changes the bytes.
    const MailboxProfile expected = profileWith(items
                                                + Items {{8, "5551"},
                                                         {9, ""},
                                                         {11, "1"},
                                                         {12, "5552"},
                                                         {13, "X"},
                                                         {15, "5553"},
                                                         {16, "77"},
                                                         {18, "12"},
                                                         {19, "5554"},
                                                         {20, "Y"}});
    QCOMPARE(profile(), expected.serialize());
    // The profile in memory must follow the file after a good Save, since other windows work from
    // that shared copy.
    QVERIFY(gMailboxProfile == expected);
}

void tst_MsgFaxForwarding::keys()
{
    mailbox();
    frmMsgFaxForwarding w;
    w.show();
    // The pager message takes digits, a capital W, and the signs ! * # ( ) - and space. The small
    // w, the comma and the a are dropped one by one while the keys around them still go in.
    retype(w.txtMsgPagerMsg, "12w3W!,a*#( )-");
    QCOMPARE(w.txtMsgPagerMsg->text(), QStringLiteral("123W!*#( )-"));
    retype(w.txtFaxPagerMsg, "9,W");
    QCOMPARE(w.txtFaxPagerMsg->text(), QStringLiteral("9W"));
    for (QLineEdit *number :
         {w.txtMsgVoiceNum, w.txtMsgPagerNum, w.txtFaxPagerNum, w.txtFaxFaxNumber}) {
        // Phone numbers do take the comma, but not W, ! or letters. The double quote is refused
        // too, which matters because these items are stored between quotes.
        retype(number, "9,(1) 2-3*#W!\"x");
        QCOMPARE(number->text(), QStringLiteral("9,(1) 2-3*#"));
    }
    // The letters are dropped and the 3 no longer fits after two digits. The limit is on length,
    // not value: 75 and 99 can be typed, and are brought down only later.
    retype(w.txtPagerDelay[0], "a1b23");
    QCOMPARE(w.txtPagerDelay[0]->text(), QStringLiteral("12"));
}

void tst_MsgFaxForwarding::delayLeftAbove60()
{
    mailbox();
    frmMsgFaxForwarding w;
    w.show();
    w.activateWindow();
    // Focus changes reach the boxes only in an active window, and the limit of 60 is applied when
    // a box loses focus, so the test has to wait for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    retype(w.txtPagerDelay[0], "75");
    // Typing in the second box takes the focus from the first, which is what turns its 75 into 60.
    // The 0 typed here stays 0 when the focus moves on: leaving a box applies the upper limit but
    // no lower one.
    retype(w.txtPagerDelay[1], "0");
    QCOMPARE(w.txtPagerDelay[0]->text(), QStringLiteral("60"));
    w.txtMsgVoiceNum->setFocus();
    QCOMPARE(w.txtPagerDelay[1]->text(), QStringLiteral("0"));
    // Reached without leaving the box, Save keeps it within 60 too.
    retype(w.txtPagerDelay[1], "99");
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(gMailboxProfile.item(18), QStringLiteral("60"));
}

// The arrows stop at 60 going up and at 1 going down. An empty box counts as 0, so up gives 1; 07
// is read as a number, so down gives 6 without the leading zero.
void tst_MsgFaxForwarding::delaySpin_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("up on 60") << "60" << true << "60";
    QTest::newRow("down on 1") << "1" << false << "1";
    QTest::newRow("up on empty") << "" << true << "1";
    QTest::newRow("up on 59") << "59" << true << "60";
    QTest::newRow("down on 07") << "07" << false << "6";
    // A stored 75 is shown as it is and stepped by one to 74; neither loading nor the down arrow
    // pulls it to 60 at once.
    QTest::newRow("down on 75") << "75" << false << "74";
}

void tst_MsgFaxForwarding::delaySpin()
{
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);
    // Both delays start from the same text, and each arrow pair must change the box with its own
    // index.
    mailbox({{11, before}, {18, before}});
    frmMsgFaxForwarding w;
    for (int i = 0; i < 2; ++i) {
        plat::SpinButton *spin = w.spnPagerDelay[size_t(i)];
        QTest::mouseClick(up ? spin->upArrow() : spin->downArrow(), Qt::LeftButton);
        QCOMPARE(w.txtPagerDelay[size_t(i)]->text(), after);
    }
}

void tst_MsgFaxForwarding::outgoingMessageInTheMailbox()
{
    mailbox();
    ModalDriver modal;
    QString folder, file;
    // The globals are copied while the player is open, because they are how it learns which file
    // to use, and that is the moment they have to be right. They are compared after the click has
    // returned.
    modal.then([&](QDialog &) {
        folder = gMessageFolder;
        file = gMessageFileName;
    });
    frmMsgFaxForwarding w;
    w.show();
    QTest::mouseClick(w.SSCommand1, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmPlayRecord"});
    QCOMPARE(folder, pf->file("SALES"));
    QCOMPARE(file, QStringLiteral("BARKER.MSG"));
    // The pointer must be the plain arrow again once the player has closed.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void tst_MsgFaxForwarding::leavingWritesNothing_data()
{
    addCloseWays();
}

// A mode and a number are changed first, so there is something to lose. Both places are then
// checked, the file's bytes and the profile in memory, since a window that edited the shared
// profile directly would leave the file intact and still be wrong.
void tst_MsgFaxForwarding::leavingWritesNothing()
{
    QFETCH(CloseWay, way);
    mailbox();
    const MailboxProfile loaded = gMailboxProfile;
    BoxRecorder boxes;
    frmMsgFaxForwarding w;
    w.show();
    QTest::mouseClick(w.optMsgForwardMode[1], Qt::LeftButton);
    retype(w.txtMsgVoiceNum, "5551234");
    closeBy(way, w, w.cmdCancel);
    QVERIFY(!w.isVisible());
    QCOMPARE(profile(), kTemplate);
    QVERIFY(gMailboxProfile == loaded);
}

void tst_MsgFaxForwarding::failedSaveStaysOpen_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    // Adds one row for each write step it knows, to the column declared just above, so the column
    // has to exist first.
    addWriteStepRows();
}

// Whichever step of the write fails, the old file must still be whole, the window open with its
// input, and the owner told once, in a box that carries the window's title and names the mailbox.
void tst_MsgFaxForwarding::failedSaveStaysOpen()
{
    QFETCH(plat::WriteStep, step);
    mailbox();
    const MailboxProfile loaded = gMailboxProfile;
    BoxRecorder boxes;
    frmMsgFaxForwarding w;
    w.show();
    QTest::mouseClick(w.optFaxForwardMode[1], Qt::LeftButton);
    {
        WriteFault fault(step, "PROFILE.DAT");
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(fault.failed(), 1);
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Message - Fax Forwarding"));
    QVERIFY(boxes.last().text.contains("SALES"));
    QVERIFY(w.isVisible());
    QCOMPARE(profile(), kTemplate);
    // The shared profile may change only after the write has succeeded; otherwise the program
    // would go on with settings that are not on disk.
    QVERIFY(gMailboxProfile == loaded);
}

QTEST_MAIN(tst_MsgFaxForwarding)
#include "tst_msgfaxforwarding.moc"
