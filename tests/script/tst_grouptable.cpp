// The group tables byte for byte: the fixed columns with their NULs and
// blanks, an empty table, the widest entry, the list order, and a table
// kept whole when its write fails.
#include "programfolder.h"
#include "writefaults.h"

#include "console/script/grouptable.h"
#include "console/script/nodeopeners.h"

#include <QDir>
#include <QTest>

namespace {
QByteArray line(const QByteArray &number, const QByteArray &name)
{
    QByteArray l = number + '\0';
    l += QByteArray(21 - l.size(), ' ');
    QByteArray n = name + '\0';
    n += QByteArray(9 - n.size(), ' ');
    return l + n + "\r\n";
}
} // namespace

class TestGroupTable : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QList<GroupEntry>>("entries");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<GroupEntry>>("readBack");
        const auto row
            = [](const char *name, const QList<GroupEntry> &entries, const QByteArray &bytes) {
                  QTest::newRow(name) << entries << bytes << entries;
              };
        row("empty", {}, QByteArray());
        row("one", {{"7", "PRICES"}}, line("7", "PRICES"));
        row("20 digits, 8 characters", {{"12345678901234567890", "ABCDEFGH"}},
            QByteArray("12345678901234567890\0ABCDEFGH\0\r\n", 32));
        row("two", {{"1", "A"}, {"10", "SALES"}}, line("1", "A") + line("10", "SALES"));
        row("a Latin-1 name", {{"3", "CAF\u00C9"}}, line("3", "CAF\xC9"));
        // A longer number or name is cut so that its NUL still fits.
        QTest::newRow("21 digits, 9 characters")
            << QList<GroupEntry> {{"123456789012345678901", "ABCDEFGHI"}}
            << QByteArray("12345678901234567890\0ABCDEFGH\0\r\n", 32)
            << QList<GroupEntry> {{"12345678901234567890", "ABCDEFGH"}};
        // Names are written as the window takes them from its list: without
        // trailing blanks.
        QTest::newRow("trailing blanks of a name")
            << QList<GroupEntry> {{"4", "AB  "}} << line("4", "AB")
            << QList<GroupEntry> {{"4", "AB"}};
    }
    void layout()
    {
        QFETCH(QList<GroupEntry>, entries);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<GroupEntry>, readBack);
        QCOMPARE(SerializeGroupTable(entries), bytes);
        for (int i = 0; i < bytes.size(); i += 32)
            QCOMPARE(bytes.mid(i, 32).size(), 32);
        QCOMPARE(ParseGroupTable(bytes), readBack);
    }

    // Each kind's file in the program folder, read back unchanged.
    void files_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::newRow("fax on demand") << 1 << "CATALOG.GFX" << 2;
        QTest::newRow("message group") << 2 << "CATALOG.GMG" << 2;
        QTest::newRow("mailbox group") << 3 << "CATALOG.GMB" << 2;
        // Found and written back under the name it has.
        QTest::newRow("in another case") << 1 << "Catalog.gfx" << 2;
        QTest::newRow("over 16 KB") << 2 << "CATALOG.GMG" << 640;
        // An unknown kind has no extension of its own.
        QTest::newRow("an unknown kind") << 7 << "CATALOG" << 2;
    }
    void files()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(int, count);
        ProgramFolder pf;
        const bool ownCase = file == file.toUpper();
        if (!ownCase)
            pf.write(file, QByteArray());
        // A missing table is empty, whatever the list held before.
        QList<GroupEntry> entries {{"9", "STALE"}};
        QVERIFY(ReadGroupTable("CATALOG", kind, &entries));
        QVERIFY(entries.isEmpty());
        QList<GroupEntry> table {{"12345678901234567890", "ABCDEFGH"}, {"2", "B"}};
        for (int i = 2; i < count; ++i)
            table.append({QString::number(1000 + i), QStringLiteral("N%1").arg(i)});
        QVERIFY(WriteGroupTable("CATALOG", kind, table));
        QCOMPARE(pf.read(file), SerializeGroupTable(table));
        QVERIFY(ReadGroupTable("CATALOG", kind, &entries));
        QCOMPARE(entries, table);
        QCOMPARE(QDir(pf.path()).entryList(QDir::Files), QStringList {file});
        QVERIFY(WriteGroupTable("CATALOG", kind, {}));
        QVERIFY(pf.exists(file));
        QCOMPARE(pf.read(file), QByteArray());
    }

    // A table that is there but cannot be read leaves no stale entries.
    void unreadableTable()
    {
        ProgramFolder pf;
        QVERIFY(QDir(pf.path()).mkdir("CATALOG.GFX"));
        QList<GroupEntry> entries {{"9", "STALE"}};
        QVERIFY(!ReadGroupTable("CATALOG", 1, &entries));
        QVERIFY(entries.isEmpty());
    }

    // Sorted as the list's text: "1" before "10" before "2"; a number is
    // compared with its blanks, so "07" and "7" are different entries.
    void order()
    {
        QList<GroupEntry> entries {{"2", "B"}, {"10", "C"}, {"1", "Z"}, {"07", "D"}, {"7", "E"}};
        SortGroupEntries(entries);
        QStringList numbers;
        for (const GroupEntry &e : entries)
            numbers << e.number;
        QCOMPARE(numbers, (QStringList {"07", "1", "10", "2", "7"}));
        // Names of one number sort without regard to case.
        QList<GroupEntry> names {{"1", "beta"}, {"1", "ALPHA"}, {"1", "Gamma"}, {"1", "alpha2"}};
        SortGroupEntries(names);
        QStringList order;
        for (const GroupEntry &e : names)
            order << e.name;
        QCOMPARE(order, (QStringList {"ALPHA", "alpha2", "beta", "Gamma"}));
    }

    // Hand-edited tables: LF line ends, a line without its NULs, short lines.
    void lenientRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<GroupEntry>>("entries");
        QTest::newRow("LF line ends, a line without its NULs")
            << line("5", "X").replace("\r\n", "\n") + QByteArray("44").leftJustified(21, ' ')
                + "NAME\n"
            << QList<GroupEntry> {{"5", "X"}, {"44", "NAME"}};
        QTest::newRow("a CR on a short line")
            << QByteArray("7\r\n") + line("8", "Y") << QList<GroupEntry> {{"7", ""}, {"8", "Y"}};
        QTest::newRow("a short line without a name")
            << QByteArray("12345\0   \r\n", 10) << QList<GroupEntry> {{"12345", ""}};
    }
    void lenientRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<GroupEntry>, entries);
        QCOMPARE(ParseGroupTable(bytes), entries);
    }

    void unknownKind()
    {
        QCOMPARE(GroupFileExtension(0), QString());
        QCOMPARE(GroupFileExtension(4), QString());
        QCOMPARE(GroupEditorCaption(4, "CATALOG"), QString("CATALOG"));
    }

    // A name of nine characters without its NUL is written back cut to
    // eight, and a blank the cut leaves at its end goes too.
    void damagedNameCutOnWrite()
    {
        const QByteArray damaged = QByteArray("9\0", 2).leftJustified(21, ' ') + "ABCDEFG H\r\n";
        const QList<GroupEntry> read = ParseGroupTable(damaged);
        QCOMPARE(read, (QList<GroupEntry> {{"9", "ABCDEFG H"}}));
        QCOMPARE(SerializeGroupTable(read), line("9", "ABCDEFG"));
        QCOMPARE(SerializeGroupTable({{"1234567890123456789 12", "A"}}),
                 line("1234567890123456789", "A"));
    }

    void failedWriteKeepsTable_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        addWriteStepRows();
    }
    void failedWriteKeepsTable()
    {
        QFETCH(plat::WriteStep, step);
        ProgramFolder pf;
        const QByteArray old = line("1", "OLD");
        pf.write("CATALOG.GFX", old);
        WriteFault fault(step);
        QVERIFY(!WriteGroupTable("CATALOG", 1, {{"2", "NEW"}}));
        QCOMPARE(pf.read("CATALOG.GFX"), old);
    }
};

QTEST_MAIN(TestGroupTable)
#include "tst_grouptable.moc"
