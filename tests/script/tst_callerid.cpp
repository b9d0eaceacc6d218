// Caller-ID routing: CID.GCD's records and CIDVCTRS.CFG byte for byte, and
// "Caller ID Setup" with its entry window as the owner drives them.
#include "console/script/callerid.h"
#include "console/script/entrymode.h"
#include "console/script/frmcallerid.h"
#include "console/script/frmvectorchoices.h"
#include "console/script/scriptindex.h"

#include "boxes.h"
#include "closeways.h"
#include "controls.h"
#include "demofolder.h"
#include "fullfolder.h"
#include "programfolder.h"
#include "widgets.h"
#include "writefaults.h"

#include "platform/datafile.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// A record as CID.GCD holds it, from its three fields as stored.
QByteArray record(const char *number, const QByteArray &name, const QByteArray &target)
{
    // Builds the 32 bytes by position: ten for the number and one NUL, nine for the name with its
    // NUL, ten for the target with its NUL, then CR LF. The blanks follow the NUL, so SMITH takes
    // five bytes, a NUL and three blanks. leftJustified pads but does not cut, so a name over
    // eight characters or a target over nine would make the record too long.
    return QByteArray(number) + '\0' + (name + '\0').leftJustified(9, ' ')
        + (target + '\0').leftJustified(10, ' ') + "\r\n";
}

// Sends real mouse events, so a disabled button ignores the click as it would a user's. A null
// button fails the test but returns from this helper only; the caller runs on.
void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Selecting the old text first lets the first key replace it. An empty text sends no key and so
// leaves the old content standing.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Fills the entry window as a user would and, unless pickButton is -1,
// chooses a vector in the picker (function button, then target row).
void fillEntry(frmCallerIDEntry &e, const QString &ac, const QString &prefix, const QString &num,
               const QString &name)
{
    type(e.txtCallerIDAC, ac);
    type(e.txtCallerIDPrefix, prefix);
    type(e.txtCallerIDNum, num);
    type(e.txtCallerIDName, name);
}

// Only queues the step, so it has to be called before the click that opens the picker. The two
// numbers are captured by value because the step runs after this function has returned. The cast
// is unchecked: the next window to open must be the picker.
void pickVector(ModalDriver &modal, int button, int row = 0)
{
    modal.then([button, row](QDialog &d) {
        auto &p = static_cast<frmVectorChoices &>(d);
        click(p.cmdFunction(button));
        p.lstFilename->setCurrentRow(row);
        click(p.cmdSave);
    });
}

// The group line outlives its keys: once the last key is removed, the file holds just these bytes.
const QByteArray kVectorsHeader = "[CALLORA]\r\n";
} // namespace

class tst_CallerId : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The picker offers these names
    // as targets, so row 0 in pickVector gives SALES under RECV FAX IN MBX and WELCOME under PLAY
    // MESSAGE.
    void init()
    {
        ClearFunctionNames();
        gScriptFaxMailboxes.add("SALES");
        gScriptPlayMessages.add("WELCOME");
        gScriptMailboxes.add("SUPPORT");
    }

    void recordBytes_data();
    void recordBytes();
    void damagedRecords_data();
    void damagedRecords();
    void listLine();
    void readTable_data();
    void readTable();
    void writeTable();

    void firstOpeningWithoutTable();
    void statusComesFromMlCfg_data();
    void statusComesFromMlCfg();
    void oversizedTableLeftAlone();
    void addWithVectorAndExit();
    void editReplacesTheLine();
    void editShowsNoVectorForAnEmptyTarget();
    void deleteAndExit();
    void deleteSelectsTheLineAbove();
    void cancelAndCloseWriteNothing_data();
    void cancelAndCloseWriteNothing();
    void refusedNumbers();
    void numberBoxesCheckedAtAdd_data();
    void numberBoxesCheckedAtAdd();
    void refusedDuplicate();
    void duplicatesInTheFileStillLoad();
    void emptyListBoxes();
    void failedExitStaysOpen_data();
    void failedExitStaysOpen();
    void fullDisk();
    void layout();
    void demoRoutesTwoCallers();
};

void tst_CallerId::recordBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QByteArray>("bytes");
    // Both fields are at their longest: eight characters and a NUL fill the name's nine bytes, and
    // OVERFLOW with its mark and NUL fills the target's ten. The length is given to QByteArray
    // because the text holds NULs and would otherwise end at the first one.
    QTest::newRow("full record") << "WILLIAMS"
                                 << "OVERFLOW"
                                 << "RECV FAX IN MBX"
                                 << QByteArray("5551234567\0WILLIAMS\0OVERFLOW*\0\r\n", 32);
    QTest::newRow("the Part's example")
        << "SMITH"
        << "SALES"
        << "RECV FAX IN MBX" << QByteArray("5551234567\0SMITH\0   SALES*\0   \r\n", 32);
    QTest::newRow("short name") << "AL"
                                << "WELCOME"
                                << "PLAY MESSAGE"
                                << QByteArray("5551234567\0AL\0      WELCOME\0  \r\n", 32);
    QTest::newRow("empty name") << ""
                                << "SUPPORT"
                                << "VOICE MAILBOX"
                                << QByteArray("5551234567\0\0        SUPPORT\0  \r\n", 32);
    QTest::newRow("no vector") << "SMITH"
                               << ""
                               << "" << QByteArray("5551234567\0SMITH\0   \0         \r\n", 32);
    // Gives the same bytes as the row above. The difference between no function and NO VECTOR is
    // kept in CIDVCTRS.CFG, not in the record.
    QTest::newRow("no vector chosen as such")
        << "SMITH"
        << ""
        << "NO VECTOR" << QByteArray("5551234567\0SMITH\0   \0         \r\n", 32);
    // The mark follows the function and not the target, so it is written even when there is no
    // target to mark.
    QTest::newRow("bare fax mark")
        << ""
        << ""
        << "RECV FAX IN MBX" << QByteArray("5551234567\0\0        *\0        \r\n", 32);
}

