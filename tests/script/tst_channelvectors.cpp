// The eight lines' vectors: the ML.CFG keys read and written byte for byte,
// and "Channel Vectors" as the owner drives it, the picker included.
#include "console/core/frmmainscreen.h"
#include "console/script/channelvector.h"
#include "console/script/frmvector.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"

#include "boxes.h"
#include "closeways.h"
#include "demofolder.h"
#include "fullfolder.h"
#include "programfolder.h"
#include "writefaults.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

namespace {
using Pairs = QList<QPair<QString, QString>>; // function, vector of lines 1 to 8

Pairs shown(const frmVector &w)
{
    Pairs p;
    for (int i = 0; i < kChannels; ++i)
        p.append({w.lblFunction(i)->text(), w.lblVector(i)->text()});
    return p;
}

// A full list of eight entries, so a test can overwrite single lines and still compare all of them
// at once.
Pairs allNoVector()
{
    return Pairs(kChannels, {QStringLiteral("NO VECTOR"), QString()});
}

// The sixteen keys as a Save writes them after a section of other keys.
QByteArray savedKeys(const Pairs &lines)
{
    QByteArray out;
    for (int n = 1; n <= kChannels; ++n) {
        // Keys count lines from 1 while the list counts from 0, so CHAN3 comes from lines[2].
        const auto &[f, v] = lines[n - 1];
        out += "CHAN" + QByteArray::number(n) + "_FUNCTION=" + f.toLatin1() + "\r\n";
        // A fax mailbox is stored with a trailing mark: SALES becomes SALES*, and an empty name
        // becomes a bare *, which is not empty and so still gets its key. With another function an
        // empty vector leaves just the function key.
        const QString stored = f == "RECV FAX IN MBX" ? v + "*" : v;
        if (!stored.isEmpty())
            out += "CHAN" + QByteArray::number(n) + "_VECTOR=" + stored.toLatin1() + "\r\n";
    }
    return out;
}

// Picks a function button and a target row in the picker the line's button opens.
void choose(ModalDriver &modal, int button, int row = 0)
{
    // Queue this before the click that opens the picker, because the callers read the line's
    // labels right after that click. The cast below is unchecked, so the next dialog to open must
    // be frmVectorChoices.
    modal.then([button, row](QDialog &d) {
        auto &p = static_cast<frmVectorChoices &>(d);
        // The callers use this on lines that have no vector yet. A failed check returns from the
        // lambda, not from the calling test.
        QCOMPARE(p.lblChosenFunction->text(), QStringLiteral("NO VECTOR"));
        QTest::mouseClick(p.cmdFunction(button), Qt::LeftButton);
        // The row is set after the function button, since the names on offer depend on the
        // function. A negative row leaves the list's own selection alone.
        if (row >= 0)
            p.lstFilename->setCurrentRow(row);
        QTest::mouseClick(p.cmdSave, Qt::LeftButton);
    });
}

// Ends with a line break, so the output of savedKeys() can be appended directly to form the whole
// expected file.
const QByteArray kOtherKeys = "[CALLORA]\r\nRETRIES=3\r\n";
} // namespace

// Qt Test runs each private slot as a test, with the matching _data slot supplying its rows. The
// tests build their own program folder and windows; the script name lists are global and are reset
// in init().
class tst_ChannelVectors : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every test and every data row. The lists outlive a test, so without the
        // clearing the names would pile up and the row numbers passed to choose() would no longer
        // fit.
        ClearFunctionNames();
        gScriptPlayMessages.add("WELCOME");
        gScriptPlayMessages.add("PRODUCTS");
        gScriptFaxMailboxes.add("SALES");
    }

    void readKeys_data();
    void readKeys();
    void writeKeys_data();
    void writeKeys();
    void pickForLineThree();
    void faxMailboxRoundTrip();
    void noVectorRemovesTheKey();
    void cancelInPickerKeepsTheLine();
    void cancelAndCloseWriteNothing_data();
    void cancelAndCloseWriteNothing();
    void failedSaveStaysOpen_data();
    void failedSaveStaysOpen();
    void fullDisk();
    void layout();
    void demoRoutesLineTwo();
    void openedFromTheMainWindow_data();
    void openedFromTheMainWindow();
};

