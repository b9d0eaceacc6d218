// A message-group entry's options as the owner sets them: the play flag and
// the action after the message, written into MPROFILE.DAT and MBXVCTRS.CFG
// (compared byte for byte), never into a voice mailbox's PROFILE.DAT.
#include "boxes.h"
#include "closeways.h"
#include "optionsfixture.h"
#include "programfolder.h"
#include "writefaults.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmmmbxoptions.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/nodeopeners.h"
#include "console/script/scriptindex.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Unlike kTemplate, this profile has a password (item 1, 4711) and a message number above 1 (item
// 3, 6). An entry save that reached it by mistake would empty the first and replace the second, so
// a plain byte comparison shows the damage.
const QByteArray kVoiceProfile = "4711,GREETING,6,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n"
                                 "1,\"\",,1,1,\"\",0\r\n0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,\r\n";

// Items count from 1 straight through the rows, which hold 6, 7, 7, 3, 4 and 2 values. Item 3 is
// therefore the third value of the first row, and items 28 and 29 are the two values of the last
// row.
QByteArray entryWith(const Items &items)
{
    return profileFrom(kEntryTemplate, items).serialize();
}

} // namespace

// The window reads its profile while it is being constructed, so each test writes the folder's
// files first and creates the window afterwards. Results are read back from disk, not from the
// window's own state.
class tst_EntryOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> pf;

    QByteArray entry() const { return pf->read("SALESMSG/MPROFILE.DAT"); }

private slots:
    // Runs before every test and every data row. The globals outlive a test, so they are set again
    // here; a fax target added by one test would otherwise still be offered in the next.
    void init()
    {
        pf = std::make_unique<ProgramFolder>();
        gVoiceConfig.item(19) = "MSG";
        gScriptSendFaxes.clear();
        RegisterMailboxWindows();
        gCurrentMailbox = "SALESMSG";
    }
    void cleanup() { pf.reset(); }

    void newEntrySaved();
    void playFlagShown_data();
    void playFlagShown();
    void dontPlaySavesEmptyMessage();
    void sendFaxWithTarget();
    void sharedFolderKeepsTheMailbox();
    void leavingWritesNothing_data();
    void leavingWritesNothing();
    void failedSaveStaysOpen_data();
    void failedSaveStaysOpen();
    void openedByNameAndPlayed();
    void missingProfileSaysSo();
};