void tst_CallerId::recordBytes()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(QString, function);
    QFETCH(QByteArray, bytes);
    const CallerIdEntry e {"5551234567", name, target, function};
    const QByteArray r = CallerIdRecord(e);
    QCOMPARE(r.size(), kCallerIdRecordSize);
    QCOMPARE(r, bytes);
    // Read back (the function comes from CIDVCTRS.CFG): the target keeps its
    // mark until the function is known.
    const std::optional<CallerIdEntry> back = ParseCallerIdRecord(r.chopped(2));
    // The parser takes a line without its CR LF, which is why two bytes were chopped off. The
    // lines below read through the optional, so an empty one has to stop the test here.
    QVERIFY(back);
    QCOMPARE(back->number, e.number);
    QCOMPARE(back->name, name);
    QCOMPARE(back->target, function == "RECV FAX IN MBX" ? target + "*" : target);
}

void tst_CallerId::damagedRecords_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::newRow("too short for its number") << QByteArray("55512") << false << ""
                                              << ""
                                              << "";
    QTest::newRow("a number of 9") << QByteArray("555123456\0SMITH\0   SALES\0", 26) << false << ""
                                   << ""
                                   << "";
    QTest::newRow("a number of 11")
        << QByteArray("55512345678\0SMITH\0  SALES\0", 27) << true << "5551234567"
        << ""
        << "SALES";
    QTest::newRow("number with a letter")
        << record("555123456X", "A", "B").chopped(2) << false << ""
        << ""
        << "";
    QTest::newRow("empty line") << QByteArray() << false << ""
                                << ""
                                << "";
    QTest::newRow("number only") << QByteArray("555123456*") << true << "555123456*"
                                 << ""
                                 << "";
    QTest::newRow("cut in the target")
        << QByteArray("5551234567\0SMITH\0   SAL", 23) << true << "5551234567"
        << "SMITH"
        << "SAL";
    QTest::newRow("fields without their NUL")
        << QByteArray("5551234567 NINECHARSTENCHARS!!") << true << "5551234567"
        << "NINECHAR"
        << "TENCHARS!!";
    QTest::newRow("longer than a record")
        << record("5551234567", "SMITH", "SALES").chopped(2) + "MORE" << true << "5551234567"
        << "SMITH"
        << "SALES";
    QTest::newRow("trailing blanks of a hand-edited name")
        << QByteArray("5551234567\0AL  \0    SALES  \0  ", 30) << true << "5551234567"
        << "AL"
        << "SALES";
}

void tst_CallerId::damagedRecords()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, read);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, target);
    const std::optional<CallerIdEntry> e = ParseCallerIdRecord(line);
    QCOMPARE(bool(e), read);
    // A refused line has no fields to compare, and the check above has already settled that the
    // refusal was expected.
    if (!e)
        return;
    QCOMPARE(e->number, number);
    QCOMPARE(e->name, name);
    QCOMPARE(e->target, target);
    // Whatever was read is written back as a whole record.
    QCOMPARE(CallerIdRecord(*e).size(), kCallerIdRecordSize);
}

// The columns are fixed: 12 characters of number and two blanks, ten for the name, ten for the
// target, then the function at 12 + 2 + 10 + 10 = 34. Empty fields keep their width, so a line
// without a function still has its 34 characters.
void tst_CallerId::listLine()
{
    QCOMPARE(CallerIdListLine({"5551234567", "SMITH", "SALES", "RECV FAX IN MBX"}),
             QStringLiteral("555-123-4567  SMITH     SALES     RECV FAX IN MBX"));
    QCOMPARE(CallerIdListLine({"800555****", "", "", ""}),
             QStringLiteral("800-555-****                      "));
    // With the name and target both eight characters long, two blanks still part the columns and
    // the function starts at 34.
    QCOMPARE(CallerIdListLine({"5551234567", "WILLIAMS", "OVERFLOW", "NO VECTOR"}).indexOf("NO"),
             34);
}

void tst_CallerId::readTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("vectors");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("onDisk"); // the table's name in the folder
    const QByteArray two = record("5551234567", "SMITH", "SALES*") + record("800555****", "", "");
    const QByteArray vectors
        = kVectorsHeader + "5551234567=RECV FAX IN MBX\r\n800555****=NO VECTOR\r\n";
    const QStringList lines {"555-123-4567  SMITH     SALES     RECV FAX IN MBX",
                             "800-555-****                      NO VECTOR"};
    const QString cid = QStringLiteral("CID.GCD");
    QTest::newRow("two records") << two << vectors << lines << cid;
    QTest::newRow("a table in another case") << two << vectors << lines << "cid.gcd";
    QTest::newRow("without a final CR LF") << two.chopped(2) << vectors << lines << cid;
    QTest::newRow("LF line ends") << QByteArray(two).replace("\r\n", "\n") << vectors << lines
                                  << cid;
    QTest::newRow("damaged lines passed over") << "\r\n" + record("5551234567", "SMITH", "SALES*")
            + "JUNK\r\n" + record("800555****", "", "")
                                               << vectors << lines << cid;
    // 640 records, 20 KB.
    QByteArray big;
    QStringList bigLines;
    for (int i = 0; i < 640; ++i) {
        const QByteArray number = QByteArray::number(5550000000LL + i);
        big += record(number.constData(), "N" + QByteArray::number(i), "");
        bigLines << QString::fromLatin1(number.left(3) + '-' + number.mid(3, 3) + '-'
                                        + number.mid(6))
                + "  " + QString("N%1").arg(i).leftJustified(8) + "  " + QString(8, ' ') + "  ";
    }
    QTest::newRow("a table over 16 KB") << big << QByteArray() << bigLines << cid;
    // The mark belongs to RECV FAX IN MBX only; only a trailing one goes.
    QTest::newRow("marks") << record("5551234567", "A", "SALES")
            + record("5551234568", "B", "PRICES*")
                           << kVectorsHeader
            + "5551234567=RECV FAX IN MBX\r\n5551234568=SEND FAX\r\n"
                           << QStringList {"555-123-4567  A         SALES     RECV FAX IN MBX",
                                           "555-123-4568  B         PRICES*   SEND FAX"}
                           << cid;
    QTest::newRow("no key: no function")
        << record("5551234567", "SMITH", "") << QByteArray()
        << QStringList {"555-123-4567  SMITH               "} << cid;
    QTest::newRow("empty file") << QByteArray("") << QByteArray() << QStringList {} << cid;
    QTest::newRow("a Latin-1 name")
        << record("5551234567", "CAF\xC9", "") << QByteArray()
        << QStringList {"555-123-4567  CAF\u00C9                "} << cid;
    QTest::newRow("Windows-1252 name")
        << record("5551234567", "CAF\xc9\x80", "") << QByteArray()
        << QStringList {"555-123-4567  CAF\u00c9\u20ac               "} << cid;
}

