// Key maps: the bytes SaveNode writes for an editor state, loading and
// saving again, the function table and the refused names.
#include "console/core/globals.h"
#include "console/script/functioncode.h"
#include "console/script/nodefile.h"

#include "boxes.h"
#include "keymap.h"
#include "programfolder.h"

#include <QDir>
#include <QtTest>

namespace {
// Builds an editor state for a test row. Keys missing from the map stay default constructed, and
// for a listed key just the label and box are set, so rows that need a remembered raw code fill
// those members by hand. The map key is used directly as an array index without a bounds check, so
// it must lie in 0 to 12.
NodeEditorState state(const QString &node, const QString &parent, const QString &password,
                      const QMap<int, QPair<QString, QString>> &keys)
{
    NodeEditorState s;
    s.node = node;
    s.parent = parent;
    s.password = password;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        s.keys[size_t(it.key())].label = it.value().first;
        s.keys[size_t(it.key())].box = it.value().second;
    }
    return s;
}
} // namespace

// Qt Test calls the private slots as tests and runs a slot named X_data first to supply the rows
// for X. A test declared outside this section would compile but never run, and renaming a test
// means renaming its _data slot too.
class tst_NodeFile : public QObject
{
    Q_OBJECT
private slots:
    void functionTable();
    void editorStateToBytes_data();
    void editorStateToBytes();
    void loadThenSaveUnchanged_data();
    void loadThenSaveUnchanged();
    void loadingForTheEditor();
    void shortAndMissingFiles();
    void saveNodeWritesTheTopOfThePath();
    void saveNodeKeepsTheFileOfAnotherCase();
    void reservedNamesRefused_data();
    void reservedNamesRefused();
    void saveNodeRefusesACommaInABox();
    void saveNodeReportsAFileThatCannotBeWritten();
};

void tst_NodeFile::functionTable()
{
    const QList<QPair<int, QString>> expected {
        {1, "NOT USED"},         {2, "HANG UP"},        {3, "PLAY MESSAGE"},
        {4, "VOICE MAILBOX"},    {5, "SEND FAX"},       {6, "PASSWORD-PLAY"},
        {7, "REPLAY MESSAGE"},   {8, "MAILBOX GROUP"},  {9, "RECEIVE FAX IN MBX"},
        {11, "FAX ON DEMAND"},   {12, "MESSAGE GROUP"}, {13, "REPLACE FAX"},
        {14, "REPLACE MESSAGE"}, {19, "REAL ESTATE"},   {20, "DATING MODULE"},
        {21, "REFERRAL"},        {22, "YELLOW PAGES"},  {23, "BAR/HOTEL"}};
    // The equal size together with the loop below pins the table exactly: each expected pair must
    // be found, and an additional entry would break the count.
    QCOMPARE(FunctionTable().size(), size_t(expected.size()));
    for (const auto &[code, label] : expected) {
        QCOMPARE(FunctionLabel(code), label);
        // The label must lead back to its own code, since saving starts from the label shown in
        // the editor. Two codes sharing a label would fail here.
        QCOMPARE(FunctionCodeOfLabel(label), std::optional<int>(code));
    }
    // These are the gaps between the known codes and the values just outside them. An empty label
    // is how the table says that a code is unknown.
    for (int code : {0, 10, 15, 16, 17, 18, 24, 25})
        QVERIFY2(FunctionLabel(code).isEmpty(), qPrintable(QString::number(code)));
    // The chooser has its own numbering for this entry: result 25 gives the label that the
    // function table holds under code 9, while FunctionLabel(25) is empty.
    QCOMPARE(ChooserResultLabel(25), QStringLiteral("RECEIVE FAX IN MBX"));
    QVERIFY(ChooserResultLabel(24).isEmpty());
    QCOMPARE(EmptyKeyMap(), keyMap(",,0", {}));
}