void tst_ChannelVectors::readKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Pairs>("lines");
    // An empty byte array means that readKeys() writes no ML.CFG at all, which must read the same
    // as a file without channel keys.
    QTest::newRow("no file") << QByteArray() << allNoVector();
    QTest::newRow("no keys") << kOtherKeys << allNoVector();
    Pairs p = allNoVector();
    // The file spells this key chan1_function, in lower case, so the row also requires that key
    // names match without regard to case.
    p[0] = {"PLAY MESSAGE", "WELCOME"};
    p[2] = {"RECV FAX IN MBX", "SALES"};
    p[4] = {"RECV FAX IN MBX", ""}; // the bare mark
    p[5] = {"RECV FAX IN MBX", ""}; // no vector key at all
    p[6] = {"NO VECTOR", ""}; // a stray vector key is not read
    p[7] = {"RECV FAX IN MBX", "SALES"}; // no mark: nothing is cut
    QTest::newRow("every kind") << QByteArray(
        "[CALLORA]\r\nchan1_function=PLAY MESSAGE\r\nCHAN1_VECTOR=WELCOME\r\n"
        "CHAN3_FUNCTION=RECV FAX IN MBX\r\nCHAN3_VECTOR=SALES*\r\n"
        "CHAN5_FUNCTION=RECV FAX IN MBX\r\nCHAN5_VECTOR=*\r\n"
        "CHAN6_FUNCTION=RECV FAX IN MBX\r\n"
        "CHAN7_FUNCTION=NO VECTOR\r\nCHAN7_VECTOR=OLD\r\n"
        "CHAN8_FUNCTION=RECV FAX IN MBX\r\nCHAN8_VECTOR=SALES\r\n")
                                << p;
    // This row's file ends its lines with a bare line feed, unlike the other rows, and must read
    // just as well.
    p = allNoVector();
    p[1] = {"VOICE MAILBOX", "SUPPORT"}; // only RECV FAX IN MBX carries the mark
    p[3] = {"SEND FAX", "PRICES*"};
    QTest::newRow("marks of other functions stay")
        << QByteArray("[CALLORA]\nCHAN2_FUNCTION=VOICE MAILBOX\nCHAN2_VECTOR=SUPPORT\n"
                      "CHAN4_FUNCTION=SEND FAX\nCHAN4_VECTOR=PRICES*\n")
        << p;
}

void tst_ChannelVectors::readKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(Pairs, lines);
    ProgramFolder pf;
    if (!file.isEmpty())
        pf.write("ML.CFG", file);
    // The keys are checked twice, first through the reading function and then through the window,
    // so a failure shows which of the two is wrong.
    const ChannelVectors read = ReadChannelVectors();
    for (int i = 0; i < kChannels; ++i) {
        QCOMPARE(read[size_t(i)].function, lines[i].first);
        QCOMPARE(read[size_t(i)].vector, lines[i].second);
    }
    // Created before the window so that a message box raised while the window is being built is
    // counted too.
    BoxRecorder boxes;
    frmVector w;
    QCOMPARE(shown(w), lines);
    QCOMPARE(boxes.count(), 0);
}

void tst_ChannelVectors::writeKeys_data()
{
    QTest::addColumn<Pairs>("lines");
    QTest::newRow("fresh: every function key, no vector key") << allNoVector();
    Pairs p = allNoVector();
    p[0] = {"PLAY MESSAGE", "WELCOME"};
    p[2] = {"RECV FAX IN MBX", "SALES"};
    p[3] = {"RECV FAX IN MBX", ""};
    p[7] = {"HANG UP", ""};
    QTest::newRow("every kind") << p;
}

void tst_ChannelVectors::writeKeys()
{
    QFETCH(Pairs, lines);
    ProgramFolder pf;
    pf.write("ML.CFG", kOtherKeys);
    ChannelVectors v;
    for (int i = 0; i < kChannels; ++i)
        v[size_t(i)] = {lines[i].first, lines[i].second};
    QVERIFY(WriteChannelVectors(v));
    // Compares the whole file: the other keys must stay untouched in front, and the channel keys
    // must follow in line order.
    QCOMPARE(pf.read("ML.CFG"), kOtherKeys + savedKeys(lines));
    // Reading back must undo the mark, so SALES* in the file is SALES again in memory.
    QVERIFY(ReadChannelVectors() == v);
    if (lines[3].first == "RECV FAX IN MBX")
        QVERIFY(pf.read("ML.CFG").contains("CHAN4_VECTOR=*\r\n"));
}