void tst_CallerId::readTable()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, vectors);
    QFETCH(QStringList, lines);
    QFETCH(QString, onDisk);
    ProgramFolder pf;
    pf.write(onDisk, file);
    if (!vectors.isEmpty())
        pf.write("CIDVCTRS.CFG", vectors);
    QList<CallerIdEntry> entries;
    QCOMPARE(ReadCallerIdTable(entries), CallerIdRead::Read);
    QStringList got;
    for (const CallerIdEntry &e : entries)
        got << CallerIdListLine(e);
    QCOMPARE(got, lines);
    BoxRecorder boxes;
    frmCallerID w;
    QCOMPARE(listLines(w.lstCallerID), lines);
    QCOMPARE(w.lstCallerID->currentRow(), lines.isEmpty() ? -1 : 0);
    QCOMPARE(boxes.count(), 0);
    // Exit writes the table back under its own name, whole.
    click(w.cmdExit);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QDir(pf.path()).entryList({"*.gcd"}, QDir::Files), QStringList {onDisk});
    QList<CallerIdEntry> again;
    QCOMPARE(ReadCallerIdTable(again), CallerIdRead::Read);
    QCOMPARE(again, entries);
}

void tst_CallerId::writeTable()
{
    ProgramFolder pf;
    pf.write("CIDVCTRS.CFG", kVectorsHeader + "1112223333=PLAY MESSAGE\r\n5551234567=HANG UP\r\n");
    const QList<CallerIdEntry> entries {{"5551234567", "SMITH", "SALES", "RECV FAX IN MBX"},
                                        {"800555****", "SUPPLIER", "", ""},
                                        {"9995550000", "", "WELCOME", "PLAY MESSAGE"}};
    QVERIFY(WriteCallerIdTable(entries, {"1112223333", "800555****"}));
    QCOMPARE(pf.read("CID.GCD"),
             record("5551234567", "SMITH", "SALES*") + record("800555****", "SUPPLIER", "")
                 + record("9995550000", "", "WELCOME"));
    QCOMPARE(pf.read("CIDVCTRS.CFG"),
             kVectorsHeader + "5551234567=RECV FAX IN MBX\r\n9995550000=PLAY MESSAGE\r\n");
    QList<CallerIdEntry> back;
    QCOMPARE(ReadCallerIdTable(back), CallerIdRead::Read);
    QCOMPARE(back, entries);
    // A number deleted and entered again keeps a key, with its new function.
    QVERIFY(WriteCallerIdTable({{"5551234567", "SMITH", "", "HANG UP"}}, {"5551234567"}));
    QCOMPARE(pf.read("CIDVCTRS.CFG"),
             kVectorsHeader + "9995550000=PLAY MESSAGE\r\n5551234567=HANG UP\r\n");
    // An empty table is an empty file.
    QVERIFY(WriteCallerIdTable({}, {}));
    QCOMPARE(pf.read("CID.GCD"), QByteArray());
    QVERIFY(pf.exists("CID.GCD"));
}

void tst_CallerId::firstOpeningWithoutTable()
{
    ProgramFolder pf;
    pf.write("ML.CFG", "[CALLORA]\r\nRETRIES=3\r\n");
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    w.show();
    // A missing CID.GCD is an ordinary first start and raises no box, unlike one that exists but
    // cannot be read.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.lstCallerID->count(), 0);
    QCOMPARE(w.lblCallerIDStatus->text(), QStringLiteral("OFF"));
    // The step runs inside the click on Add below, while the entry window is open, so it has to be
    // queued before that click.
    modal.then([&](QDialog &d) {
        // The setup window tells the entry window through this global whether it adds a line or
        // replaces one.
        QCOMPARE(gEntryMode, kEntryAdd);
        auto &e = static_cast<frmCallerIDEntry &>(d);
        QCOMPARE(e.windowTitle(), QStringLiteral("Caller ID Entry"));
        QVERIFY(e.txtCallerIDAC->text().isEmpty() && e.lblFunction->text().isEmpty());
        // The name is typed in small letters and comes out as SMITH both in the list and in the
        // file.
        fillEntry(e, "555", "123", "4567", "smith");
        click(e.cmdAdd);
    });
    click(w.cmdAdd);
    QCOMPARE(listLines(w.lstCallerID), QStringList {"555-123-4567  SMITH               "});
    click(w.cmdExit);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(pf.read("CID.GCD"), record("5551234567", "SMITH", ""));
    QVERIFY(!pf.exists("CIDVCTRS.CFG")); // no function, no key
    // The switch was not touched, so Exit leaves ML.CFG alone and adds no CID line to it.
    QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nRETRIES=3\r\n"));
}