void tst_NodeFile::editorStateToBytes_data()
{
    // The column names and types must match the QFETCH calls in editorStateToBytes, because they
    // are looked up by name at run time.
    QTest::addColumn<NodeEditorState>("editor");
    QTest::addColumn<QByteArray>("bytes");
    using K = QPair<QString, QString>;

    // Key 0 still has SALES in its box, yet the expected bytes equal those of a map with no keys
    // set. The box of a NOT USED key is dropped.
    QTest::newRow("root, not used keys keep no name")
        << state("MAINMENU", "", "", {{0, K("NOT USED", "SALES")}, {12, K("NOT USED", "")}})
        << keyMap(",,0", {});
    // The comma stays even when nothing follows it, so HANG UP with an empty box becomes "2," and
    // not "2".
    QTest::newRow("empty boxes give a bare comma")
        << state("MAINMENU", "", "", {{0, K("HANG UP", "")}, {5, K("SEND FAX", "")}})
        << keyMap(",,0", {{0, "2,"}, {5, "5,"}});
    // Fills all 13 keys, 0 to 12, with a parent in the header. Key position and function code are
    // independent: key 8 holds FAX ON DEMAND and is written as "11,CATALOG".
    QTest::newRow("every function in key order") << state("MENU", "MAINMENU", "",
                                                          {{0, K("HANG UP", "BYE")},
                                                           {1, K("PLAY MESSAGE", "NEXT")},
                                                           {2, K("VOICE MAILBOX", "SALES")},
                                                           {3, K("SEND FAX", "PRICES")},
                                                           {4, K("PASSWORD-PLAY", "SECRET")},
                                                           {5, K("REPLAY MESSAGE", "MENU")},
                                                           {6, K("MAILBOX GROUP", "ALLMBX")},
                                                           {7, K("RECEIVE FAX IN MBX", "FAXBOX")},
                                                           {8, K("FAX ON DEMAND", "CATALOG")},
                                                           {9, K("MESSAGE GROUP", "NEWS")},
                                                           {10, K("REPLACE FAX", "FLYER")},
                                                           {11, K("REPLACE MESSAGE", "TODAY")},
                                                           {12, K("BAR/HOTEL", "ROOMS")}})
                                                 << keyMap("MAINMENU,,0",
                                                           {{0, "2,BYE"},
                                                            {1, "3,NEXT"},
                                                            {2, "4,SALES"},
                                                            {3, "5,PRICES"},
                                                            {4, "6,SECRET"},
                                                            {5, "7,MENU"},
                                                            {6, "8,ALLMBX"},
                                                            {7, "9,FAXBOX"},
                                                            {8, "11,CATALOG"},
                                                            {9, "12,NEWS"},
                                                            {10, "13,FLYER"},
                                                            {11, "14,TODAY"},
                                                            {12, "23,ROOMS"}});
    QTest::newRow("add-on functions")
        << state("MENU", "", "",
                 {{0, K("REAL ESTATE", "HOMES")},
                  {1, K("DATING MODULE", "DATES")},
                  {2, K("REFERRAL", "REFS")},
                  {3, K("YELLOW PAGES", "SHOPS")}})
        << keyMap(",,0", {{0, "19,HOMES"}, {1, "20,DATES"}, {2, "21,REFS"}, {3, "22,SHOPS"}});
    // The header holds the parent, the password and a 0. The node's own name is not part of the
    // bytes, so SECRET* leaves no trace there.
    QTest::newRow("password node: marks never reach the file")
        << state("SECRET*", "MAINMENU", "1234", {{10, K("REPLAY MESSAGE", "SECRET")}})
        << keyMap("MAINMENU,1234,0", {{10, "7,SECRET"}});
    // Here the mark sits on the parent, which does go into the header, so it has to be stripped:
    // SECRET* becomes "SECRET,,0".
    QTest::newRow("parent on the path carries the mark")
        << state("INNER", "SECRET*", "", {}) << keyMap("SECRET,,0", {});
    // The node name has no mark, but its password is still written. The password must not depend
    // on the mark being present.
    QTest::newRow("password carried through a plain entry")
        << state("SECRET", "OTHER", "987", {}) << keyMap("OTHER,987,0", {});

    // Each key state holds the shown label and box, then the code and box text as read from the
    // file. Key 0 shows an empty box but remembers "--------", and the expected line is
    // "15,--------", so the remembered text is what gets written.
    NodeEditorState kept = state("MENU", "", "", {});
    kept.keys[0] = {UnknownCodeLabel("15"), "", "15", "--------"};
    kept.keys[1] = {UnknownCodeLabel("10"), "ODD", "10", "ODD"};
    kept.keys[2] = {UnknownCodeLabel("18"), "", "18", ""};
    QTest::newRow("codes without a label are written back")
        << kept << keyMap(",,0", {{0, "15,--------"}, {1, "10,ODD"}, {2, "18,"}});

    // The copy still carries the remembered codes 15 and 10, but the labels no longer stand for
    // them. The new label must win: key 0 becomes "4,SALES", key 1 falls back to unused although
    // ODD is still in its box, and the untouched key 2 stays "18,".
    NodeEditorState changed = kept;
    changed.keys[0].label = "VOICE MAILBOX";
    changed.keys[0].box = "SALES";
    changed.keys[1].label = "NOT USED";
    QTest::newRow("a chosen function replaces a kept code")
        << changed << keyMap(",,0", {{0, "4,SALES"}, {2, "18,"}});

    NodeEditorState junk = state("MENU", "", "", {{4, K("NO SUCH LABEL", "X")}});
    QTest::newRow("a label that stands for no code stays NOT USED") << junk << keyMap(",,0", {});
}

