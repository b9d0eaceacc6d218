// The script walk and its name index, the scan for unreached node files and
// the add-on modules, over program folders the tests lay out.
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/startup.h"
#include "console/script/multilingualmenu.h"
#include "console/script/nodefile.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"

#include "boxes.h"
#include "demofolder.h"
#include "keymap.h"
#include "programfolder.h"
#include "scriptgenerator.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>

using Files = QList<QPair<QString, QByteArray>>;
using Lists = QMap<QString, QStringList>;

namespace {
// The sixteen name lists under the labels that the expected rows use, held as pointers to the
// globals, so a caller sees what they hold at that moment. gScriptNodes, the queue of the walk, is
// not among them. The order here is also the order of the sections in dumpIndex, so moving an
// entry changes the text compared with the kept lists.
const QList<QPair<QString, ScriptNameList *>> &allLists()
{
    static const QList<QPair<QString, ScriptNameList *>> l {
        {"HangUpMessages", &gScriptHangUpMessages},
        {"PlayMessages", &gScriptPlayMessages},
        {"Mailboxes", &gScriptMailboxes},
        {"SendFaxes", &gScriptSendFaxes},
        {"PasswordPlays", &gScriptPasswordPlays},
        {"MailboxGroups", &gScriptMailboxGroups},
        {"FaxMailboxes", &gScriptFaxMailboxes},
        {"FaxOnDemandGroups", &gScriptFaxOnDemandGroups},
        {"MessageGroups", &gScriptMessageGroups},
        {"ReplaceFaxes", &gScriptReplaceFaxes},
        {"ReplaceMessages", &gScriptReplaceMessages},
        {"RealEstateGroups", &gScriptRealEstateGroups},
        {"DatingGroups", &gScriptDatingGroups},
        {"ReferralGroups", &gScriptReferralGroups},
        {"YellowPagesGroups", &gScriptYellowPagesGroups},
        {"BarHotelGroups", &gScriptBarHotelGroups},
    };
    return l;
}

// Every list against the expected one; lists not named must be empty.
void compareAll(const Lists &expected)
{
    // The loop looks up by the labels of allLists only, so the keys of an expected map have to be
    // spelt exactly as they are there. A label without an entry gives an empty list, which is how
    // a list not named is held to be empty.
    for (const auto &[name, list] : allLists()) {
        const QStringList want = expected.value(name);
        // Both lists are printed whole, since QCOMPARE reports only the first place where they
        // differ.
        if (list->names() != want)
            qWarning() << name << list->names() << "expected" << want;
        // A failed QCOMPARE leaves compareAll alone; the test that called it runs on with its next
        // line.
        QCOMPARE(list->names(), want);
        // Entries count from 1, so count() + 1 is the first number past the end: with two names
        // that is entry 3, which has to be an empty string.
        QCOMPARE(list->entry(list->count() + 1), QString());
    }
}
} // namespace

// The lists, gSystemGreeting and the module flags are globals that outlive a test, and there is no
// init() to reset them. A test therefore lays out its own ProgramFolder, sets the name the walk
// starts from where it needs one, and builds the index again before it looks at a list.
class tst_ScriptIndex : public QObject
{
    Q_OBJECT
private slots:
    void walkAndScan_data();
    void walkAndScan();
    void walkQueueIsBreadthFirst();
    void walkNodeByNode();
    void listsGrowInStepsOfFive();
    void rebuildReplacesTheIndex();
    void unreadableFolderShowsTheBox();
    void addOnModules_data();
    void addOnModules();
    void addOnLookUpFailure();
    void demoFolderStartUpBuildsTheIndex();
    void pipesAndHugeFilesAreNoTrouble();
    void generatedScriptsKeepTheirLists_data();
    void generatedScriptsKeepTheirLists();
};