void tst_EntryOptions::newEntrySaved()
{
    // The seed differs from the template in items 1, 4, 5 and 6, so the expected bytes below can
    // only come from Save resetting them. With no MBXVCTRS.CFG in the folder, the action shown is
    // HANG UP.
    pf->write("SALESMSG/MPROFILE.DAT", entryWith({{1, "99"}, {4, "2"}, {5, "2"}, {6, "2"}}));
    BoxRecorder boxes;
    frmMMBXOptions w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Message Setup - SALESMSG"));
    QVERIFY(w.optPlay(0)->isChecked());
    QCOMPARE(w.lblFunction->text(), QStringLiteral("HANG UP"));
    QCOMPARE(w.lblVector->text(), QStringLiteral("NO MESSAGE"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    // A successful save closes the window without any message box.
    QCOMPARE(boxes.count(), 0);
    // The password is always emptied and the record options set to 1.
    QCOMPARE(entry(),
             QByteArray(",SALESMSG,0,1,1,1\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n"
                        "0,,3\r\n0,\"\",1,0\r\n0,\r\n"));
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nSALESMSG=HANG UP\r\n"));
}

void tst_EntryOptions::playFlagShown_data()
{
    QTest::addColumn<QString>("item3");
    QTest::addColumn<int>("option");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("1") << "1" << 1;
    // Only "1" selects the second button; other numbers, letters and an empty item fall back to
    // the first.
    QTest::newRow("5") << "5" << 0;
    QTest::newRow("letters") << "x" << 0;
}

void tst_EntryOptions::playFlagShown()
{
    QFETCH(QString, item3);
    QFETCH(int, option);
    pf->write("SALESMSG/MPROFILE.DAT", entryWith({{3, item3}}));
    frmMMBXOptions w;
    QVERIFY(w.optPlay(option)->isChecked());
    QVERIFY(!w.optPlay(1 - option)->isChecked());
}

void tst_EntryOptions::dontPlaySavesEmptyMessage()
{
    // Item 2 starts filled, so the save has to clear it. With play on, Save puts the entry's name
    // there instead, as the other tests expect.
    pf->write("SALESMSG/MPROFILE.DAT", entryWith({{2, "SALESMSG"}}));
    frmMMBXOptions w;
    w.show();
    QTest::mouseClick(w.optPlay(1), Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(entry(), entryWith({{2, ""}, {3, "1"}}));
}

void tst_EntryOptions::sendFaxWithTarget()
{
    pf->write("SALESMSG/MPROFILE.DAT", kEntryTemplate);
    // Another entry's line is already there, to show that Save adds its own line and keeps the
    // rest.
    pf->write("MBXVCTRS.CFG", "[CALLORA]\r\nOTHER=HANG UP\r\n");
    // chooseInPicker looks for exactly one PRICES in the picker's list, so the target must be
    // known before the picker opens.
    gScriptSendFaxes.add("PRICES");
    ModalDriver modal;
    frmMMBXOptions w;
    w.show();
    // Queued before the click on cmdVector, because the handler acts on the next dialog to open.
    chooseInPicker(modal, 3, "PRICES"); // SEND FAX
    QTest::mouseClick(w.cmdVector, Qt::LeftButton);
    QCOMPARE(w.lblFunction->text(), QStringLiteral("SEND FAX"));
    QCOMPARE(w.lblVector->text(), QStringLiteral("PRICES"));
    // The choice is held in the window until Save; the file is still as it was.
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nOTHER=HANG UP\r\n"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(pf->read("MBXVCTRS.CFG"),
             QByteArray("[CALLORA]\r\nOTHER=HANG UP\r\nSALESMSG=SEND FAX\r\n"));
    // The action is split over two files: MBXVCTRS.CFG holds only its name, while the target goes
    // into item 29 of the profile, with item 28 at "2".
    QCOMPARE(entry(), entryWith({{2, "SALESMSG"}, {28, "2"}, {29, "PRICES"}}));

    // Loaded again, the action shows as saved.
    frmMMBXOptions again;
    QCOMPARE(again.lblFunction->text(), QStringLiteral("SEND FAX"));
    QCOMPARE(again.lblVector->text(), QStringLiteral("PRICES"));
}

void tst_EntryOptions::sharedFolderKeepsTheMailbox()
{
    // A folder that holds both profiles: the entry window uses MPROFILE.DAT
    // alone, so the mailbox keeps its password and message number.
    pf->write("SALESMSG/PROFILE.DAT", kVoiceProfile);
    // Starting from "1" makes the click on the first button a real change to item 3.
    pf->write("SALESMSG/MPROFILE.DAT", entryWith({{3, "1"}}));
    frmMMBXOptions w;
    w.show();
    QVERIFY(w.optPlay(1)->isChecked());
    QTest::mouseClick(w.optPlay(0), Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(pf->read("SALESMSG/PROFILE.DAT"), kVoiceProfile);
    QCOMPARE(entry(), entryWith({{2, "SALESMSG"}, {3, "0"}}));
}

void tst_EntryOptions::leavingWritesNothing_data()
{
    addCloseWays();
}

void tst_EntryOptions::leavingWritesNothing()
{
    QFETCH(CloseWay, way);
    pf->write("SALESMSG/MPROFILE.DAT", kEntryTemplate);
    frmMMBXOptions w;
    w.show();
    // An unsaved change, without which a window that wrongly saved on closing could go unnoticed.
    QTest::mouseClick(w.optPlay(1), Qt::LeftButton);
    closeBy(way, w, w.cmdCancel);
    QVERIFY(!w.isVisible());
    QCOMPARE(entry(), kEntryTemplate);
    QVERIFY(!pf->exists("MBXVCTRS.CFG"));
}

void tst_EntryOptions::failedSaveStaysOpen_data()
{
    addSaveFaultRows("MPROFILE.DAT");
}

void tst_EntryOptions::failedSaveStaysOpen()
{
    QFETCH(QString, file);
    QFETCH(plat::WriteStep, step);
    const QByteArray vectors = "[CALLORA]\r\nSALESMSG=SEND FAX\r\n";
    pf->write("SALESMSG/MPROFILE.DAT", kEntryTemplate);
    pf->write("MBXVCTRS.CFG", vectors);
    BoxRecorder boxes;
    frmMMBXOptions w;
    w.show();
    // Save takes the action from this label, so setting it directly makes the new vector line
    // differ from the old one without going through the picker.
    w.lblFunction->setText("HANG UP");
    {
        WriteFault fault(step, file);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        // Proves that the fault was really hit; otherwise a save that never wrote this file would
        // pass as a handled failure.
        QVERIFY(fault.failed() > 0);
    }
    QVERIFY(w.isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Message Setup"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The options of the entry SALESMSG could not be saved."));
    // Both files must be unchanged whichever one failed. In the MBXVCTRS.CFG rows this means
    // MPROFILE.DAT does not keep the new item 2 either.
    QCOMPARE(entry(), kEntryTemplate);
    QCOMPARE(pf->read("MBXVCTRS.CFG"), vectors);
    // The fault ended with the block above, so the same window can save on a second try.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(pf->read("MBXVCTRS.CFG"), QByteArray("[CALLORA]\r\nSALESMSG=HANG UP\r\n"));
}

void tst_EntryOptions::openedByNameAndPlayed()
{
    pf->write("SALESMSG/MPROFILE.DAT", kEntryTemplate);
    ModalDriver modal;
    QString folder, file;
    modal.then([](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Message Setup - SALESMSG"));
        QTest::mouseClick(static_cast<frmMMBXOptions &>(d).cmdPlayRec, Qt::LeftButton);
    });
    // Runs while the play window is open on top of the options window, and copies the globals as
    // that window finds them.
    modal.then([&](QDialog &) {
        folder = gMessageFolder;
        file = gMessageFileName;
    });
    // Emptied so that the entry can only come from the name passed in, not from what init()
    // selected.
    gCurrentMailbox.clear();
    OpenMessageEntryOptions(nullptr, "SALESMSG");
    QCOMPARE(modal.opened, QStringList({"frmMMBXOptions", "frmPlayRecord"}));
    QCOMPARE(folder, pf->file("SALESMSG"));
    QCOMPARE(file, QStringLiteral("SALESMSG.MSG"));
}

void tst_EntryOptions::missingProfileSaysSo()
{
    // A voice mailbox is no message-group entry.
    pf->write("SALES/PROFILE.DAT", kVoiceProfile);
    BoxRecorder boxes;
    ModalDriver modal;
    OpenMessageEntryOptions(nullptr, "SALES");
    QVERIFY(modal.opened.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Message Setup"));
    QCOMPARE(boxes.last().text, QStringLiteral("The entry SALES has no MPROFILE.DAT."));
    QCOMPARE(pf->read("SALES/PROFILE.DAT"), kVoiceProfile);
}

QTEST_MAIN(tst_EntryOptions)
#include "tst_entryoptions.moc"
