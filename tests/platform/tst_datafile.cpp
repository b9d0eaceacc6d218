#include "platform/datafile.h"
#include "tests/common/fullfolder.h"
#include "tests/common/writefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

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
        QTest::newRow("Latin-1 bytes")
            << QByteArray("caf\xe9,\"\xc0 la\"\r\n") << QStringList {"caf\u00e9", "\u00c0 la"};
        QTest::newRow("Windows-1252 bytes") << QByteArray("\x80\x9f,\"\x8a\x81\"\r\n")
                                            << QStringList {"\u20ac\u0178", "\u0160\u0081"};
        QTest::newRow("ending in Ctrl-Z") << QByteArray("1,2\r\n\x1a") << QStringList {"1", "2"};
        QTest::newRow("Ctrl-Z ends the data")
            << QByteArray("1\r\n\x1a\r\n2\r\n") << QStringList {"1"};
        QTest::newRow("tab before a field") << QByteArray("\t7,\t8\r\n") << QStringList {"7", "8"};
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

    // A write that fails at any step, as on a full disk, keeps the old file
    // byte for byte, says so, and takes its own temporary away; a new file
    // is not made at all.
    void failedStepKeepsOldFile_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        addWriteStepRows();
    }
    void failedStepKeepsOldFile()
    {
        QFETCH(plat::WriteStep, step);
        QTemporaryDir dir;
        const QString p = dir.filePath("COM.DAT");
        const QByteArray old(100000, 'x'); // beyond one buffer
        put(p, old);
        {
            WriteFault fault(step);
            QVERIFY(!plat::writeFileAtomically(p, QByteArray(200000, 'y')));
            QVERIFY(!plat::writeLines(dir.filePath("NEW.DAT"), {"a"}));
            QCOMPARE(fault.failed(), 2);
        }
        QCOMPARE(contents(p), old);
        QCOMPARE(folderEntries(dir.path()), QStringList {"COM.DAT"});
        // Without the fault the same write goes through.
        QVERIFY(plat::writeFileAtomically(p, "new"));
        QCOMPARE(contents(p), QByteArray("new"));
    }

    // The same on a real full disk, where the machine lets the test mount
    // one.
    void fullDiskKeepsOldFile()
    {
        FullFolder full;
        if (!full.available())
            QSKIP("no right to mount a small file system here");
        const QString p = full.path() + "/CONFIG.VOI";
        const QByteArray old = "6,6,1\r\n";
        put(p, old);
        full.fill();
        QVERIFY(!plat::writeFileAtomically(p, QByteArray(5000, 'n')));
        QVERIFY(!plat::writeFileAtomically(p, "tiny"));
        QCOMPARE(contents(p), old);
        QCOMPARE(folderEntries(full.path()), (QStringList {".filler", "CONFIG.VOI"}));
        full.release();
        QVERIFY(plat::writeFileAtomically(p, "tiny"));
        QCOMPARE(contents(p), QByteArray("tiny"));
    }

    void faultOnlyForItsFile()
    {
        QTemporaryDir dir;
        WriteFault fault(plat::WriteStep::Rename, "ml.cfg");
        QVERIFY(plat::writeLines(dir.filePath("COM.DAT"), {"1"}));
        QVERIFY(!plat::writeLines(dir.filePath("ML.CFG"), {"1"}));
        QCOMPARE(fault.failed(), 1);
    }

    void replacingKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("PROFILE.DAT");
        put(p, "old");
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(plat::writeFileAtomically(p, "new"));
        QCOMPARE(modeOf(p), 0600);
        plat::WriteOptions o;
        o.permissions = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(plat::writeFileAtomically(dir.filePath("NEW.DAT"), "n", o));
        QCOMPARE(modeOf(dir.filePath("NEW.DAT")), 0600);
    }

    void createOnlyNeverReplaces()
    {
        QTemporaryDir dir;
        plat::WriteOptions o;
        o.createOnly = true;
        QVERIFY(plat::writeFileAtomically(dir.filePath("A.CFG"), "first", o));
        QVERIFY(!plat::writeFileAtomically(dir.filePath("A.CFG"), "second", o));
        // Another case of the name is the same file.
        QVERIFY(!plat::writeFileAtomically(dir.filePath("a.cfg"), "second", o));
        QCOMPARE(contents(dir.filePath("A.CFG")), QByteArray("first"));
        QCOMPARE(folderEntries(dir.path()), QStringList {"A.CFG"});
    }

    void otherCaseIsTheSameFile()
    {
        QTemporaryDir dir;
        put(dir.filePath("ml.cfg"), "old");
        QVERIFY(plat::writeFileAtomically(dir.filePath("ML.CFG"), "new"));
        QCOMPARE(folderEntries(dir.path()), QStringList {"ml.cfg"});
        QCOMPARE(contents(dir.filePath("ml.cfg")), QByteArray("new"));
        QByteArray data;
        QCOMPARE(plat::readDataFile(dir.filePath("ML.CFG"), data), plat::ReadStatus::Ok);
        QCOMPARE(data, QByteArray("new"));
    }

    // Only regular files are read, and never more than the limit; a pipe
    // does not make the reader wait for a writer.
    void readsOnlyRegularFiles()
    {
        QTemporaryDir dir;
        QByteArray data("stale");
        QCOMPARE(plat::readDataFile(dir.filePath("NONE.VOI"), data), plat::ReadStatus::Missing);
        QVERIFY(data.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir("FOLDER.VOI"));
        QCOMPARE(plat::readDataFile(dir.filePath("FOLDER.VOI"), data),
                 plat::ReadStatus::Unreadable);
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("CONFIG.VOI")).constData(), 0600), 0);
        QElapsedTimer t;
        t.start();
        // The look-up passes over it; under its own name it cannot be read.
        QCOMPARE(plat::readDataFile(dir.filePath("config.voi"), data), plat::ReadStatus::Missing);
        QCOMPARE(plat::readDataFile(dir.filePath("CONFIG.VOI"), data),
                 plat::ReadStatus::Unreadable);
        QVERIFY(!plat::readFile(dir.filePath("CONFIG.VOI"), data));
        QVERIFY(t.elapsed() < 2000);
        // A pipe is never replaced either.
        QVERIFY(!plat::writeFileAtomically(dir.filePath("CONFIG.VOI"), "x"));
        put(dir.filePath("BIG.DAT"), QByteArray(1000, 'b'));
        QCOMPARE(plat::readDataFile(dir.filePath("BIG.DAT"), data, 999),
                 plat::ReadStatus::Unreadable);
        QCOMPARE(plat::readDataFile(dir.filePath("BIG.DAT"), data, 1000), plat::ReadStatus::Ok);
        QCOMPARE(data.size(), 1000);
        QCOMPARE(plat::readFileStart(dir.filePath("BIG.DAT"), data, 10), plat::ReadStatus::Ok);
        QCOMPARE(data, QByteArray(10, 'b'));
        put(dir.filePath("EMPTY.DAT"), QByteArray());
        QCOMPARE(plat::readDataFile(dir.filePath("EMPTY.DAT"), data), plat::ReadStatus::Ok);
        QVERIFY(data.isEmpty());
    }

    // What a crash left beside the data files goes; what a running write
    // holds, and files that only look alike, stay.
    void staleTemporaries()
    {
        QTemporaryDir dir;
        const auto at = [&](const char *n) { return dir.filePath(QString::fromLatin1(n)); };
        put(at("COM.DAT"), "com");
        put(at("COM.DAT.~a1B2c3"), "crash");
        put(at("CONFIG.VOI.UetXjx"), "older build, file gone"); // kept: no CONFIG.VOI
        put(at("COM.DAT.UetXjx"), "older build");
        put(at("COM.DAT.backup"), "the owner's");
        put(at("NOTES.TXT.AbCdEf"), "not a data file");
        put(at("HELD.DAT.~zzzzzz"), "running");
        QVERIFY(QDir(dir.path()).mkdir("SALES.~Q1w2E3"));
        put(at("SALES.~Q1w2E3/PROFILE.DAT"), "half");
        const int held = ::open(QFile::encodeName(at("HELD.DAT.~zzzzzz")).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        QCOMPARE(plat::removeStaleTemporaries(dir.path()), 3);
        ::close(held);
        QCOMPARE(folderEntries(dir.path()),
                 (QStringList {"COM.DAT", "COM.DAT.backup", "CONFIG.VOI.UetXjx", "HELD.DAT.~zzzzzz",
                               "NOTES.TXT.AbCdEf"}));
        QVERIFY(plat::isTemporaryName(plat::temporaryNameFor("ML.CFG")));
        QVERIFY(!plat::isTemporaryName("ML.CFG"));
    }

    void stagingFolderWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("SALES");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        {
            plat::StagingFolder s(target, owner);
            QVERIFY(s.made());
            put(s.path() + "/PROFILE.DAT", "p");
            // A clean-up meanwhile leaves it alone.
            QCOMPARE(plat::removeStaleTemporaries(dir.path()), 0);
        }
        QCOMPARE(folderEntries(dir.path()), QStringList());
        {
            plat::StagingFolder s(target, owner);
            put(s.path() + "/PROFILE.DAT", "p");
            QVERIFY(s.commit());
        }
        QCOMPARE(folderEntries(dir.path()), QStringList {"SALES"});
        QCOMPARE(contents(target + "/PROFILE.DAT"), QByteArray("p"));
        QCOMPARE(modeOf(target), 0700);
        // An existing folder, even an empty one, is never taken over.
        QVERIFY(QDir(dir.path()).mkdir("EMPTY"));
        {
            plat::StagingFolder s(dir.filePath("EMPTY"), owner);
            put(s.path() + "/PROFILE.DAT", "p");
            QVERIFY(!s.commit());
        }
        QCOMPARE(folderEntries(dir.filePath("EMPTY")), QStringList());
        QCOMPARE(folderEntries(dir.path()), (QStringList {"EMPTY", "SALES"}));
    }

    void singleByteSet()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("L.DAT");
        QVERIFY(plat::writeLines(p, {QString::fromLatin1("caf\xe9")}));
        QByteArray data;
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, QByteArray("caf\xe9\r\n"));
        // Every byte comes back as it was read; what the set lacks is
        // refused and the file stays.
        QByteArray all;
        for (int b = 0x20; b < 0x100; ++b)
            all += char(b);
        const QStringList read = plat::splitLines(all);
        QVERIFY(plat::writeLines(p, read));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, all + "\r\n");
        QVERIFY(!plat::writeLines(p, {"a", "b\u65e5"}));
        QVERIFY(!plat::writeLines(p, {"\u0080"}));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, all + "\r\n");
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