void tst_CallerId::statusComesFromMlCfg_data()
{
    QTest::addColumn<QByteArray>("ml");
    QTest::addColumn<bool>("unreadableTable");
    QTest::addColumn<QString>("status");
    QTest::newRow("on") << QByteArray("[CALLORA]\r\nCID=CID\r\n") << false << "ON";
    QTest::newRow("on, table unreadable") << QByteArray("[CALLORA]\r\nCID=CID\r\n") << true << "ON";
    QTest::newRow("off, table unreadable") << QByteArray("[CALLORA]\r\n") << true << "OFF";
    QTest::newRow("other value") << QByteArray("[CALLORA]\r\nCID=YES\r\n") << false << "OFF";
    QTest::newRow("absent") << QByteArray("[CALLORA]\r\n") << false << "OFF";
}

void tst_CallerId::statusComesFromMlCfg()
{
    QFETCH(QByteArray, ml);
    QFETCH(bool, unreadableTable);
    QFETCH(QString, status);
    ProgramFolder pf;
    pf.write("ML.CFG", ml);
    if (unreadableTable)
        QVERIFY(QDir(pf.path()).mkdir("CID.GCD"));
    BoxRecorder boxes;
    frmCallerID w;
    QCOMPARE(w.lblCallerIDStatus->text(), status);
    QCOMPARE(boxes.count(), unreadableTable ? 1 : 0);
    if (unreadableTable) {
        QCOMPARE(boxes.last().title, QStringLiteral("Callora Error"));
        QCOMPARE(boxes.last().text, QStringLiteral("CID.GCD could not be read."));
    }
    // Toggling twice and Exit keeps the switch as it was.
    click(w.cmdToggleCID);
    QCOMPARE(w.lblCallerIDStatus->text(),
             status == "ON" ? QStringLiteral("OFF") : QStringLiteral("ON"));
    click(w.cmdToggleCID);
    click(w.cmdExit);
    QVERIFY(!w.isVisible());
    QCOMPARE(IsCallerIdOn(), status == "ON");
    if (unreadableTable) {
        // Never written back: Exit says so and the folder is still there.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("CID.GCD could not be read, so it was left as it is."));
        QVERIFY(QFileInfo(pf.path() + "/CID.GCD").isDir());
        QVERIFY(!pf.exists("CIDVCTRS.CFG"));
    }
}

// A CID.GCD over the read limit stays as it is through Exit, its numbers'
// functions too, while the switch is saved.
void tst_CallerId::oversizedTableLeftAlone()
{
    ProgramFolder pf;
    pf.write("ML.CFG", "[CALLORA]\r\n");
    const QByteArray vectors = "[CALLORA]\r\n5551234567=VOICE MAILBOX\r\n";
    pf.write("CIDVCTRS.CFG", vectors);
    pf.write("CID.GCD", "5551234567");
    QFile f(pf.path() + "/CID.GCD");
    QVERIFY(f.resize(plat::kDataFileReadLimit + 1));
    BoxRecorder boxes;
    frmCallerID w;
    QCOMPARE(w.lstCallerID->count(), 0);
    click(w.cmdToggleCID);
    click(w.cmdExit);
    QVERIFY(!w.isVisible());
    QVERIFY(IsCallerIdOn());
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(QFileInfo(f).size(), plat::kDataFileReadLimit + 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(10), QByteArray("5551234567"));
    QCOMPARE(pf.read("CIDVCTRS.CFG"), vectors);
}

void tst_CallerId::addWithVectorAndExit()
{
    ProgramFolder pf;
    pf.write("CID.GCD", record("9995550000", "OLD", "WELCOME"));
    pf.write("CIDVCTRS.CFG", kVectorsHeader + "9995550000=PLAY MESSAGE\r\n");
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    w.show();
    click(w.cmdToggleCID);
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        fillEntry(e, "555", "123", "4567", "smith");
        // Queued from inside the running step, because the picker opens on top of the entry
        // window. The click on cmdCIDVec returns only after the picker has closed, so the labels
        // can be checked right after it.
        pickVector(modal, 15); // RECV FAX IN MBX, SALES
        click(e.cmdCIDVec);
        QCOMPARE(e.lblFunction->text(), QStringLiteral("RECV FAX IN MBX"));
        QCOMPARE(e.lblVector->text(), QStringLiteral("SALES"));
        click(e.cmdAdd);
        QVERIFY(!e.isVisible());
    });
    click(w.cmdAdd);
    QCOMPARE(modal.opened, QStringList({"frmCallerIDEntry", "frmVectorChoices"}));
    QCOMPARE(listLines(w.lstCallerID),
             QStringList({"555-123-4567  SMITH     SALES     RECV FAX IN MBX",
                          "999-555-0000  OLD       WELCOME   PLAY MESSAGE"}));
    QCOMPARE(w.lstCallerID->currentRow(), 0); // the new line is selected
    click(w.cmdExit);
    QCOMPARE(boxes.count(), 0);
    // The mark is in the file only: the window shows SALES and the record holds SALES*.
    QCOMPARE(pf.read("CID.GCD"),
             record("5551234567", "SMITH", "SALES*") + record("9995550000", "OLD", "WELCOME"));
    // The two files need not share an order. The new record comes first in the table, while its
    // key goes after the one that was already there.
    QCOMPARE(pf.read("CIDVCTRS.CFG"),
             kVectorsHeader + "9995550000=PLAY MESSAGE\r\n5551234567=RECV FAX IN MBX\r\n");
    // ML.CFG did not exist before. Turning the switch on creates it with its group line and the
    // key.
    QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nCID=CID\r\n"));
    // Read again, the lines are the same: no NULs, no mark.
    frmCallerID again;
    QCOMPARE(listLines(again.lstCallerID), listLines(w.lstCallerID));
}

