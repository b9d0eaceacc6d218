// The group tables byte for byte: the fixed columns with their NULs and
// blanks, an empty table, the widest entry, the list order, and a table
// kept whole when its write fails.
#include "programfolder.h"
#include "writefaults.h"

#include "console/script/grouptable.h"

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
        QTest::newRow("empty") << QList<GroupEntry> {} << QByteArray();
        QTest::newRow("one") << QList<GroupEntry> {{"7", "PRICES"}} << line("7", "PRICES");
        QTest::newRow("20 digits, 8 characters")
            << QList<GroupEntry> {{"12345678901234567890", "ABCDEFGH"}}
            << QByteArray("12345678901234567890\0ABCDEFGH\0\r\n", 32);
        QTest::newRow("two") << QList<GroupEntry> {{"1", "A"}, {"10", "SALES"}}
                             << line("1", "A") + line("10", "SALES");
    }
    void layout()
    {
        QFETCH(QList<GroupEntry>, entries);
        QFETCH(QByteArray, bytes);
        QCOMPARE(SerializeGroupTable(entries), bytes);
        for (int i = 0; i < bytes.size(); i += 32)
            QCOMPARE(bytes.mid(i, 32).size(), 32);
        QCOMPARE(ParseGroupTable(bytes), entries);
    }

    // Each kind's file in the program folder, read back unchanged.
    void files_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("fax on demand") << 1 << "CATALOG.GFX";
        QTest::newRow("message group") << 2 << "CATALOG.GMG";
        QTest::newRow("mailbox group") << 3 << "CATALOG.GMB";
    }
    void files()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        ProgramFolder pf;
        QList<GroupEntry> entries;
        QVERIFY(ReadGroupTable("CATALOG", kind, &entries));
        QVERIFY(entries.isEmpty());
        const QList<GroupEntry> table {{"12345678901234567890", "ABCDEFGH"}, {"2", "B"}};
        QVERIFY(WriteGroupTable("CATALOG", kind, table));
        QCOMPARE(pf.read(file), SerializeGroupTable(table));
        QVERIFY(ReadGroupTable("CATALOG", kind, &entries));
        QCOMPARE(entries, table);
        QVERIFY(WriteGroupTable("CATALOG", kind, {}));
        QVERIFY(pf.exists(file));
        QCOMPARE(pf.read(file), QByteArray());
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
    }

    // A hand-edited table with LF line ends and a line without its NULs.
    void lenientRead()
    {
        const QByteArray bytes = line("5", "X").replace("\r\n", "\n")
            + QByteArray("44").leftJustified(21, ' ') + "NAME\n";
        QCOMPARE(ParseGroupTable(bytes), (QList<GroupEntry> {{"5", "X"}, {"44", "NAME"}}));
        // A name of nine characters without its NUL is written back cut to
        // eight, and a blank the cut leaves at its end goes too.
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