void tst_ScriptIndex::walkAndScan_data()
{
    // A row holds the files to write and the lists they must give. keyMap takes the first line of
    // a node file and the lines of the used keys, numbered from 0; in that first line the second
    // field is the password.
    QTest::addColumn<Files>("files");
    QTest::addColumn<Lists>("expected");

    QTest::newRow("root only, all not used")
        << Files {{"ROOT.DAT", keyMap(",,0", {})}} << Lists {{"PlayMessages", {"ROOT"}}};

    // The start node is listed even though it has no file, so its name does not depend on reading
    // ROOT.DAT.
    QTest::newRow("no key map for the root")
        << Files {{"README.TXT", "x"}} << Lists {{"PlayMessages", {"ROOT"}}};

    // One function code per key, each feeding a list of its own: "8,ALLMBX" puts ALLMBX into
    // MailboxGroups. Codes 3 and 6, which lead on to other nodes, are tried in later rows, and 23
    // in the next one.
    QTest::newRow("every function of one node")
        << Files {{"ROOT.DAT",
                   keyMap(",,0",
                          {{0, "2,BYE"},
                           {1, "4,SALES"},
                           {2, "5,PRICES"},
                           {3, "8,ALLMBX"},
                           {4, "9,FAXBOX"},
                           {5, "11,CATALOG"},
                           {6, "12,NEWS"},
                           {7, "13,FLYER"},
                           {8, "14,TODAY"},
                           {9, "19,HOMES"},
                           {10, "20,DATES"},
                           {11, "21,REFS"},
                           {12, "22,SHOPS"}})}}
        << Lists {{"PlayMessages", {"ROOT"}},         {"HangUpMessages", {"BYE"}},
                  {"Mailboxes", {"SALES"}},           {"SendFaxes", {"PRICES"}},
                  {"MailboxGroups", {"ALLMBX"}},      {"FaxMailboxes", {"FAXBOX"}},
                  {"FaxOnDemandGroups", {"CATALOG"}}, {"MessageGroups", {"NEWS"}},
                  {"ReplaceFaxes", {"FLYER"}},        {"ReplaceMessages", {"TODAY"}},
                  {"RealEstateGroups", {"HOMES"}},    {"DatingGroups", {"DATES"}},
                  {"ReferralGroups", {"REFS"}},       {"YellowPagesGroups", {"SHOPS"}}};

    // A name is left out when the target is empty or the dashes of an unused key, and when the
    // code feeds no list. Codes are compared as written: "03,ZERO" does not count as a 3, or ZERO
    // would stand in PlayMessages. "1,STALE" is an unused key that still carries a name.
    QTest::newRow("keys that feed no list")
        << Files {{"ROOT.DAT",
                   keyMap(",,0",
                          {{0, "2,"},
                           {1, "7,ROOT"},
                           {2, "1,STALE"},
                           {3, "10,TEN"},
                           {4, "15,X"},
                           {5, "03,ZERO"},
                           {6, "4,--------"},
                           {12, "23,ROOMS"}})}}
        << Lists {{"PlayMessages", {"ROOT"}}, {"BarHotelGroups", {"ROOMS"}}};

    // A name is unique within one list only, and case counts: the second FAX is dropped, fax is
    // kept beside it, and A stands in both PlayMessages and ReplaceMessages.
    QTest::newRow("one name per list, several lists per name")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,A"}, {1, "5,FAX"}, {2, "14,A"}})},
                  {"A.DAT", keyMap("ROOT,,0", {{0, "5,FAX"}, {1, "5,fax"}})}}
        << Lists {{"PlayMessages", {"ROOT", "A"}},
                  {"SendFaxes", {"FAX", "fax"}},
                  {"ReplaceMessages", {"A"}}};

    // ROOT and A point to each other, and A and B also to themselves. The walk ends only because a
    // node already queued is not queued again.
    QTest::newRow("cycles and a node pointing to itself")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,A"}})},
                  {"A.DAT", keyMap("ROOT,,0", {{0, "3,ROOT"}, {1, "3,A"}, {2, "6,B"}})},
                  {"B.DAT", keyMap("A,55,0", {{0, "6,B"}, {1, "3,A"}, {2, "4,BOX"}})}}
        << Lists {
               {"PlayMessages", {"ROOT", "A"}}, {"PasswordPlays", {"B"}}, {"Mailboxes", {"BOX"}}};

    // GONE is listed from the key that names it. Its file is not there to read, yet B, queued
    // after it, still gives SALES.
    QTest::newRow("a missing child does not end the walk")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,GONE"}, {1, "3,B"}})},
                  {"B.DAT", keyMap("ROOT,,0", {{0, "4,SALES"}})}}
        << Lists {{"PlayMessages", {"ROOT", "GONE", "B"}}, {"Mailboxes", {"SALES"}}};

    // Reading a node stops at the first line without a comma but keeps what came before: EARLY is
    // listed, LATE is not. A last line without a line end still counts, hence TRUNC. The nodes
    // queued behind are read as usual.
    QTest::newRow("a damaged node is passed over")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,BAD"}, {1, "3,SHORT"}, {2, "3,C"}})},
                  {"BAD.DAT", ",,0\r\n4,EARLY\r\nno comma here\r\n4,LATE\r\n"},
                  {"SHORT.DAT", "ROOT,,0\r\n4,TRUNC"},
                  {"C.DAT", keyMap("ROOT,,0", {{0, "4,SALES"}})}}
        << Lists {{"PlayMessages", {"ROOT", "BAD", "SHORT", "C"}},
                  {"Mailboxes", {"EARLY", "TRUNC", "SALES"}}};

    // DIR.DAT is made as a folder here. DIR is listed because a key names it, but nothing inside
    // is read, so INSIDE must not turn up.
    QTest::newRow("a node file that is a folder")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,DIR"}, {1, "3,C"}})},
                  {"DIR.DAT/inside", keyMap(",,0", {{0, "4,INSIDE"}})},
                  {"C.DAT", keyMap("ROOT,,0", {{0, "4,SALES"}})}}
        << Lists {{"PlayMessages", {"ROOT", "DIR", "C"}}, {"Mailboxes", {"SALES"}}};

    // The targets are listed as they are written, but no file is read through them: SUB/X.DAT
    // exists and its OUTSIDE must still be absent.
    QTest::newRow("a target holding a path is no node of the folder")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,SUB/X"}, {1, "6,../ROOT"}, {2, "3,C"}})},
                  {"SUB/X.DAT", keyMap("ROOT,,0", {{0, "4,OUTSIDE"}})},
                  {"C.DAT", keyMap("ROOT,,0", {{0, "4,SALES"}})}}
        << Lists {{"PlayMessages", {"ROOT", "SUB/X", "C"}},
                  {"PasswordPlays", {"../ROOT"}},
                  {"Mailboxes", {"SALES"}}};

    // The scan sorts a node by the second field of its first line: empty for LOST, so
    // PlayMessages; 123 for VAULT, so PasswordPlays. It does not follow the keys of what it finds,
    // so HIDDEN stays out.
    QTest::newRow("unreached nodes by their password")
        << Files {{"ROOT.DAT", keyMap(",,0", {})},
                  {"LOST.DAT", keyMap("ROOT,,0", {{0, "4,HIDDEN"}})},
                  {"VAULT.DAT", keyMap("ROOT,123,0", {})}}
        << Lists {{"PlayMessages", {"ROOT", "LOST"}}, {"PasswordPlays", {"VAULT"}}};

    // The walk files PW by the code that leads to it, the scan by its password, so the one node
    // ends up in both lists.
    QTest::newRow("a password node reached by play message")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,PW"}})}, {"PW.DAT", keyMap("ROOT,9999,0", {})}}
        << Lists {{"PlayMessages", {"ROOT", "PW"}}, {"PasswordPlays", {"PW"}}};

    // These names are skipped in whatever case they are written. Without that, the line "1,3F8,4"
    // would make COM a node with the password 3F8. PRINTER is close to two of the names but is
    // none of them, so it is listed like any other node.
    QTest::newRow("system files are not nodes") << Files {{"ROOT.DAT", keyMap(",,0", {})},
                                                          {"COM.DAT", "1,3F8,4\r\n2,2F8,3\r\n"},
                                                          {"Profile.dat", "\"1234\",0,0\r\n"},
                                                          {"MPROFILE.DAT", ",,\r\n"},
                                                          {"PRINTERS.DAT", "a,b\r\n"},
                                                          {"NUMBERS.DAT", "a,b\r\n"},
                                                          {"print.DAT", "a,b\r\n"},
                                                          {"PRINTER.DAT", ",,\r\n"}}
                                                << Lists {{"PlayMessages", {"ROOT", "PRINTER"}}};

    // Key targets find their file whatever its case, and a name taken from a file by the scan is
    // put in capitals: extra.Dat becomes EXTRA.
    QTest::newRow("lower-case node files")
        << Files {{"ROOT.DAT", keyMap(",,0", {{0, "3,LOWER"}})},
                  {"lower.dat", keyMap("ROOT,,0", {{0, "4,BOX"}})},
                  {"extra.Dat", keyMap("ROOT,1,0", {})}}
        << Lists {{"PlayMessages", {"ROOT", "LOWER"}},
                  {"PasswordPlays", {"EXTRA"}},
                  {"Mailboxes", {"BOX"}}};

    // The scan takes this file for a node without a password, so LANGS is listed. ENG and SPA are
    // not, as the scan reads no keys.
    QTest::newRow("the multilingual menu file")
        << Files {{"ROOT.DAT", keyMap(",,0", {})},
                  {"LANGS.DAT",
                   ",,\r\n4,ENG\r\n4,SPA\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,\r\n1,"
                   "\r\n1,\r\n1,\r\n1,\r\n1,\r\n"}}
        << Lists {{"PlayMessages", {"ROOT", "LANGS"}}};

    // To be listed by the scan, a .DAT file needs more than one field in its first line. A single
    // word, an empty file, another extension and a folder named like a node file all fall out.
    QTest::newRow("a one-field file and other files") << Files {{"ROOT.DAT", keyMap(",,0", {})},
                                                                {"ONE.DAT", "JUSTONE\r\n"},
                                                                {"EMPTY.DAT", ""},
                                                                {"ROOT.MSG", "RIFF"},
                                                                {"DIR.DAT/inside", "x"}}
                                                      << Lists {{"PlayMessages", {"ROOT"}}};
}

