#include "platform/datafile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataFile : public QObject
{
    Q_OBJECT
private slots:
    void fields_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("comma and line separated")
            << QByteArray("1,2,3\r\n4,5\r\n") << QStringList {"1", "2", "3", "4", "5"};
        QTest::newRow("LF only") << QByteArray("a,b\nc\n") << QStringList {"a", "b", "c"};
        QTest::newRow("quoted keeps commas and blanks")
            << QByteArray("0,\"  ,123\",x\r\n") << QStringList {"0", "  ,123", "x"};
        QTest::newRow("blanks around unquoted dropped")
            << QByteArray("  a  , b \r\n") << QStringList {"a", "b"};
        QTest::newRow("empty fields") << QByteArray("1,,3\r\n") << QStringList {"1", "", "3"};
        QTest::newRow("comma ending its line")
            << QByteArray("1,\r\n2, \n3,\r\n") << QStringList {"1", "", "2", "", "3", ""};
        QTest::newRow("junk after closing quote dropped")
            << QByteArray("\"ab\"cd,e\r\n") << QStringList {"ab", "e"};
        QTest::newRow("unterminated quote runs to the end")
            << QByteArray("\"abc") << QStringList {"abc"};
        QTest::newRow("no final line end") << QByteArray("x,y") << QStringList {"x", "y"};
        QTest::newRow("empty") << QByteArray() << QStringList {};
    }
    void fields()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, fields);
        plat::FieldReader r(data);
        QStringList got;
        QString f;
        while (r.next(f))
            got << f;
        QCOMPARE(got, fields);
        QVERIFY(r.atEnd());
    }

    void quotedFlag()
    {
        plat::FieldReader r(QByteArray("\"a\",b"));
        QString f;
        bool q = false;
        QVERIFY(r.next(f, &q));
        QVERIFY(q);
        QVERIFY(r.next(f, &q));
        QVERIFY(!q);
    }

    void lines()
    {
        QCOMPARE(plat::splitLines("a\r\nb\nc\rd"), (QStringList {"a", "b", "c", "d"}));
        QCOMPARE(plat::splitLines("a\r\n\r\n"), (QStringList {"a", ""}));
    }

    void writeIsCrLfAndReplacesWhole()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("X.DAT");
        QVERIFY(plat::writeLines(p, {"one", "two"}));
        QByteArray data;
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, QByteArray("one\r\ntwo\r\n"));
        QVERIFY(plat::writeLines(p, {"3"}));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, QByteArray("3\r\n"));
        // Nothing is left beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"X.DAT"});
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("sub/X.DAT");
        // The folder does not exist: the write fails and reports it.
        QVERIFY(!plat::writeLines(p, {"a"}));
        QVERIFY(!QFile::exists(p));
    }

    void latin1()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("L.DAT");
        QVERIFY(plat::writeLines(p, {QString::fromLatin1("caf\xe9")}));
        QByteArray data;
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, QByteArray("caf\xe9\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