void tst_CallerId::editReplacesTheLine()
{
    ProgramFolder pf;
    pf.write("CID.GCD", record("5551234567", "SMITH", "SALES*") + record("9995550000", "B", ""));
    pf.write("CIDVCTRS.CFG", kVectorsHeader + "5551234567=RECV FAX IN MBX\r\n");
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    w.show();
    modal.then([&](QDialog &d) {
        // Edit sets the other mode, so Add in the entry window replaces the selected line instead
        // of inserting one.
        QCOMPARE(gEntryMode, kEntryReplace);
        auto &e = static_cast<frmCallerIDEntry &>(d);
        // The ten stored characters are split three, three and four over the boxes: 5551234567
        // gives 555, 123 and 4567.
        QCOMPARE(e.txtCallerIDAC->text(), QStringLiteral("555"));
        QCOMPARE(e.txtCallerIDPrefix->text(), QStringLiteral("123"));
        QCOMPARE(e.txtCallerIDNum->text(), QStringLiteral("4567"));
        QCOMPARE(e.txtCallerIDName->text(), QStringLiteral("SMITH"));
        QCOMPARE(e.lblFunction->text(), QStringLiteral("RECV FAX IN MBX"));
        QCOMPARE(e.lblVector->text(), QStringLiteral("SALES"));
        // A new number, and the vector picked again: PLAY MESSAGE WELCOME.
        type(e.txtCallerIDNum, "0001");
        pickVector(modal, 1);
        click(e.cmdCIDVec);
        click(e.cmdAdd);
    });
    // A double-click on a line edits it.
    const QRect r = w.lstCallerID->visualItemRect(w.lstCallerID->item(0));
    // The first click makes the line current, as the first half of a user's double-click does.
    // Events go to the viewport because the item's rectangle is measured in its coordinates.
    QTest::mouseClick(w.lstCallerID->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w.lstCallerID->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(listLines(w.lstCallerID),
             QStringList({"555-123-0001  SMITH     WELCOME   PLAY MESSAGE",
                          "999-555-0000  B                   "}));
    QCOMPARE(w.lstCallerID->currentRow(), 0);
    click(w.cmdExit);
    // The edited record keeps its place in the table, though its number has changed.
    QCOMPARE(pf.read("CID.GCD"),
             record("5551230001", "SMITH", "WELCOME") + record("9995550000", "B", ""));
    // The number edited away loses its key with its record.
    QCOMPARE(w.deletedNumbers(), QStringList {"5551234567"});
    QCOMPARE(pf.read("CIDVCTRS.CFG"), kVectorsHeader + "5551230001=PLAY MESSAGE\r\n");
    QCOMPARE(boxes.count(), 0);
}

void tst_CallerId::editShowsNoVectorForAnEmptyTarget()
{
    ProgramFolder pf;
    pf.write("CID.GCD", record("5551234567", "SMITH", ""));
    ModalDriver modal;
    frmCallerID w;
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        // NO VECTOR is only shown here for an empty target. Saving without a change must not turn
        // it into a function, so the list line and the record below stay as they were.
        QCOMPARE(e.lblVector->text(), QStringLiteral("NO VECTOR"));
        QCOMPARE(e.lblFunction->text(), QString());
        click(e.cmdAdd);
    });
    click(w.cmdEdit);
    QCOMPARE(listLines(w.lstCallerID), QStringList {"555-123-4567  SMITH               "});
    click(w.cmdExit);
    QCOMPARE(pf.read("CID.GCD"), record("5551234567", "SMITH", ""));
}

void tst_CallerId::deleteAndExit()
{
    ProgramFolder pf;
    pf.write("CID.GCD", record("5551234567", "SMITH", "SALES*") + record("9995550000", "B", ""));
    pf.write("CIDVCTRS.CFG",
             kVectorsHeader + "5551234567=RECV FAX IN MBX\r\n9995550000=NO VECTOR\r\n");
    BoxRecorder boxes;
    frmCallerID w;
    // Answers are queued before the click, because the question is asked and answered while the
    // click is being handled.
    boxes.answer(plat::MsgNo);
    click(w.cmdDelete);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Deleting Caller ID Entry"));
    QCOMPARE(boxes.last().text,
             QStringLiteral("Deleting the entry:  555-123-4567\n\n"
                            "                 Continue?"));
    QCOMPARE(boxes.last().icon, plat::MsgIcon::Question);
    QCOMPARE(boxes.last().buttons, plat::MsgButtons::YesNo);
    QCOMPARE(boxes.last().defaultButton, plat::MsgYes);
    QCOMPARE(w.lstCallerID->count(), 2);
    boxes.answer(plat::MsgYes);
    click(w.cmdDelete);
    QCOMPARE(listLines(w.lstCallerID), QStringList {"999-555-0000  B                   NO VECTOR"});
    // The window keeps the number without its dashes until Exit, which uses it to remove the key.
    // The refused attempt before left nothing here.
    QCOMPARE(w.deletedNumbers(), QStringList {"5551234567"});
    click(w.cmdExit);
    QCOMPARE(pf.read("CID.GCD"), record("9995550000", "B", ""));
    // The remaining key stays although its record has no target: NO VECTOR is a stored choice and
    // goes only with its number.
    QCOMPARE(pf.read("CIDVCTRS.CFG"), kVectorsHeader + "9995550000=NO VECTOR\r\n");
}