void tst_ScriptIndex::walkAndScan()
{
    QFETCH(Files, files);
    QFETCH(Lists, expected);
    ProgramFolder folder;
    for (const auto &[name, data] : files)
        folder.write(name, data);
    gSystemGreeting = "ROOT";
    BoxRecorder boxes;
    // The walk has to come first, as the scan only adds to the lists it leaves. The test clears
    // nothing between rows, so a name left over from the row before would show in the comparison.
    PutFunctionNames();
    AddUnreachedNodes();
    // No row may raise a box, not even those with missing or damaged files; only a folder that is
    // not there does, see unreadableFolderShowsTheBox.
    QCOMPARE(boxes.count(), 0);
    compareAll(expected);
}

void tst_ScriptIndex::walkQueueIsBreadthFirst()
{
    ProgramFolder folder;
    folder.write("ROOT.DAT", keyMap(",,0", {{0, "3,A"}, {1, "6,B"}, {12, "3,C"}}));
    folder.write("A.DAT", keyMap("ROOT,,0", {{0, "3,D"}, {1, "3,ROOT"}}));
    folder.write("B.DAT", keyMap("ROOT,1,0", {{0, "6,E"}, {1, "3,A"}}));
    folder.write("C.DAT", keyMap("ROOT,,0", {}));
    folder.write("D.DAT", keyMap("A,,0", {{0, "4,DEEP"}}));
    gSystemGreeting = "ROOT";
    PutFunctionNames();
    // ROOT queues A, B and C, then A adds D and B adds E. Going down each branch first would give
    // ROOT, A, D, B, E, C instead. E has no file but holds its place in the queue.
    QCOMPARE(gScriptNodes.names(), (QStringList {"ROOT", "A", "B", "C", "D", "E"}));
    QCOMPARE(gScriptPlayMessages.names(), (QStringList {"ROOT", "A", "C", "D"}));
    QCOMPARE(gScriptPasswordPlays.names(), (QStringList {"B", "E"}));
    QCOMPARE(gScriptMailboxes.names(), QStringList {"DEEP"});
}