void tst_NodeFile::editorStateToBytes()
{
    QFETCH(NodeEditorState, editor);
    QFETCH(QByteArray, bytes);
    const QByteArray out = SerializeNode(editor);
    QCOMPARE(out, bytes);
    // One header line plus 13 key lines, each ended by CR LF, whatever the number of keys in use.
    QCOMPARE(out.count("\r\n"), 14);
    QVERIFY(!out.contains('*'));
}

void tst_NodeFile::loadThenSaveUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty root") << EmptyKeyMap();
    QTest::newRow("demo-like menu") << keyMap(",,0",
                                              {{0, "4,SALES"},
                                               {1, "3,PRODUCTS"},
                                               {2, "11,CATALOG"},
                                               {3, "6,PRIVATE"},
                                               {10, "7,MAINMENU"},
                                               {12, "2,GOODBYE"}});
    QTest::newRow("password node with a parent")
        << keyMap("MAINMENU,1234,0", {{0, "14,NEWS"}, {1, "13,PRICES"}, {12, "2,"}});
    // Codes are kept as text. "03,ZERO" must come back with its leading zero, which a trip through
    // an integer would lose, and 99 must survive although no label exists for it.
    QTest::newRow("codes no window writes") << keyMap(",,0",
                                                      {{0, "10,TEN"},
                                                       {1, "15,--------"},
                                                       {2, "16,"},
                                                       {3, "17,X"},
                                                       {4, "18,EIGHTEEN"},
                                                       {5, "03,ZERO"},
                                                       {6, "99,--------"}});
    QTest::newRow("receive fax in mailbox") << keyMap("A,,0", {{7, "9,FAXBOX"}});
}

// Checks two routes to the same bytes: parsing and serializing the file object directly, and going
// through the editor state. The second is the one that could lose unknown codes or the "--------"
// filler.
void tst_NodeFile::loadThenSaveUnchanged()
{
    QFETCH(QByteArray, bytes);
    NodeFile f;
    QCOMPARE(f.parse(bytes), NodeFile::ReadResult::Complete);
    QCOMPARE(f.serialize(), bytes);
    NodeEditorState s = EditorStateFromFile(f);
    // The node name does not show up in the bytes, so any name will do. The parent does, as the
    // first header field, and is therefore copied from the parsed file.
    s.node = "NODE";
    s.parent = f.parent;
    QCOMPARE(SerializeNode(s), bytes);
}

void tst_NodeFile::loadingForTheEditor()
{
    NodeFile f;
    f.parse(keyMap("MAINMENU,42,0", {{0, "9,FAXBOX"}, {1, "3,--------"}, {2, "17,X"}}));
    const NodeEditorState s = EditorStateFromFile(f);
    QCOMPARE(s.password, QStringLiteral("42"));
    QCOMPARE(s.keys[0].label, QStringLiteral("RECEIVE FAX IN MBX"));
    QCOMPARE(s.keys[0].box, QStringLiteral("FAXBOX"));
    QCOMPARE(s.keys[1].label, QStringLiteral("PLAY MESSAGE"));
    QCOMPARE(s.keys[1].box, QString()); // "--------" shows as an empty box
    // Code 17 has no table entry, so the editor shows a label made from the number instead of NOT
    // USED. That keeps the key distinguishable from an unused one.
    QCOMPARE(s.keys[2].label, QStringLiteral("CODE 17"));
    QCOMPARE(s.keys[3].label, QStringLiteral("NOT USED"));
    QCOMPARE(s.keys[3].box, QString());
}

