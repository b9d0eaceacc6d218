/*
 * Tests how the serial port and IRQ of eight lines are read from COM.DAT, edited in the setup
 * windows and written back, and how port addresses are kept in ML.CFG. It goes from the parts to
 * the whole: first one entry's text, then the nine-line file, then the windows that load, check
 * and save it. Lines one to eight hold the channels and line nine the console's own line. A rule
 * running through the tests is that a save leaves alone what the user did not change. Each test
 * that touches files makes its own ProgramFolder, so none depends on another's files.
 */
#include "console/core/configfiles.h"
#include "console/core/frmcomaddress.h"
#include "console/core/frmfourline.h"
#include "console/core/frmsingleline.h"
#include "console/core/linehardware.h"
#include "console/core/openers.h"
#include "console/core/setupwindows.h"
#include "tests/common/boxes.h"
#include "tests/common/programfolder.h"
#include "tests/common/writefaults.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// Lets QFETCH and addColumn carry the entry inside a QVariant. It has to stand at global scope,
// ahead of the tests that use the type.
Q_DECLARE_METATYPE(LineHardwareEntry)

namespace {
// The empty first word makes the index equal to the channel number, 1 to 8.
const char *const kWords[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};

// A COM.DAT with every kind of line, including ones the console never
// writes itself.
const QByteArray kMixed = "1,4\r\n"
                          "0,0,3,5\r\n"
                          "garbage\r\n"
                          "2,10 \r\n"
                          "\r\n"
                          "0,0,,\r\n"
                          "9,4\r\n"
                          "4,3\r\n"
                          "3\r\n";

// Looks a control up by its object name. A missing one ends the whole run through qFatal, so
// callers can use the result without a null check.
template<class T> T *child(QWidget &w, const QString &name)
{
    T *c = w.findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// The last digit of the name is the option, not a port: optLineFourCom1 enables channel 4 and
// optLineFourCom0 disables it.
QRadioButton *enabledOption(QWidget &w, int n)
{
    return child<QRadioButton>(w, QStringLiteral("optLine%1Com1").arg(QLatin1String(kWords[n])));
}
QRadioButton *disabledOption(QWidget &w, int n)
{
    return child<QRadioButton>(w, QStringLiteral("optLine%1Com0").arg(QLatin1String(kWords[n])));
}
// Here the channel is the last digit and "Line1" is fixed: channel 4 is cmbLine1Com4. The
// single-line window's list has no digit at the end, so its tests call child() directly.
QComboBox *comList(QWidget &w, int n)
{
    return child<QComboBox>(w, QStringLiteral("cmbLine1Com%1").arg(n));
}
QComboBox *irqList(QWidget &w, int n)
{
    return child<QComboBox>(w, QStringLiteral("cmbLine1Irq%1").arg(n));
}
void choose(QComboBox *list, const QString &item)
{
    // findText matches the whole item, so "1" does not pick "10". It gives -1 for an unknown item,
    // and the check then leaves this helper before the selection changes.
    const int i = list->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    list->setCurrentIndex(i);
}
void click(QWidget &w, const QString &name)
{
    // The click runs the button's handler before it returns, so a test can check the files and
    // boxes on its next line.
    child<QToolButton>(w, name)->click();
}
} // namespace

class TestLineHardware : public QObject
{
    Q_OBJECT

private slots:
    // OpenWindow is given window names, and this registration has to come before the first such
    // call.
    void initTestCase() { RegisterCoreSetupWindows(); }