// The walk one node at a time as a caller drives it: a node reached again
// is not queued again, and the last node queued is read before the end.
void tst_ScriptIndex::walkNodeByNode()
{
    ProgramFolder folder;
    folder.write("ROOT.DAT", keyMap(",,0", {{0, "3,A"}, {1, "3,A"}, {2, "6,ROOT"}}));
    folder.write("A.DAT", keyMap("ROOT,,0", {{0, "3,ROOT"}, {1, "3,A"}, {2, "6,B"}}));
    folder.write("B.DAT", keyMap("A,1,0", {{0, "4,LAST"}, {1, "3,A"}}));
    // Whoever drives the walk by hand has to empty the index and queue the start node before the
    // first read.
    ClearFunctionNames();
    QueueScriptNode("ROOT");
    QueueScriptNode("ROOT");
    QCOMPARE(gScriptNodes.count(), 1);
    QList<int> steps;
    // ReadNodeFunctionNames takes the number of the node being read and returns that of the next
    // one, or -1 when the queue is used up, which ends the loop.
    for (int i = 1; i > 0;) {
        i = ReadNodeFunctionNames(NodeFilePath(gScriptNodes.entry(i)), i);
        steps << i;
    }
    // Reading ROOT queues A and gives 2, reading A queues B and gives 3, and B brings no new node,
    // so -1. LAST in the mailboxes proves that B was read before the end was reported.
    QCOMPARE(steps, (QList<int> {2, 3, -1}));
    QCOMPARE(gScriptNodes.names(), (QStringList {"ROOT", "A", "B"}));
    QCOMPARE(gScriptMailboxes.names(), QStringList {"LAST"});
}