void tst_ChannelVectors::pickForLineThree()
{
    ProgramFolder pf;
    pf.write("ML.CFG", kOtherKeys);
    BoxRecorder boxes;
    ModalDriver modal;
    frmVector w;
    w.show();
    // WELCOME is expected at row 1 although init() adds it first, so the rows do not follow the
    // order of adding.
    choose(modal, 1, 1); // PLAY MESSAGE, the second name: WELCOME
    QTest::mouseClick(w.cmdChanVec(2), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList {"frmVectorChoices"});
    QCOMPARE(w.lblFunction(2)->text(), QStringLiteral("PLAY MESSAGE"));
    QCOMPARE(w.lblVector(2)->text(), QStringLiteral("WELCOME"));
    QCOMPARE(pf.read("ML.CFG"), kOtherKeys); // nothing written before Save
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    Pairs p = allNoVector();
    p[2] = {"PLAY MESSAGE", "WELCOME"};
    QCOMPARE(pf.read("ML.CFG"), kOtherKeys + savedKeys(p));
    // A literal check beside the one built by savedKeys(), so a mistake in that helper cannot hide
    // a wrong key format.
    QVERIFY(pf.read("ML.CFG").contains("CHAN3_FUNCTION=PLAY MESSAGE\r\nCHAN3_VECTOR=WELCOME\r\n"));
    QCOMPARE(boxes.count(), 0);
}

void tst_ChannelVectors::faxMailboxRoundTrip()
{
    // No ML.CFG exists at the start, so Save has to create it.
    ProgramFolder pf;
    {
        ModalDriver modal;
        frmVector w;
        // Button 15 is RECV FAX IN MBX, and row 0 is SALES, the one fax mailbox that init() adds.
        choose(modal, 15);
        QTest::mouseClick(w.cmdChanVec(2), Qt::LeftButton);
        QCOMPARE(w.lblVector(2)->text(), QStringLiteral("SALES"));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    }
    QVERIFY(
        pf.read("ML.CFG").contains("CHAN3_FUNCTION=RECV FAX IN MBX\r\nCHAN3_VECTOR=SALES*\r\n"));
    // The first window is gone by now, so this one can get its texts from the file alone. The mark
    // must not show in the label.
    frmVector again;
    QCOMPARE(again.lblFunction(2)->text(), QStringLiteral("RECV FAX IN MBX"));
    QCOMPARE(again.lblVector(2)->text(), QStringLiteral("SALES"));
}