void tst_CallerId::deleteSelectsTheLineAbove()
{
    ProgramFolder pf;
    pf.write("CID.GCD",
             record("1110000000", "A", "") + record("2220000000", "B", "")
                 + record("3330000000", "C", ""));
    BoxRecorder boxes;
    frmCallerID w;
    w.lstCallerID->setCurrentRow(2);
    // No answer is queued, so the recorder gives the question's default button, which is Yes.
    click(w.cmdDelete);
    QCOMPARE(w.lstCallerID->currentRow(), 1);
    w.lstCallerID->setCurrentRow(0);
    click(w.cmdDelete);
    // There is no line above the first one, so the selection stays at row 0 and falls on the line
    // that moved up. Rows 2 and then 0 were deleted, which leaves the entry with 222.
    QCOMPARE(w.lstCallerID->currentRow(), 0);
    QCOMPARE(w.lstCallerID->currentItem()->text().left(12), QStringLiteral("222-000-0000"));
    click(w.cmdDelete);
    QCOMPARE(w.lstCallerID->count(), 0);
    QCOMPARE(w.lstCallerID->currentRow(), -1);
    QCOMPARE(boxes.count(), 3);
}

void tst_CallerId::cancelAndCloseWriteNothing_data()
{
    addCloseWays();
}

void tst_CallerId::cancelAndCloseWriteNothing()
{
    QFETCH(CloseWay, way);
    ProgramFolder pf;
    const QByteArray table = record("5551234567", "SMITH", "SALES*");
    const QByteArray vectors = kVectorsHeader + "5551234567=RECV FAX IN MBX\r\n";
    pf.write("CID.GCD", table);
    pf.write("CIDVCTRS.CFG", vectors);
    pf.write("ML.CFG", "[CALLORA]\r\nCID=CID\r\n");
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    w.show();
    QApplication::setActiveWindow(&w);
    // The switch, a deletion and a new line pile up as three unsaved changes, one for each kind of
    // thing that Exit would write.
    click(w.cmdToggleCID);
    click(w.cmdDelete);
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        fillEntry(e, "111", "222", "3333", "NEW");
        click(e.cmdAdd);
    });
    click(w.cmdAdd);
    // The entry window's own Cancel leaves the list as it is.
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        type(e.txtCallerIDName, "CHANGED");
        click(e.cmdCancel);
    });
    click(w.cmdEdit);
    // The deletion and the new line are in the list, while the name typed before the entry
    // window's Cancel is not.
    QCOMPARE(listLines(w.lstCallerID), QStringList {"111-222-3333  NEW                 "});
    closeBy(way, w, w.cmdCancel);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // Changes live in the window until Exit, so whichever way it was closed, the three files keep
    // their first bytes.
    QCOMPARE(pf.read("CID.GCD"), table);
    QCOMPARE(pf.read("CIDVCTRS.CFG"), vectors);
    QCOMPARE(pf.read("ML.CFG"), QByteArray("[CALLORA]\r\nCID=CID\r\n"));
}

void tst_CallerId::refusedNumbers()
{
    ProgramFolder pf;
    BoxRecorder boxes;
    frmCallerID w;
    // The entry window is built directly here, without the click on Add that normally sets the
    // mode, so the test has to set it first.
    gEntryMode = kEntryAdd;
    // The setup window is the parent and receives the accepted entry in its list. As the entry
    // window is shown and not run as modal, the test can look at it between clicks.
    frmCallerIDEntry e(&w);
    e.show();
    // Letters and "-" are refused key by key; "*" is taken anywhere.
    type(e.txtCallerIDAC, "5A-5");
    QCOMPARE(e.txtCallerIDAC->text(), QStringLiteral("55"));
    type(e.txtCallerIDPrefix, "1");
    type(e.txtCallerIDNum, "*2*4");
    QCOMPARE(e.txtCallerIDNum->text(), QStringLiteral("*2*4"));
    // An area code of 2 characters is refused first, though the prefix is short too.
    click(e.cmdAdd);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("A complete phone number must be entered."));
    QCOMPARE(boxes.last().title, QStringLiteral("Caller ID Number"));
    QCOMPARE(e.focusWidget(), e.txtCallerIDAC);
    QVERIFY(e.isVisible());
    // A "*" fills a place like a digit, so "*55" is a complete area code and the complaint moves
    // on to the prefix.
    type(e.txtCallerIDAC, "*55");
    click(e.cmdAdd);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(e.focusWidget(), e.txtCallerIDPrefix);
    type(e.txtCallerIDPrefix, "123");
    // A number box holds no more than its length.
    QTest::keyClicks(e.txtCallerIDPrefix, "4");
    QCOMPARE(e.txtCallerIDPrefix->text(), QStringLiteral("123"));
    // A pasted letter does not pass either.
    e.txtCallerIDNum->selectAll();
    e.txtCallerIDNum->insert("12B4");
    // The paste is refused as a whole and the selected text survives. Had the selection been
    // removed before the check, the box would now be empty.
    QCOMPARE(e.txtCallerIDNum->text(), QStringLiteral("*2*4"));
    // A name keeps to the characters a record can hold.
    type(e.txtCallerIDName, "abc");
    // A line break inside a name would end the record early, and the euro sign in the next line
    // has no Latin-1 code to be stored as.
    e.txtCallerIDName->insert("\r\nX");
    e.txtCallerIDName->insert(QString(QChar(0x20AC)));
    QCOMPARE(e.txtCallerIDName->text(), QStringLiteral("abc"));
    click(e.cmdAdd);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(listLines(w.lstCallerID), QStringList {"*55-123-*2*4  ABC                 "});
}