    void parseEntry_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<LineHardwareEntry>("expected");
        // The fields are enabled, port and IRQ, with 0 for nothing chosen.
        QTest::newRow("enabled") << "1,4" << LineHardwareEntry {true, 1, 4};
        QTest::newRow("two-digit irq") << "2,10" << LineHardwareEntry {true, 2, 10};
        // A leading 0 means disabled. The remembered port is then the fifth character and the IRQ
        // starts at the seventh: "0,0,3,5" gives 3 and 5.
        QTest::newRow("disabled keeps choice") << "0,0,3,5" << LineHardwareEntry {false, 3, 5};
        QTest::newRow("disabled two-digit irq") << "0,0,8,15" << LineHardwareEntry {false, 8, 15};
        QTest::newRow("empty") << "" << LineHardwareEntry {false, 0, 0};
        QTest::newRow("disabled nothing chosen") << "0,0,," << LineHardwareEntry {false, 0, 0};
        QTest::newRow("damaged") << "garbage" << LineHardwareEntry {false, 0, 0};
        // Ports run from 1 to 8. A 9 still enables the line but leaves the port at 0, and the IRQ
        // is kept.
        QTest::newRow("port out of list") << "9,4" << LineHardwareEntry {true, 0, 4};
        // IRQs run from 2 to 15, so this 16 and the 1 in the next row both become 0 while the port
        // stays.
        QTest::newRow("irq out of list") << "1,16" << LineHardwareEntry {true, 1, 0};
        QTest::newRow("irq 1") << "1,1" << LineHardwareEntry {true, 1, 0};
        QTest::newRow("no irq") << "3," << LineHardwareEntry {true, 3, 0};
        // The IRQ ends at the first character that is not a digit, so what follows is ignored.
        QTest::newRow("trailing text") << "2,10 x" << LineHardwareEntry {true, 2, 10};
        QTest::newRow("irq 2, the first of the list") << "1,2" << LineHardwareEntry {true, 1, 2};
        // Hand-edited lines are read by position, as the console always did:
        // the first character decides, the IRQ's number may have blanks, a
        // tab or a sign before it.
        QTest::newRow("tab before the irq") << "3,\t5" << LineHardwareEntry {true, 3, 5};
        QTest::newRow("plus before the irq") << "3,+5" << LineHardwareEntry {true, 3, 5};
        // Read as the number -5, which is below the smallest IRQ, 2, and so becomes 0.
        QTest::newRow("minus before the irq") << "3,-5" << LineHardwareEntry {true, 3, 0};
        // The first character is a tab and not a port digit, so the line counts as disabled. Its
        // fifth character, the 5, is then taken as the port, and nothing is left for the IRQ.
        QTest::newRow("tab first: disabled") << "\t3,\t5" << LineHardwareEntry {false, 5, 0};
        QTest::newRow("sign first: disabled") << "+3,+5" << LineHardwareEntry {false, 5, 0};
        // One character is read as the port, here the 1. The IRQ is looked for from the third
        // character, finds ",5", which is no number, and becomes 0.
        QTest::newRow("two-digit port") << "10,5" << LineHardwareEntry {true, 1, 0};
        QTest::newRow("disabled, tab before the irq")
            << "0,0,4,\t7" << LineHardwareEntry {false, 4, 7};
    }
    void parseEntry()
    {
        QFETCH(QString, line);
        QFETCH(LineHardwareEntry, expected);
        QCOMPARE(LineHardwareEntry::parse(line), expected);
    }

    void formatEntry_data()
    {
        QTest::addColumn<LineHardwareEntry>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enabled") << LineHardwareEntry {true, 2, 10} << "2,10";
        QTest::newRow("disabled") << LineHardwareEntry {false, 3, 5} << "0,0,3,5";
        // A 0 is written as nothing between the commas, not as a digit.
        QTest::newRow("disabled none") << LineHardwareEntry {false, 0, 0} << "0,0,,";
        QTest::newRow("disabled port only") << LineHardwareEntry {false, 4, 0} << "0,0,4,";
    }
    void formatEntry()
    {
        QFETCH(LineHardwareEntry, entry);
        QFETCH(QString, expected);
        QCOMPARE(entry.format(), expected);
        // Reading the text back must give the same entry, so a disabled line does not lose its
        // remembered choice on the way through the file.
        QCOMPARE(LineHardwareEntry::parse(expected), entry);
    }