void tst_ScriptIndex::listsGrowInStepsOfFive()
{
    ScriptNameList l;
    QCOMPARE(l.capacity(), 5);
    QCOMPARE(l.entry(1), QString());
    for (int i = 1; i <= 4; ++i)
        QVERIFY(l.add(QString::number(i)));
    // Room grows as soon as the list is full, not when the next name finds no place: four names
    // leave 5, the fifth makes it 10.
    QCOMPARE(l.capacity(), 5);
    QVERIFY(l.add("5"));
    QCOMPARE(l.capacity(), 10);
    // add() returns false for a name already held and for an empty one, and the count stays at 5.
    QVERIFY(!l.add("5"));
    QVERIFY(!l.add(QString()));
    QCOMPARE(l.count(), 5);
    QCOMPARE(l.entry(1), QStringLiteral("1"));
    QCOMPARE(l.entry(5), QStringLiteral("5"));
    // Entry 6 lies within the capacity of 10 but past the count of 5, so it is empty.
    QCOMPARE(l.entry(6), QString());
}

void tst_ScriptIndex::rebuildReplacesTheIndex()
{
    ProgramFolder folder;
    folder.write("ROOT.DAT", keyMap(",,0", {{0, "4,OLD"}}));
    gSystemGreeting = "ROOT";
    RebuildScriptIndex();
    QCOMPARE(gScriptMailboxes.names(), QStringList {"OLD"});
    folder.write("ROOT.DAT", keyMap(",,0", {{0, "4,NEW"}}));
    RebuildScriptIndex();
    // The whole list is compared, so OLD must be gone, not merely joined by NEW.
    QCOMPARE(gScriptMailboxes.names(), QStringList {"NEW"});
    QCOMPARE(gScriptPlayMessages.names(), QStringList {"ROOT"});
}

void tst_ScriptIndex::unreadableFolderShowsTheBox()
{
    ProgramFolder folder;
    gProgramDir = folder.path() + "/missing";
    gSystemGreeting = "ROOT";
    BoxRecorder boxes;
    PutFunctionNames();
    // A missing folder is reported once, under the name of the routine and with the path of the
    // root's file. A folder that exists but lacks ROOT.DAT gives no box, and in both cases ROOT is
    // still listed.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("PutFunctionNames"));
    QCOMPARE(boxes.last().text, folder.path() + "/missing/ROOT.DAT");
    QCOMPARE(gScriptPlayMessages.names(), QStringList {"ROOT"});
}

void tst_ScriptIndex::addOnModules_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("flags"); // real, yellow, bar, referral, dating
    QTest::newRow("none") << QStringList {} << QList<int> {0, 0, 0, 0, 0};
    QTest::newRow("all but bar/hotel")
        << QStringList {"REAL.OVL", "YELLOW.OVL", "REFERRAL.OVL", "DATING.OVL"}
        << QList<int> {1, 1, 0, 1, 1};
    QTest::newRow("only bar/hotel") << QStringList {"BARHOTEL.OVL"} << QList<int> {0, 0, 1, 0, 0};
    // Another case, a shorter extension and a folder with the exact name all count as not
    // installed. The trailing slash tells the test to make a folder instead of a file.
    QTest::newRow("names must match exactly")
        << QStringList {"real.ovl", "Yellow.OVL", "REFERRAL.OV", "DATING.OVL/"}
        << QList<int> {0, 0, 0, 0, 0};
}