void tst_NodeFile::shortAndMissingFiles()
{
    NodeFile f;
    // Only the header and two key lines are present, and the last has no line end. Short is
    // reported, but the fields that were read are kept, including the unfinished "3,".
    QCOMPARE(f.parse(",5,0\r\n4,SALES\r\n3,"), NodeFile::ReadResult::Short);
    QCOMPARE(f.password, QStringLiteral("5"));
    QCOMPARE(f.keys[0], (KeyAction {"4", "SALES"}));
    QCOMPARE(f.keys[1], (KeyAction {"3", ""}));
    QCOMPARE(f.keys[2], KeyAction());
    // Whatever was read, a save writes a whole key map.
    QCOMPARE(f.serialize().count("\r\n"), 14);

    // A file holding only its parent field: short, every key NOT USED.
    NodeFile parentOnly;
    QCOMPARE(parentOnly.parse("MAINMENU\r\n"), NodeFile::ReadResult::Short);
    QCOMPARE(parentOnly.parent, QStringLiteral("MAINMENU"));
    QVERIFY(parentOnly.password.isEmpty());
    QCOMPARE(parentOnly.keys[0], KeyAction());
    QCOMPARE(EditorStateFromFile(parentOnly).keys[0].label, QStringLiteral("NOT USED"));

    // A blank line inside the key map is passed over.
    QByteArray blank = keyMap(",,0", {{0, "4,SALES"}, {1, "3,NEWS"}});
    // "4,SALES" and its CR LF take 9 bytes, so the blank line lands directly before the line of
    // key 1. Counted as a key line, it would push NEWS on to key 2.
    blank.insert(blank.indexOf("4,SALES\r\n") + 9, "\r\n");
    NodeFile withBlank;
    QCOMPARE(withBlank.parse(blank), NodeFile::ReadResult::Complete);
    QCOMPARE(withBlank.keys[1], (KeyAction {"3", "NEWS"}));

    ProgramFolder folder;
    NodeFile::ReadResult r;
    // A missing file still yields a usable state with every key NOT USED. Only the result value
    // tells it apart from an empty node.
    const NodeEditorState s = LoadNodeState("NOWHERE*", &r);
    QCOMPARE(r, NodeFile::ReadResult::Missing);
    QVERIFY(s.password.isEmpty());
    for (const NodeKeyState &k : s.keys) {
        QCOMPARE(k.label, QStringLiteral("NOT USED"));
        QVERIFY(k.box.isEmpty());
    }
}

void tst_NodeFile::saveNodeWritesTheTopOfThePath()
{
    ProgramFolder folder;
    BoxRecorder boxes;
    NodeEditorState s = state("SECRET*", "MAINMENU", "77", {{0, {"VOICE MAILBOX", "SALES"}}});
    QVERIFY(SaveNode(s, nullptr));
    QCOMPARE(boxes.count(), 0);
    // The mark is removed for the file name as well, so SECRET* is saved as SECRET.DAT and can be
    // loaded below by its plain name.
    QCOMPARE(folder.read("SECRET.DAT"), keyMap("MAINMENU,77,0", {{0, "4,SALES"}}));
    QVERIFY(!folder.exists("SECRET*.DAT"));

    NodeFile::ReadResult r;
    const NodeEditorState back = LoadNodeState("SECRET", &r);
    QCOMPARE(r, NodeFile::ReadResult::Complete);
    QCOMPARE(back.password, QStringLiteral("77"));
    QCOMPARE(back.keys[0].label, QStringLiteral("VOICE MAILBOX"));
}