    void fileRoundTripsByteForByte()
    {
        LineHardware f;
        f.parse(kMixed);
        // Garbage, blank lines and line nine all count as lines read.
        QCOMPARE(f.linesRead(), 9);
        // The lines are kept as text, so the damaged one and the blank after "2,10" come back
        // exactly; writing out parsed entries would lose both.
        QCOMPARE(f.serialize(), kMixed);
        QCOMPARE(f.line(3), QString("garbage"));
        QCOMPARE(f.line(4), QString("2,10 "));
    }

    void shortFileGetsEmptyLines()
    {
        LineHardware f;
        f.parse("1,4\r\n2,3\r\n");
        // Two lines were read, and the count stays 2 even though the output is filled up to nine.
        QCOMPARE(f.linesRead(), 2);
        QCOMPARE(f.serialize(), QByteArray("1,4\r\n2,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    }

    void setEntryKeepsLineThatReadsTheSame()
    {
        LineHardware f;
        f.parse(kMixed);
        // "garbage" already reads as a disabled entry with nothing chosen, so its text stays and
        // is not turned into "0,0,,".
        f.setEntry(3, LineHardwareEntry {false, 0, 0});
        f.setEntry(4, LineHardwareEntry {true, 2, 10});
        QCOMPARE(f.line(3), QString("garbage"));
        QCOMPARE(f.line(4), QString("2,10 "));
        f.setEntry(2, LineHardwareEntry {true, 3, 5});
        QCOMPARE(f.line(2), QString("3,5"));
    }

    void consoleLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("expected");
        // A marker for the test below, which then writes no file at all; empty content would be
        // another case.
        QTest::newRow("missing") << QByteArray("<missing>") << 0;
        QTest::newRow("line 3") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n") << 3;
        // 9 lies outside 1 to 8 and is read as 0. It is also what WriteConsoleLine(0) puts into
        // the file.
        QTest::newRow("no line chosen") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n9\r\n") << 0;
        QTest::newRow("not a number") << QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nx\r\n") << 0;
        // The file ends before line nine, and the "1,4" in line one must not be taken for it.
        QTest::newRow("eight lines only") << QByteArray("1,4\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << 0;
        QTest::newRow("mixed") << kMixed << 3;
    }
    void consoleLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, expected);
        ProgramFolder folder;
        if (file != "<missing>")
            folder.write("COM.DAT", file);
        QCOMPARE(ReadConsoleLine(), expected);
    }

    void writeConsoleLineKeepsLinesOneToEight()
    {
        ProgramFolder folder;
        folder.write("COM.DAT", kMixed);
        QVERIFY(WriteConsoleLine(5));
        QByteArray expected = kMixed;
        // The line ends on both sides make the pattern match line nine alone; the 3 in "4,3"
        // follows a comma.
        expected.replace("\r\n3\r\n", "\r\n5\r\n");
        QCOMPARE(folder.read("COM.DAT"), expected);
        QCOMPARE(ReadConsoleLine(), 5);
        QVERIFY(WriteConsoleLine(0));
        // The "4,3" in front shows that line eight is still in place.
        QVERIFY(folder.read("COM.DAT").endsWith("4,3\r\n9\r\n"));
    }

    void writeConsoleLineCreatesMissingFile()
    {
        ProgramFolder folder;
        QVERIFY(WriteConsoleLine(2));
        // Eight empty lines are put first so that the number lands in line nine, where
        // ReadConsoleLine looks for it.
        QCOMPARE(folder.read("COM.DAT"), QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n"));
    }

    void fourLineLoadsEachLineOnItsOwn()
    {
        ProgramFolder folder;
        folder.write("COM.DAT", kMixed);
        frmFourLine w;
        QCOMPARE(w.windowTitle(), QString("Hardware Setup"));
        QCOMPARE(comList(w, 1)->count(), 8);
        // IRQs 2 to 15 make fourteen items, so the last index, 13, shows 15.
        QCOMPARE(irqList(w, 1)->count(), 14);
        QCOMPARE(irqList(w, 1)->itemText(13), QString("15"));
        // 1,4
        QVERIFY(enabledOption(w, 1)->isChecked());
        QCOMPARE(comList(w, 1)->currentText(), QString("1"));
        QCOMPARE(irqList(w, 1)->currentText(), QString("4"));
        // 0,0,3,5
        QVERIFY(disabledOption(w, 2)->isChecked());
        QCOMPARE(comList(w, 2)->currentText(), QString("3"));
        QCOMPARE(irqList(w, 2)->currentText(), QString("5"));
        // a damaged line does not stop the lines after it
        QVERIFY(disabledOption(w, 3)->isChecked());
        // -1 means that no item is selected, which is how a 0 in the entry is shown.
        QCOMPARE(comList(w, 3)->currentIndex(), -1);
        QCOMPARE(irqList(w, 3)->currentIndex(), -1);
        QVERIFY(enabledOption(w, 4)->isChecked());
        QCOMPARE(comList(w, 4)->currentText(), QString("2"));
        QCOMPARE(irqList(w, 4)->currentText(), QString("10"));
        QVERIFY(disabledOption(w, 5)->isChecked());
        QVERIFY(enabledOption(w, 8)->isChecked());
        QCOMPARE(comList(w, 8)->currentText(), QString("4"));
        QCOMPARE(irqList(w, 8)->currentText(), QString("3"));
    }

    void fourLineSaveWritesOnlyWhatChanged()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        folder.write("COM.DAT", kMixed);
        frmFourLine w;
        w.show();
        // Channel 2 enabled again shows and keeps its old choice.
        enabledOption(w, 2)->click();
        // Channel 5 gets a port and IRQ but stays disabled.
        choose(comList(w, 5), "6");
        choose(irqList(w, 5), "11");
        // Channel 7 (9,4) reads as enabled without a port; disabling it lets
        // the window save.
        disabledOption(w, 7)->click();
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(folder.read("COM.DAT"),
                 QByteArray("1,4\r\n"
                            "3,5\r\n"
                            "garbage\r\n"
                            "2,10 \r\n"
                            "0,0,6,11\r\n"
                            "0,0,,\r\n"
                            "0,0,,4\r\n"
                            "4,3\r\n"
                            "3\r\n"));
    }

    void fourLineRefusesEnabledLineWithoutPortOrIrq_data()
    {
        QTest::addColumn<QString>("com");
        QTest::addColumn<QString>("irq");
        // Either choice missing is enough for a refusal, so each is left out once and then both
        // together.
        QTest::newRow("neither") << ""
                                 << "";
        QTest::newRow("no port") << ""
                                 << "5";
        QTest::newRow("no irq") << "3"
                                << "";
    }
    void fourLineRefusesEnabledLineWithoutPortOrIrq()
    {
        QFETCH(QString, com);
        QFETCH(QString, irq);
        ProgramFolder folder;
        BoxRecorder boxes;
        const QByteArray before = "1,4\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n";
        folder.write("COM.DAT", before);
        frmFourLine w;
        w.show();
        // Channel 4 has an empty line and starts disabled with nothing selected, so enabling it
        // creates the incomplete entry.
        enabledOption(w, 4)->click();
        if (!com.isEmpty())
            choose(comList(w, 4), com);
        if (!irq.isEmpty())
            choose(irqList(w, 4), irq);
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Hardware Setup"));
        QVERIFY2(boxes.last().text.contains("Channel 4"), qPrintable(boxes.last().text));
        QVERIFY(w.isVisible());
        // Rejected is also the value a dialog has before it finishes, so it takes the visible
        // window as well to show that it is still open.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(folder.read("COM.DAT"), before);

        // Both chosen: Save goes through.
        choose(comList(w, 4), "3");
        choose(irqList(w, 4), "5");
        click(w, "cmdSave");
        // Still the one box from the refused attempt; the second Save added none.
        QCOMPARE(boxes.count(), 1);
        // The empty lines of the other channels are filled in as "0,0,,", although a damaged line
        // that reads the same stays as it is in fourLineSaveWritesOnlyWhatChanged.
        QCOMPARE(folder.read("COM.DAT"),
                 QByteArray(
                     "1,4\r\n0,0,,\r\n0,0,,\r\n3,5\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n1\r\n"));
    }

    void fourLineWithoutFile()
    {
        ProgramFolder folder;
        ModalDriver modal;
        // The steps are queued before OpenWindow because a modal window holds that call until it
        // is closed; they run while it is open.
        modal.then([](QDialog &w) {
            for (int n = 1; n <= 8; ++n) {
                QVERIFY(disabledOption(w, n)->isChecked());
                QCOMPARE(comList(w, n)->currentIndex(), -1);
                QCOMPARE(irqList(w, n)->currentIndex(), -1);
            }
            enabledOption(w, 1)->click();
            choose(comList(w, 1), "2");
            choose(irqList(w, 1), "3");
            click(w, "cmdSave");
        });
        QVERIFY(OpenWindow("frmFourLine", nullptr));
        QCOMPARE(modal.opened, QStringList {"frmFourLine"});
        // Channel 1 is stored and the other seven are written as disabled. Line nine stays empty,
        // since this window does not choose the console's line.
        QCOMPARE(folder.read("COM.DAT"),
                 QByteArray(
                     "2,3\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n0,0,,\r\n\r\n"));
    }

    void cancelWritesNothing()
    {
        ProgramFolder folder;
        folder.write("COM.DAT", kMixed);
        ModalDriver modal;
        modal.then([](QDialog &w) {
            // A change is made first, so that the cancelled window has something it could have
            // written.
            enabledOption(w, 2)->click();
            click(w, "cmdCancel");
            QCOMPARE(w.result(), int(QDialog::Rejected));
        });
        // Queued steps are used in the order the windows open, so this one belongs to
        // frmSingleLine.
        modal.then([](QDialog &w) {
            choose(child<QComboBox>(w, "cmbLine1Com"), "7");
            click(w, "cmdCancel");
        });
        OpenWindow("frmFourLine", nullptr);
        OpenWindow("frmSingleLine", nullptr);
        QCOMPARE(modal.opened, (QStringList {"frmFourLine", "frmSingleLine"}));
        QCOMPARE(folder.read("COM.DAT"), kMixed);
    }

    // A COM.DAT that cannot be written, because a folder stands in its way
    // or because the write fails at one of its steps as on a full disk: the
    // box, the window stays open, the old file byte for byte.
    void failedWriteKeepsWindowOpen_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<plat::WriteStep>("step");
        QTest::addColumn<bool>("singleLine");
        // The step is filler in this row; the test sets up no WriteFault when a folder is in the
        // way.
        QTest::newRow("folder in the way") << true << plat::WriteStep::Create << false;
        for (const auto &[name, step] : writeSteps()) {
            QTest::newRow(name.constData()) << false << step << false;
            QTest::newRow(("single line, " + name).constData()) << false << step << true;
        }
    }
    void failedWriteKeepsWindowOpen()
    {
        QFETCH(bool, folderInTheWay);
        QFETCH(plat::WriteStep, step);
        QFETCH(bool, singleLine);
        ProgramFolder folder;
        BoxRecorder boxes;
        // Optional, so that the fault can begin later than the declaration: the test writes its
        // starting file first, and that write must succeed.
        std::optional<WriteFault> fault;
        const QByteArray old = "1,4\r\n0,0,3,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n";
        if (folderInTheWay)
            QVERIFY(QDir(folder.path()).mkdir("COM.DAT"));
        else
            folder.write("COM.DAT", old);
        std::unique_ptr<QDialog> w;
        if (singleLine)
            w.reset(new frmSingleLine);
        else
            w.reset(new frmFourLine);
        w->show();
        // Makes a difference to save. In the folder case no entry can be loaded and the channel
        // stays disabled, so a port without an IRQ passes the check and Save gets as far as
        // writing.
        choose(child<QComboBox>(*w, singleLine ? "cmbLine1Com" : "cmbLine1Com1"), "2");
        if (!folderInTheWay)
            fault.emplace(step, "COM.DAT");
        click(*w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        // Tells a failed write from a refused entry, whose box is titled "Hardware Setup".
        QCOMPARE(boxes.last().title, QString("Save Hardware Settings"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        if (!folderInTheWay) {
            // Exactly one failure means that Save did not try the write a second time.
            QCOMPARE(fault->failed(), 1);
            QCOMPARE(folder.read("COM.DAT"), old);
            // COM.DAT must be the only entry left, so a temporary file from the failed write would
            // be noticed here.
            QCOMPARE(folderEntries(folder.path()), QStringList {"COM.DAT"});
        }
    }

    void singleLineChangesLineOneOnly()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        folder.write("COM.DAT", kMixed);
        frmSingleLine w;
        w.show();
        // The lists of this window have names without a channel number, so comList() and irqList()
        // do not find them.
        auto *com = child<QComboBox>(w, "cmbLine1Com");
        auto *irq = child<QComboBox>(w, "cmbLine1Irq");
        QCOMPARE(com->currentText(), QString("1"));
        QCOMPARE(irq->currentText(), QString("4"));
        choose(irq, "12");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QByteArray expected = kMixed;
        // The first three bytes are "1,4". The rest of the expected file, damaged lines included,
        // stays byte for byte.
        expected.replace(0, 3, "1,12");
        QCOMPARE(folder.read("COM.DAT"), expected);
    }

    void singleLineUnchangedLineGoesBackAsItStood()
    {
        ProgramFolder folder;
        const QByteArray file = "2,10 \r\n0,0,3,5\r\n";
        folder.write("COM.DAT", file);
        frmSingleLine w;
        w.show();
        click(w, "cmdSave");
        // Line one keeps the blank after "2,10" because the choice did not change. The two lines
        // are filled up with seven empty ones to make nine.
        QCOMPARE(folder.read("COM.DAT"), file + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    }

    void singleLineDisabledLineShowsNothingAndMustBeChosen()
    {
        ProgramFolder folder;
        BoxRecorder boxes;
        folder.write("COM.DAT", "0,0,3,5\r\n");
        frmSingleLine w;
        w.show();
        auto *com = child<QComboBox>(w, "cmbLine1Com");
        auto *irq = child<QComboBox>(w, "cmbLine1Irq");
        // Unlike frmFourLine, this window does not show the remembered 3 and 5 of a disabled line,
        // so saving without a new choice is refused.
        QCOMPARE(com->currentIndex(), -1);
        QCOMPARE(irq->currentIndex(), -1);
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains("Channel 1"));
        QVERIFY(w.isVisible());
        // Not even filled up to nine lines, which shows that the refused Save did not write.
        QCOMPARE(folder.read("COM.DAT"), QByteArray("0,0,3,5\r\n"));
        choose(com, "3");
        choose(irq, "5");
        click(w, "cmdSave");
        // The line comes back as "3,5", its enabled form; this window has no option for keeping it
        // disabled.
        QCOMPARE(folder.read("COM.DAT"), QByteArray("3,5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    }

    void addressShown_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Stored in decimal and shown in hexadecimal: 3 * 256 + 15 * 16 + 8 = 1016, which is 3F8.
        QTest::newRow("COM1 stored") << 1 << "1016"
                                     << "3F8";
        QTest::newRow("COM1 default") << 1 << ""
                                      << "3F8";
        QTest::newRow("COM2 default") << 2 << ""
                                      << "2F8";
        QTest::newRow("COM3 default") << 3 << ""
                                      << "3E8";
        // Ports above 4 have no default of their own and share this one, as the next row shows for
        // port 7.
        QTest::newRow("COM4 default") << 4 << ""
                                      << "2E8";
        QTest::newRow("COM7 default") << 7 << ""
                                      << "2E8";
        // A stored 0 is a value and is shown as such; the default replaces an empty text only.
        QTest::newRow("zero") << 5 << "0"
                              << "0";
        // Text that is no number counts as 0 and does not bring back the default.
        QTest::newRow("not a number") << 6 << "abc"
                                      << "0";
        QTest::newRow("upper case") << 8 << "4095"
                                    << "FFF";
        QTest::newRow("seven digits") << 1 << "16777216"
                                      << "1000000";
        QTest::newRow("32 bits") << 1 << "4294967295"
                                 << "FFFFFFFF";
        // A negative number is shown as its 32-bit two's complement pattern, so -1 gives eight F
        // digits.
        QTest::newRow("negative") << 1 << "-1"
                                  << "FFFFFFFF";
    }
    void addressShown()
    {
        QFETCH(int, port);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(frmComAddress::shownAddress(port, stored), shown);
    }

    void addressStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower case") << "2e8"
                                    << "744";
        QTest::newRow("upper case") << "3F8"
                                    << "1016";
        // A cleared box is stored as 0, not as an empty text, so the port's default does not
        // return the next time the window opens.
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("not hexadecimal") << "xyz"
                                         << "0";
        // Reading stops at the first character that is not a hexadecimal digit: the 2 counts, "g8"
        // does not.
        QTest::newRow("leading digits count") << "2g8"
                                              << "2";
        QTest::newRow("largest") << "FFF"
                                 << "4095";
    }
    void addressStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(frmComAddress::storedAddress(box), stored);
    }

    // A stored address the user leaves alone is saved back unchanged,
    // however large.
    void addressRoundTrips_data()
    {
        QTest::addColumn<QString>("stored");
        // The last value does not fit into 32 bits, so cutting addresses to that width on the way
        // to the box or back would fail here.
        for (const char *v : {"0", "744", "1016", "65536", "1000001", "16777216", "123456789",
                              "4294967295", "99999999999"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void addressRoundTrips()
    {
        QFETCH(QString, stored);
        QCOMPARE(frmComAddress::storedAddress(frmComAddress::shownAddress(1, stored)), stored);
    }

    void comAddressWindowFromHardwareWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("eight lines") << "frmFourLine";
        QTest::newRow("single line") << "frmSingleLine";
    }
    void comAddressWindowFromHardwareWindows()
    {
        QFETCH(QString, window);
        ProgramFolder folder;
        // COM3, COM4, COM5, COM7 and COM8 are missing so that their defaults appear. COM6 is
        // longer than three digits, and RETRIES stands for the settings this window must leave
        // alone.
        folder.write("ML.CFG", "[CALLORA]\r\nCOM1=1016\r\nCOM2=512\r\nCOM6=65536\r\nRETRIES=3\r\n");
        ModalDriver modal;
        // The button opens the address window on top of this one, and the second set of steps runs
        // inside it while this click is still in progress.
        modal.then([](QDialog &w) { click(w, "Command3D1"); });
        modal.then([](QDialog &w) {
            QCOMPARE(w.windowTitle(), QString("COM Addresses"));
            QCOMPARE(child<QLineEdit>(w, "txtAddress1")->text(), QString("3F8"));
            QCOMPARE(child<QLineEdit>(w, "txtAddress2")->text(), QString("200"));
            QCOMPARE(child<QLineEdit>(w, "txtAddress3")->text(), QString("3E8"));
            QCOMPARE(child<QLineEdit>(w, "txtAddress8")->text(), QString("2E8"));
            // A stored address longer than the box can take is shown whole.
            QCOMPARE(child<QLineEdit>(w, "txtAddress6")->text(), QString("10000"));
            auto *box = child<QLineEdit>(w, "txtAddress3");
            box->clear();
            // Typed key by key because the box limits what a user can enter: the fourth character
            // is refused and "2e8" remains.
            QTest::keyClicks(box, "2e8f");
            QCOMPARE(box->text(), QString("2e8"));
            child<QLineEdit>(w, "txtAddress4")->clear();
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        OpenWindow(window, nullptr);
        QCOMPARE(modal.opened, (QStringList {window, "frmComAddress"}));
        // COM1, COM2 and COM6 were not touched and keep their decimal values.
        QCOMPARE(ReadConfigValue("COM1", kMlCfg), QString("1016"));
        QCOMPARE(ReadConfigValue("COM2", kMlCfg), QString("512"));
        QCOMPARE(ReadConfigValue("COM3", kMlCfg), QString("744"));
        QCOMPARE(ReadConfigValue("COM4", kMlCfg), QString("0"));
        // COM5 was missing from the file, so Save stores the default that was shown: 2E8 is 744.
        QCOMPARE(ReadConfigValue("COM5", kMlCfg), QString("744"));
        QCOMPARE(ReadConfigValue("COM6", kMlCfg), QString("65536"));
        QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("3"));
    }

    void comAddressCancelWritesNothing()
    {
        ProgramFolder folder;
        frmComAddress w;
        w.show();
        child<QLineEdit>(w, "txtAddress1")->setText("100");
        click(w, "cmdCancel");
        // There was no ML.CFG at the start, so its absence proves that neither opening nor
        // cancelling creates one.
        QVERIFY(!folder.exists("ML.CFG"));
    }

    // The eight addresses are one write: when it fails (a folder in the way,
    // or any step as on a full disk) none of them has changed.
    void comAddressFailedWriteKeepsWindowOpen_data()
    {
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<plat::WriteStep>("step");
        QTest::newRow("folder in the way") << true << plat::WriteStep::Create;
        for (const auto &[name, step] : writeSteps())
            QTest::newRow(name.constData()) << false << step;
    }
    void comAddressFailedWriteKeepsWindowOpen()
    {
        QFETCH(bool, folderInTheWay);
        QFETCH(plat::WriteStep, step);
        ProgramFolder folder;
        BoxRecorder boxes;
        // The keys are out of order on purpose for the byte comparison: a file written anew in
        // another order would not match.
        const QByteArray before = "[CALLORA]\r\nCOM1=1016\r\nRETRIES=3\r\nCOM5=744\r\n";
        if (folderInTheWay)
            QVERIFY(QDir(folder.path()).mkdir("ML.CFG"));
        else
            folder.write("ML.CFG", before);
        frmComAddress w;
        w.show();
        // All eight boxes get a new value, so a save that stored just some of them would show in
        // the file.
        for (int n = 1; n <= 8; ++n) {
            auto *box = child<QLineEdit>(w, QStringLiteral("txtAddress%1").arg(n));
            box->clear();
            QTest::keyClicks(box, "100");
        }
        std::optional<WriteFault> fault;
        // Set up after the file is written and the boxes are filled, so that the fault meets
        // Save's write.
        if (!folderInTheWay)
            fault.emplace(step, "ML.CFG");
        click(w, "cmdSave");
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Save COM Addresses"));
        QVERIFY(w.isVisible());
        if (!folderInTheWay) {
            // One failure for eight addresses shows that they go out in one write.
            QCOMPARE(fault->failed(), 1);
            QCOMPARE(folder.read("ML.CFG"), before);
            QCOMPARE(folderEntries(folder.path()), QStringList {"ML.CFG"});
            // Once the disk has room again the same Save stores all eight.
            fault.reset();
            click(w, "cmdSave");
            QCOMPARE(w.result(), int(QDialog::Accepted));
            for (int n = 1; n <= 8; ++n)
                QCOMPARE(ReadConfigValue(QStringLiteral("COM%1").arg(n), kMlCfg), QString("256"));
            QCOMPARE(ReadConfigValue("RETRIES", kMlCfg), QString("3"));
        }
    }
};

// The setup windows need the QApplication this creates.
QTEST_MAIN(TestLineHardware)
#include "tst_linehardware.moc"