void tst_ChannelVectors::noVectorRemovesTheKey()
{
    ProgramFolder pf;
    pf.write("ML.CFG", "[CALLORA]\r\nCHAN5_FUNCTION=PLAY MESSAGE\r\nCHAN5_VECTOR=WELCOME\r\n");
    ModalDriver modal;
    frmVector w;
    modal.then([](QDialog &d) {
        auto &p = static_cast<frmVectorChoices &>(d);
        // Button 14 is NO VECTOR. No row is picked, since this function takes no name.
        QTest::mouseClick(p.cmdFunction(14), Qt::LeftButton);
        QTest::mouseClick(p.cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmdChanVec(4), Qt::LeftButton);
    QCOMPARE(w.lblFunction(4)->text(), QStringLiteral("NO VECTOR"));
    QCOMPARE(w.lblVector(4)->text(), QString());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // The key keeps its place; the vector key is gone.
    QCOMPARE(pf.read("ML.CFG"),
             "[CALLORA]\r\nCHAN5_FUNCTION=NO VECTOR\r\n"
                 + savedKeys(allNoVector()).replace("CHAN5_FUNCTION=NO VECTOR\r\n", ""));
}

void tst_ChannelVectors::cancelInPickerKeepsTheLine()
{
    ProgramFolder pf;
    pf.write("ML.CFG", "[CALLORA]\r\nCHAN1_FUNCTION=PLAY MESSAGE\r\nCHAN1_VECTOR=WELCOME\r\n");
    ModalDriver modal;
    frmVector w;
    modal.then([](QDialog &d) {
        auto &p = static_cast<frmVectorChoices &>(d);
        // Another function is chosen first, so that there is something for the picker's cancel
        // button, Command3D1, to discard.
        QTest::mouseClick(p.cmdFunction(15), Qt::LeftButton);
        QTest::mouseClick(p.Command3D1, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmdChanVec(0), Qt::LeftButton);
    QCOMPARE(w.lblFunction(0)->text(), QStringLiteral("PLAY MESSAGE"));
    QCOMPARE(w.lblVector(0)->text(), QStringLiteral("WELCOME"));
    // The window must be back to the plain arrow once the picker has closed.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

void tst_ChannelVectors::cancelAndCloseWriteNothing_data()
{
    addCloseWays();
}

void tst_ChannelVectors::cancelAndCloseWriteNothing()
{
    QFETCH(CloseWay, way);
    ProgramFolder pf;
    pf.write("ML.CFG", kOtherKeys);
    ModalDriver modal;
    frmVector w;
    w.show();
    choose(modal, 1);
    QTest::mouseClick(w.cmdChanVec(7), Qt::LeftButton);
    QCOMPARE(w.lblFunction(7)->text(), QStringLiteral("PLAY MESSAGE"));
    closeBy(way, w, w.cmdCancel);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(pf.read("ML.CFG"), kOtherKeys);
}

void tst_ChannelVectors::failedSaveStaysOpen_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    addWriteStepRows();
}

// A write of ML.CFG that fails at any step, or a disk that is full, leaves
// ML.CFG as it was; the window says so and stays open with the choices.
void tst_ChannelVectors::failedSaveStaysOpen()
{
    QFETCH(plat::WriteStep, step);
    ProgramFolder pf;
    const QByteArray before
        = kOtherKeys + "CHAN1_FUNCTION=PLAY MESSAGE\r\nCHAN1_VECTOR=WELCOME\r\n";
    pf.write("ML.CFG", before);
    BoxRecorder boxes;
    ModalDriver modal;
    frmVector w;
    w.show();
    choose(modal, 15);
    QTest::mouseClick(w.cmdChanVec(1), Qt::LeftButton);
    {
        // The fault lasts until the end of this block, which lets the second Save below succeed.
        // The count of 1 proves that the chosen step was really reached and failed.
        WriteFault fault(step, "ML.CFG");
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(fault.failed(), 1);
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Channel Vectors"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("The channel vectors could not be saved in ML.CFG."));
    QVERIFY(w.isVisible());
    // The unsaved choice has to survive the failure, because the second Save writes it without a
    // new visit to the picker.
    QCOMPARE(w.lblFunction(1)->text(), QStringLiteral("RECV FAX IN MBX"));
    QCOMPARE(pf.read("ML.CFG"), before);
    // ML.CFG must be the sole entry, so a temporary file left behind by the failed write fails the
    // test.
    QCOMPARE(folderEntries(pf.path()), QStringList {"ML.CFG"});
    // Once the disk takes it, Save goes through.
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(
        pf.read("ML.CFG").contains("CHAN2_FUNCTION=RECV FAX IN MBX\r\nCHAN2_VECTOR=SALES*\r\n"));
}

void tst_ChannelVectors::fullDisk()
{
    FullFolder disk;
    if (!disk.available())
        QSKIP("no small file system can be mounted here");
    const ProgramDirAt pf(disk.path());
    const QByteArray before = kOtherKeys;
    pf.write("ML.CFG", before);
    // The disk is filled after ML.CFG is in place; the other way round there would be no room for
    // the starting file.
    disk.fill();
    BoxRecorder boxes;
    ModalDriver modal;
    frmVector w;
    w.show();
    choose(modal, 1);
    QTest::mouseClick(w.cmdChanVec(0), Qt::LeftButton);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(pf.read("ML.CFG"), before);
    // The .filler entry comes from filling the disk. Anything else beside ML.CFG would be a
    // leftover of the failed save.
    QCOMPARE(folderEntries(disk.path()), QStringList({".filler", "ML.CFG"}));
}

void tst_ChannelVectors::layout()
{
    ProgramFolder pf;
    frmVector w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Channel Vectors"));
    QVERIFY(w.font().bold());
    // Lines 1 to 4 on the left from the top, 5 to 8 on the right.
    for (int i = 0; i < kChannels; ++i) {
        // Positions are mapped to window coordinates, because a widget's own position is relative
        // to its parent and could not be compared across containers.
        const QRect r(w.cmdChanVec(i)->mapTo(&w, QPoint()), w.cmdChanVec(i)->size());
        QVERIFY(w.rect().contains(r));
        // Indexes 0 and 4 are the tops of the two columns and have no button above them in their
        // own column.
        if (i % 4)
            QVERIFY(r.top() > w.cmdChanVec(i - 1)->mapTo(&w, QPoint()).y());
        if (i >= 4)
            QVERIFY(r.left() > w.lblFunction(i - 4)->mapTo(&w, QPoint()).x());
        QCOMPARE(w.cmdChanVec(i)->accessibleName(),
                 QStringLiteral("Choose the vector of line %1").arg(i + 1));
        QVERIFY(w.lblFunction(i)->frameShape() == QFrame::Box);
        QVERIFY(w.lblVector(i)->frameShape() == QFrame::Box);
    }
    QVERIFY(w.cmdCancel->mapTo(&w, QPoint()).x() < w.cmdSave->mapTo(&w, QPoint()).x());
    QVERIFY(w.cmdSave->mapTo(&w, QPoint()).y() > w.cmdChanVec(3)->mapTo(&w, QPoint()).y());
    // Tab runs through the lines in order, then Cancel and Save.
    QWidget *f = w.cmdChanVec(0);
    for (int i = 1; i < kChannels; ++i) {
        // The focus chain also holds widgets that Tab passes over, such as labels, so those are
        // skipped until one accepts Tab focus. Stepping on once before the loop keeps it from
        // stopping at the button it started from.
        f = f->nextInFocusChain();
        while (!(f->focusPolicy() & Qt::TabFocus))
            f = f->nextInFocusChain();
        QCOMPARE(f, static_cast<QWidget *>(w.cmdChanVec(i)));
    }
}

void tst_ChannelVectors::demoRoutesLineTwo()
{
    ProgramFolder pf;
    QVERIFY(layOutDemo(pf));
    Pairs p = allNoVector();
    p[1] = {"PLAY MESSAGE", "PRODUCTS"};
    frmVector w;
    QCOMPARE(shown(w), p);
}

// Both routing windows, from the toolbar and the Setup menu.
void tst_ChannelVectors::openedFromTheMainWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::newRow("toolbar, lines") << "cmdVector"
                                    << "frmVector";
    QTest::newRow("menu, lines") << "mnuChannelVector"
                                 << "frmVector";
    QTest::newRow("toolbar, callers") << "cmdCallerID"
                                      << "frmCallerID";
    QTest::newRow("menu, callers") << "mnuCallerID"
                                   << "frmCallerID";
}

void tst_ChannelVectors::openedFromTheMainWindow()
{
    QFETCH(QString, control);
    QFETCH(QString, window);
    ProgramFolder pf;
    // Done before the main window's controls are used, since they are what must open these script
    // windows.
    RegisterScriptWindows();
    BoxRecorder boxes;
    frmMainScreen main;
    ModalDriver modal;
    // Rejects the window as soon as it opens; otherwise the modal call would keep the test
    // waiting.
    modal.then([](QDialog &d) { d.reject(); });
    // The row's name belongs to either a tool button or a menu action. The lookup goes by type as
    // well as name, so a menu name finds no button and falls through to the action, which must
    // then exist.
    if (auto *b = main.findChild<QToolButton *>(control))
        b->click();
    else
        main.findChild<QAction *>(control)->trigger();
    QCOMPARE(modal.opened, QStringList {window});
    QCOMPARE(boxes.count(), 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_ChannelVectors)
#include "tst_channelvectors.moc"