void tst_CallerId::refusedDuplicate()
{
    ProgramFolder pf;
    pf.write("CID.GCD", record("5551234567", "SMITH", "") + record("9995550000", "B", ""));
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        fillEntry(e, "555", "123", "4567", "OTHER");
        click(e.cmdAdd);
        // Checked inside the step, while the entry window is still open: the refusal has to leave
        // it there for another try.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Caller ID Number"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("The number 555-123-4567 is already in the list."));
        QVERIFY(e.isVisible());
        click(e.cmdCancel);
    });
    click(w.cmdAdd);
    // Editing a line to another line's number is refused too; keeping its own is not.
    w.lstCallerID->setCurrentRow(1);
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        type(e.txtCallerIDAC, "555");
        type(e.txtCallerIDPrefix, "123");
        type(e.txtCallerIDNum, "4567");
        click(e.cmdAdd);
        QCOMPARE(boxes.count(), 2);
        // The line gets its own number back with a new name. The search for duplicates has to
        // leave out the line being edited, or no entry could be changed without a new number.
        type(e.txtCallerIDAC, "999");
        type(e.txtCallerIDPrefix, "555");
        type(e.txtCallerIDNum, "0000");
        type(e.txtCallerIDName, "RENAMED");
        click(e.cmdAdd);
        QVERIFY(!e.isVisible());
    });
    click(w.cmdEdit);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(
        listLines(w.lstCallerID),
        QStringList({"555-123-4567  SMITH               ", "999-555-0000  RENAMED             "}));
}

// The rule against duplicates applies to what is entered, not to what is read. Dropping one of the
// two on loading would lose an owner's record at the next Exit.
void tst_CallerId::duplicatesInTheFileStillLoad()
{
    ProgramFolder pf;
    pf.write("CID.GCD",
             record("5551234567", "FIRST", "SALES") + record("5551234567", "SECOND", ""));
    pf.write("CIDVCTRS.CFG", kVectorsHeader + "5551234567=VOICE MAILBOX\r\n");
    BoxRecorder boxes;
    frmCallerID w;
    QCOMPARE(w.lstCallerID->count(), 2);
    QCOMPARE(boxes.count(), 0);
    click(w.cmdExit);
    QCOMPARE(pf.read("CID.GCD"),
             record("5551234567", "FIRST", "SALES") + record("5551234567", "SECOND", ""));
    // Both records share the one key, since keys are stored by number, and writing both leaves it
    // there once.
    QCOMPARE(pf.read("CIDVCTRS.CFG"), kVectorsHeader + "5551234567=VOICE MAILBOX\r\n");
}

void tst_CallerId::emptyListBoxes()
{
    ProgramFolder pf;
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    click(w.cmdEdit);
    QCOMPARE(boxes.last().text, QStringLiteral("There are no listings to edit!"));
    QCOMPARE(boxes.last().title, QStringLiteral("Nothing To Edit"));
    click(w.cmdDelete);
    QCOMPARE(boxes.last().text, QStringLiteral("There are no listings to delete!"));
    QCOMPARE(boxes.last().title, QStringLiteral("Nothing To Delete"));
    QCOMPARE(boxes.count(), 2);
    // Neither button goes further than its box: no entry window was opened for an edit without a
    // line.
    QCOMPARE(modal.opened, QStringList());
}

void tst_CallerId::failedExitStaysOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<plat::WriteStep>("step");
    // Each of the three files is crossed with each write step, and the row's name carries both, so
    // a failing row tells where the write broke.
    for (const char *file : {"CID.GCD", "CIDVCTRS.CFG", "ML.CFG"}) {
        for (const auto &[name, step] : writeSteps())
            QTest::addRow("%s %s", file, name.constData()) << QString(file) << step;
    }
}

// An Exit whose write fails at any step says so and stays open; the file
// that failed is as it was, and an Exit once the disk takes it writes all.
void tst_CallerId::failedExitStaysOpen()
{
    QFETCH(QString, file);
    QFETCH(plat::WriteStep, step);
    ProgramFolder pf;
    const QByteArray table = record("5551234567", "SMITH", "") + record("9995550000", "B", "");
    const QByteArray vectors = kVectorsHeader + "5551234567=HANG UP\r\n";
    const QByteArray ml = "[CALLORA]\r\nRETRIES=3\r\n";
    pf.write("CID.GCD", table);
    pf.write("CIDVCTRS.CFG", vectors);
    pf.write("ML.CFG", ml);
    const QMap<QString, QByteArray> before {
        {"CID.GCD", table}, {"CIDVCTRS.CFG", vectors}, {"ML.CFG", ml}};
    BoxRecorder boxes;
    frmCallerID w;
    w.show();
    // Together with the deletion this gives all three files something to write: a record and a key
    // fewer, and the new switch in ML.CFG. A file without a change might not be written, and its
    // fault would never be met.
    click(w.cmdToggleCID);
    click(w.cmdDelete); // the first line and its key
    {
        // The fault lasts for this block only, so that the second Exit below finds a working disk.
        WriteFault fault(step, file);
        click(w.cmdExit);
        // Shows that the fault was really met, and once only: Exit does not try again by itself.
        QCOMPARE(fault.failed(), 1);
    }
    // One box is the question before the deletion, the other the report of the failed save.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, QStringLiteral("Caller ID Setup"));
    QCOMPARE(boxes.last().text, QStringLiteral("The caller ID table could not be saved."));
    QVERIFY(w.isVisible());
    // Only the file that failed is compared, because others may already have been written before
    // it.
    QCOMPARE(pf.read(file), before[file]);
    // No temporary file is left behind, at whatever step the write broke off.
    QCOMPARE(folderEntries(pf.path()), QStringList({"CID.GCD", "CIDVCTRS.CFG", "ML.CFG"}));
    // The failed Exit lost none of the pending changes, so a second click writes them all without
    // any new input.
    click(w.cmdExit);
    QVERIFY(!w.isVisible());
    QCOMPARE(pf.read("CID.GCD"), record("9995550000", "B", ""));
    QCOMPARE(pf.read("CIDVCTRS.CFG"), kVectorsHeader);
    QCOMPARE(pf.read("ML.CFG"), ml + "CID=CID\r\n");
}