void tst_ScriptIndex::addOnModules()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, flags);
    ProgramFolder folder;
    for (const QString &f : files) {
        if (f.endsWith('/'))
            QDir(folder.path()).mkdir(f.chopped(1));
        else
            folder.write(f, "overlay");
    }
    BoxRecorder boxes;
    FindAddOnModules();
    // The flags have to be listed in the order of the column: real estate, yellow pages,
    // bar/hotel, referral, dating.
    QCOMPARE((QList<int> {gHasRealEstateModule, gHasYellowPagesModule, gHasBarHotelModule,
                          gHasReferralModule, gHasDatingModule}),
             flags);
    QCOMPARE(boxes.count(), 0);
}

void tst_ScriptIndex::addOnLookUpFailure()
{
    ProgramFolder folder;
    gProgramDir = folder.path() + "/missing";
    BoxRecorder boxes;
    // A look-up that fails counts as not installed, but unlike a file that is merely absent it
    // shows a box.
    QCOMPARE(IsModuleInstalled("REAL.OVL"), 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("IsModuleInstalled"));
    QCOMPARE(boxes.last().text, "76 " + folder.path() + "/missing/REAL.OVL");
}

void tst_ScriptIndex::demoFolderStartUpBuildsTheIndex()
{
    ProgramFolder folder;
    QVERIFY(layOutDemo(folder));
    // An empty file will do, since a module is known by its presence and not by its content.
    folder.write("YELLOW.OVL", "");

    RegisterScriptWindows();
    BoxRecorder boxes;
    frmMainScreen w;
    QVERIFY(startConsoleIn(folder, &w));
    QCOMPARE(boxes.count(), 0);
    // The test sets no greeting and calls no index routine itself; the start name, the lists and
    // the module flags all have to come from the start-up.
    QCOMPARE(gSystemGreeting, QStringLiteral("MAINMENU"));
    compareAll({{"PlayMessages", {"MAINMENU", "PRODUCTS"}},
                {"Mailboxes", {"SALES"}},
                {"FaxOnDemandGroups", {"CATALOG"}},
                {"PasswordPlays", {"PRIVATE"}},
                {"HangUpMessages", {"GOODBYE"}},
                {"SendFaxes", {"PRICES"}},
                {"FaxMailboxes", {"SALES"}},
                {"ReplaceMessages", {"NEWS"}},
                {"ReplaceFaxes", {"PRICES"}},
                {"MessageGroups", {"STAFF"}}});
    QCOMPARE(gHasYellowPagesModule, 1);
    QCOMPARE(gHasRealEstateModule, 0);
}