void tst_NodeFile::saveNodeKeepsTheFileOfAnotherCase()
{
    ProgramFolder folder;
    folder.write("menu.dat", EmptyKeyMap());
    QVERIFY(SaveNode(state("MENU", "", "", {{0, {"HANG UP", ""}}}), nullptr));
    // The new content must appear under the existing lower-case name. Where file names are case
    // sensitive, writing MENU.DAT would leave two files for one node.
    QCOMPARE(folder.read("menu.dat"), keyMap(",,0", {{0, "2,"}}));
    QVERIFY(!folder.exists("MENU.DAT"));
}

void tst_NodeFile::reservedNamesRefused_data()
{
    QTest::addColumn<QString>("name");
    // The last two names show that the check ignores case and that a mark does not get a reserved
    // name past it.
    for (const char *n :
         {"COM", "PROFILE", "MPROFILE", "PRINTERS", "NUMBERS", "PRINT", "com", "Print*"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void tst_NodeFile::reservedNamesRefused()
{
    QFETCH(QString, name);
    ProgramFolder folder;
    // A file with other content already sits under a reserved name. It must keep its bytes and
    // remain the only file in the folder after each refused save.
    folder.write("COM.DAT", "1,3F8,4\r\n");
    BoxRecorder boxes;
    QVERIFY(IsReservedNodeName(WithoutMark(name)));
    QVERIFY(!SaveNode(state(name, "", "", {}), nullptr));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
    // The message names the file without the mark and in upper case, so "Print*" is reported as
    // PRINT.DAT.
    QVERIFY(boxes.last().text.contains(WithoutMark(name).toUpper() + ".DAT"));
    QCOMPARE(folder.read("COM.DAT"), QByteArray("1,3F8,4\r\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList {"COM.DAT"});
    // The whole name is compared: COMPUTER merely begins with COM and stays allowed.
    QVERIFY(!IsReservedNodeName("COMPUTER"));
}

void tst_NodeFile::saveNodeRefusesACommaInABox()
{
    ProgramFolder folder;
    BoxRecorder boxes;
    // The comma separates code and box in a key line, so this key would be written as "4,A,B". The
    // save is refused before a file appears.
    QVERIFY(!SaveNode(state("MENU", "", "", {{3, {"VOICE MAILBOX", "A,B"}}}), nullptr));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
    QCOMPARE(boxes.last().text, QStringLiteral("Invalid character,  ',' , in filename."));
    QVERIFY(!folder.exists("MENU.DAT"));
    // A node without a name never becomes ".DAT".
    boxes.clear();
    // "*" is empty once its mark is removed, so it must be refused just like the empty name.
    for (const char *nameless : {"", "*"}) {
        QVERIFY(!SaveNode(state(nameless, "", "", {}), nullptr));
        QCOMPARE(boxes.last().title, QStringLiteral("Bad Filename"));
        QCOMPARE(boxes.last().text, QStringLiteral("A name must be entered."));
    }
    // A file called ".DAT" is hidden on Unix, and the listing would miss it without the Hidden
    // flag. This check has to come before the next save, which succeeds and puts a file in the
    // folder.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A NOT USED key's box is not written, so it is not checked either.
    QVERIFY(SaveNode(state("MENU", "", "", {{3, {"NOT USED", "A,B"}}}), nullptr));
    boxes.clear();
    // A comma in the password would split the header into an additional field. This refusal uses
    // the title "Save Node", while a bad box name uses "Bad Filename".
    QVERIFY(!SaveNode(state("PIN", "", "12,3", {}), nullptr));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Node"));
    QVERIFY(!folder.exists("PIN.DAT"));
}

void tst_NodeFile::saveNodeReportsAFileThatCannotBeWritten()
{
    ProgramFolder folder;
    // A directory occupying the file's name makes the write fail whatever permissions the test
    // runs with. The save must return false and show one box naming the file.
    QDir(folder.path()).mkdir("STUCK.DAT");
    BoxRecorder boxes;
    QVERIFY(!SaveNode(state("STUCK", "", "", {}), nullptr));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Save Node"));
    QVERIFY(boxes.last().text.contains("STUCK.DAT"));
}

// Supplies main() for the test program. The moc output included after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_NodeFile)
#include "tst_nodefile.moc"