void tst_CallerId::fullDisk()
{
    FullFolder disk;
    if (!disk.available())
        QSKIP("no small file system can be mounted here");
    const ProgramDirAt pf(disk.path());
    const QByteArray table = record("5551234567", "SMITH", "");
    pf.write("CID.GCD", table);
    // The table has to be on the disk before it is filled, or this preparation would itself fail.
    disk.fill();
    BoxRecorder boxes;
    ModalDriver modal;
    frmCallerID w;
    w.show();
    modal.then([&](QDialog &d) {
        auto &e = static_cast<frmCallerIDEntry &>(d);
        fillEntry(e, "111", "222", "3333", "NEW");
        click(e.cmdAdd);
    });
    click(w.cmdAdd);
    click(w.cmdExit);
    // Adding the line needs no disk space and raises nothing; the single box comes from the failed
    // save.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(pf.read("CID.GCD"), table);
    // The filler file is the test's own. Beside it there is only the old table, without a
    // half-written copy.
    QCOMPARE(folderEntries(disk.path()), QStringList({".filler", "CID.GCD"}));
}

void tst_CallerId::numberBoxesCheckedAtAdd_data()
{
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("area code of 4") << "5551"
                                    << "SMITH"
                                    << "Area code can have at most 3 characters.";
    QTest::newRow("name of 9") << "555"
                               << "SMITHSONS"
                               << "Caller ID name can have at most 8 characters.";
}

// Values put into the boxes around their key filters (UI automation, a
// screen reader's text interface) are checked against the boxes' limits
// at Add, before the number is built from its three parts.
void tst_CallerId::numberBoxesCheckedAtAdd()
{
    QFETCH(QString, areaCode);
    QFETCH(QString, name);
    QFETCH(QString, message);
    ProgramFolder pf;
    BoxRecorder boxes;
    frmCallerID w;
    gEntryMode = kEntryAdd;
    frmCallerIDEntry e(&w);
    e.show();
    const auto set = [](QLineEdit *box, const QString &text) {
        setAccessibleText(box, text);
        QCOMPARE(box->text(), text);
    };
    set(e.txtCallerIDAC, areaCode);
    set(e.txtCallerIDPrefix, "123");
    set(e.txtCallerIDNum, "456");
    set(e.txtCallerIDName, name);
    click(e.cmdAdd);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QVERIFY(e.isVisible());
    QCOMPARE(w.lstCallerID->count(), 0);
}

void tst_CallerId::layout()
{
    ProgramFolder pf;
    frmCallerID w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Caller ID Setup"));
    QVERIFY(w.font().bold());
    QCOMPARE(w.cmdToggleCID->text(), QStringLiteral("Toggle Caller ID"));
    // The columns need every character as wide as the next; some monospace
    // fonts (Noto Sans Mono) do not call themselves fixed-pitch.
    const QFontMetrics list(w.lstCallerID->font());
    for (const QChar c : QStringLiteral("iWm0-*. ABZ9"))
        QCOMPARE(list.horizontalAdvance(c), list.horizontalAdvance(QLatin1Char('M')));
    const QList<QToolButton *> row {w.cmdAdd, w.cmdEdit, w.cmdDelete, w.cmdCancel, w.cmdExit};
    const QStringList names {"Add", "Edit", "Delete", "Cancel", "Exit"};
    for (int i = 0; i < row.size(); ++i) {
        QCOMPARE(row[i]->accessibleName(), names[i]);
        if (i > 0)
            QVERIFY(row[i]->x() > row[i - 1]->x());
        QVERIFY(w.rect().contains(QRect(row[i]->mapTo(&w, QPoint()), row[i]->size())));
    }
    gEntryMode = kEntryAdd;
    frmCallerIDEntry e(&w);
    QCOMPARE(e.windowTitle(), QStringLiteral("Caller ID Entry"));
    // Tab follows the boxes left to right and down, then the buttons.
    QList<QWidget *> order {e.txtCallerIDAC};
    for (int i = 0; i < 6; ++i) {
        QWidget *n = order.last()->nextInFocusChain();
        while (!(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        order << n;
    }
    QCOMPARE(order,
             (QList<QWidget *> {e.txtCallerIDAC, e.txtCallerIDPrefix, e.txtCallerIDNum,
                                e.txtCallerIDName, e.cmdCIDVec, e.cmdCancel, e.cmdAdd}));
    for (QWidget *c : order)
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

void tst_CallerId::demoRoutesTwoCallers()
{
    ProgramFolder pf;
    QVERIFY(layOutDemo(pf));
    BoxRecorder boxes;
    frmCallerID w;
    // Both callers go to SALES but by different functions, so the demo covers a target stored
    // without the mark and one stored with it.
    QCOMPARE(listLines(w.lstCallerID),
             QStringList({"555-123-4567  SMITH     SALES     VOICE MAILBOX",
                          "800-555-****  SUPPLIER  SALES     RECV FAX IN MBX"}));
    QCOMPARE(w.lblCallerIDStatus->text(), QStringLiteral("ON"));
    QCOMPARE(boxes.count(), 0);
    // Written back unchanged, byte for byte.
    const QByteArray table = pf.read("CID.GCD");
    const QByteArray vectors = pf.read("CIDVCTRS.CFG");
    // Nothing was changed, but Exit may still write. The comparison shows that reading and writing
    // lose nothing, down to the blanks after each NUL.
    click(w.cmdExit);
    QCOMPARE(pf.read("CID.GCD"), table);
    QCOMPARE(pf.read("CIDVCTRS.CFG"), vectors);
}

QTEST_MAIN(tst_CallerId)
#include "tst_callerid.moc"