void tst_ScriptIndex::pipesAndHugeFilesAreNoTrouble()
{
    ProgramFolder folder;
    folder.write("ROOT.DAT", keyMap(",,0", {{0, "3,PIPE"}, {1, "3,BIG"}, {2, "3,C"}}));
    folder.write("C.DAT", keyMap("ROOT,,0", {{0, "4,SALES"}}));
    // Opening a pipe for reading waits for a writer that never comes.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.file("PIPE.DAT")).constData(), 0600), 0);
    // No key names LANGS, so only the scan meets this pipe, and it must not list it. The menu
    // reader is tried on it at the end.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.file("LANGS.DAT")).constData(), 0600), 0);
    // A pipe beside a node file of its name in another case: each is itself.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.file("TWIN.DAT")).constData(), 0600), 0);
    folder.write("twin.dat", keyMap("ROOT,5,0", {}));
    // A sparse file of 3 GiB that starts like a password node.
    {
        // The inner block closes the file before the index is built, so that the first bytes are
        // on disk by then.
        QFile big(folder.file("BIG.DAT"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(keyMap("ROOT,77,0", {{0, "4,HUGE"}}));
        // The cast comes before the shift because 3 << 30 is 3,221,225,472, more than a 32-bit int
        // can hold.
        QVERIFY(big.resize(qint64(3) << 30));
    }
    gSystemGreeting = "ROOT";
    BoxRecorder boxes;
    RebuildScriptIndex();
    QCOMPARE(boxes.count(), 0);
    // PIPE is listed from its key alone. BIG is read by its beginning: HUGE comes from its key and
    // the password 77 puts it into PasswordPlays as well. TWIN comes from twin.dat, not from the
    // pipe beside it.
    compareAll({{"PlayMessages", {"ROOT", "PIPE", "BIG", "C"}},
                {"PasswordPlays", {"BIG", "TWIN"}},
                {"Mailboxes", {"HUGE", "SALES"}}});

    QByteArray data;
    QVERIFY(ReadNodeFileBytes(folder.file("BIG.DAT"), data));
    // A read of a longer file stops at the limit and still succeeds.
    QCOMPARE(data.size(), kNodeFileReadLimit);
    QVERIFY(!ReadNodeFileBytes(folder.file("PIPE.DAT"), data));
    // data still held the bytes of BIG.DAT, so a failed read has to empty it.
    QVERIFY(data.isEmpty());
    NodeFile::ReadResult r;
    QCOMPARE(LoadNodeState("BIG", &r).password, QStringLiteral("77"));
    LoadNodeState("PIPE", &r);
    // A pipe in place of a node file is reported just as if there were no file.
    QCOMPARE(r, NodeFile::ReadResult::Missing);
    gVoiceConfig = VoiceConfig();
    // The menu name leads to the second pipe made above; the read has to come back with false
    // instead of waiting on it.
    gVoiceConfig.item(18) = "LANGS";
    MultilingualMenu menu;
    QVERIFY(!menu.read(MultilingualMenuPath(MultilingualMenuName(nullptr))));
}

namespace {
// The queue and the sixteen lists, entry for entry, one name a line.
QByteArray dumpIndex()
{
    QByteArray out;
    // A section opens with its name and count, as in "== Mailboxes 2", followed by the names in
    // the order they were added, so a change of order shows up too.
    auto dump = [&out](const QString &name, const ScriptNameList &list) {
        out += "== " + name.toUtf8() + ' ' + QByteArray::number(list.count()) + '\n';
        for (const QString &entry : list.names())
            out += entry.toUtf8() + '\n';
    };
    dump("Nodes", gScriptNodes);
    for (const auto &[name, list] : allLists())
        dump(name, *list);
    return out;
}
} // namespace

void tst_ScriptIndex::generatedScriptsKeepTheirLists_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<quint32>("seed");
    // The row's name is also the name of its kept file, and node count and seed determine the
    // script, so changing any of the three needs lists written anew.
    QTest::newRow("hostile-300") << 300 << quint32(20261226);
    QTest::newRow("hostile-600") << 600 << quint32(4711);
}

void tst_ScriptIndex::generatedScriptsKeepTheirLists()
{
    // The lists were kept from a build whose walk read each node with its
    // own look-ups; any other way of building the index must give the same
    // lists. CALLORA_KEEP_INDEX_LISTS=1 writes them anew (only when the
    // index is meant to change).
    QFETCH(int, nodes);
    QFETCH(quint32, seed);
    ProgramFolder folder;
    const scriptgen::Folder script = scriptgen::hostileScript(nodes, seed);
    QVERIFY(script.writeTo(folder.path()));
    gSystemGreeting = script.root;
    BoxRecorder boxes;
    RebuildScriptIndex();
    QCOMPARE(boxes.count(), 0);
    // Taken before the lists are built a second time, as the next calls work on the same globals.
    const QByteArray got = dumpIndex();
    // The separate routines give the same lists as the rebuild.
    PutFunctionNames();
    AddUnreachedNodes();
    QCOMPARE(dumpIndex(), got);

    const QString kept = qEnvironmentVariable("CALLORA_SOURCE_DIR") + "/tests/fixtures/scriptindex/"
        + QTest::currentDataTag() + ".txt";
    // The new lists are read back and compared below like any others, so a run that writes them
    // passes and says nothing about whether they are right.
    if (qEnvironmentVariableIntValue("CALLORA_KEEP_INDEX_LISTS") == 1) {
        QDir().mkpath(QFileInfo(kept).absolutePath());
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(got);
    }
    QFile f(kept);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(kept));
    const QList<QByteArray> want = f.readAll().split('\n');
    const QList<QByteArray> have = got.split('\n');
    // Only the first differing line is shown, since one name more or less shifts all the lines
    // after it. The shorter of the two sets the end, so at() stays in range.
    for (qsizetype i = 0; i < qMin(want.size(), have.size()); ++i) {
        if (want.at(i) != have.at(i)) {
            qWarning() << "line" << i + 1 << "is" << have.at(i) << "kept" << want.at(i);
            break;
        }
    }
    // Catches the case where one text is merely the beginning of the other, which the loop above
    // passes without a word.
    QCOMPARE(have.size(), want.size());
    QVERIFY(have == want);
}

// The class is declared in this .cpp, so the code moc makes for it has to be included at the end
// of the same file.
QTEST_MAIN(tst_ScriptIndex)
#include "tst_scriptindex.moc"
