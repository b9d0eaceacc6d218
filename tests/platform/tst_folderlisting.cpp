// One listing of a folder, names looked up in it without regard to case,
// and reading the start of plain files only.
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The tests share one folder, filled by initTestCase with names that clash in case, links and a
// pipe. It needs a file system that tells upper from lower case, or the twins would fall together
// into one file.
class TestFolderListing : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The default content is the single byte that readPlainFile later expects back through
    // LINK.DAT.
    void write(const QString &name, const QByteArray &data = "x")
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    void initTestCase()
    {
        write("ROOT.DAT");
        write("lower.dat");
        write("Mixed.Dat");
        write("TWIN.DAT");
        write("twin.DAT");
        write("Twin.dat");
        QVERIFY(QDir(m_dir.path()).mkdir("FOLDER.DAT"));
        // A folder and a file whose names differ only in case: findFile has to pass over the
        // folder although its name fits exactly.
        QVERIFY(QDir(m_dir.path()).mkdir("SHADOW.DAT"));
        write("shadow.dat");
        // Nothing ever opens this pipe for writing, so a plain blocking open for reading would
        // hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("PIPE.DAT")).constData(), 0600), 0);
        // The link targets are relative and so are resolved from the folder that holds the links.
        QCOMPARE(::symlink("ROOT.DAT", QFile::encodeName(m_dir.filePath("LINK.DAT")).constData()),
                 0);
        QCOMPARE(
            ::symlink("FOLDER.DAT", QFile::encodeName(m_dir.filePath("DIRLINK.DAT")).constData()),
            0);
    }

    void findFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << "ROOT.DAT"
                               << "ROOT.DAT";
        QTest::newRow("other case") << "ROOT.dat"
                                    << "ROOT.DAT";
        QTest::newRow("lower on disk") << "LOWER.DAT"
                                       << "lower.dat";
        QTest::newRow("mixed on disk") << "MIXED.DAT"
                                       << "Mixed.Dat";
        QTest::newRow("exact twin wins") << "twin.DAT"
                                         << "twin.DAT";
        // No twin is spelled this way. Upper case sorts before lower case, so of TWIN.DAT,
        // Twin.dat and twin.DAT the first is TWIN.DAT, whatever order the disk returns them in.
        QTest::newRow("other-case twins: the first by code point") << "TWIN.dat"
                                                                   << "TWIN.DAT";
        QTest::newRow("missing") << "GONE.DAT"
                                 << "";
        QTest::newRow("a folder is no file") << "FOLDER.DAT"
                                             << "";
        QTest::newRow("a folder gives way to a file in another case") << "SHADOW.DAT"
                                                                      << "shadow.dat";
        QTest::newRow("a link to a file") << "link.dat"
                                          << "LINK.DAT";
        // The link is followed, and since it ends at a folder it is no file. folderNames counts
        // the same entry as a folder.
        QTest::newRow("a link to a folder") << "DIRLINK.DAT"
                                            << "";
        QTest::newRow("a pipe is not found") << "pipe.dat"
                                             << "";
        QTest::newRow("no paths") << "../ROOT.DAT"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void findFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        const plat::FolderListing listing(m_dir.path());
        // Checked first so that an empty answer below means "not found" and not "folder could not
        // be read".
        QVERIFY(listing.isListed());
        // findNoCase is compared as well, except for paths and for names starting with upper-case
        // TWIN or SHADOW. The row twin.DAT is still compared, as startsWith minds case.
        QCOMPARE(listing.findFile(name), found);
        // The same answer as the one-name look-up, wherever that is defined.
        if (!name.contains('/') && !name.startsWith("TWIN") && !name.startsWith("SHADOW"))
            QCOMPARE(listing.findFile(name), plat::findNoCase(m_dir.path(), name));
    }

    void listingHoldsEveryEntryOnce()
    {
        const plat::FolderListing listing(m_dir.path());
        QStringList names;
        for (const auto &e : listing.entries())
            names << e.name;
        // The order of entries() is not part of the check, so both sides are sorted by name. A
        // missing or doubled entry still makes the lists differ.
        names.sort();
        // The System filter is needed for QDir to report the pipe.
        QStringList want
            = QDir(m_dir.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDir::Name);
        QCOMPARE(names, want);
        for (const auto &e : listing.entries()) {
            // Unknown is accepted because some file systems do not tell the type of an entry while
            // a folder is being read.
            if (e.name == "FOLDER.DAT")
                QVERIFY(e.kind == plat::FolderListing::Kind::Folder
                        || e.kind == plat::FolderListing::Kind::Unknown);
        }
    }

    void folderNamesAreTheFoldersOnly()
    {
        QStringList names = plat::folderNames(m_dir.path());
        names.sort();
        QCOMPARE(names, (QStringList {"DIRLINK.DAT", "FOLDER.DAT", "SHADOW.DAT"}));
        QVERIFY(plat::folderNames(m_dir.filePath("missing")).isEmpty());
    }

    void unreadableFolder()
    {
        const plat::FolderListing listing(m_dir.filePath("missing"));
        // isListed is what tells a folder that could not be read from one that is merely empty;
        // both have no entries.
        QVERIFY(!listing.isListed());
        QVERIFY(listing.entries().isEmpty());
        QCOMPARE(listing.findFile("ROOT.DAT"), QString());
    }

    void readPlainFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("whole") << "TEXT.DAT" << qint64(100) << true << QByteArray("a,b\r\nc,d\r\n");
        // Four bytes are a, comma, b and CR, so the cut falls inside the line end. The limit
        // counts bytes, and reaching it is no failure.
        QTest::newRow("cut at the limit") << "TEXT.DAT" << qint64(4) << true << QByteArray("a,b\r");
        // An empty file succeeds with no data, unlike a missing one, which gives the same data but
        // false.
        QTest::newRow("empty file") << "EMPTY.DAT" << qint64(100) << true << QByteArray();
        QTest::newRow("larger than a page")
            << "BIG.DAT" << qint64(1 << 20) << true << QByteArray(10000, 'z');
        QTest::newRow("through a link") << "LINK.DAT" << qint64(100) << true << QByteArray("x");
        QTest::newRow("a pipe never blocks") << "PIPE.DAT" << qint64(100) << false << QByteArray();
        QTest::newRow("a folder") << "FOLDER.DAT" << qint64(100) << false << QByteArray();
        QTest::newRow("missing") << "GONE.DAT" << qint64(100) << false << QByteArray();
    }
    void readPlainFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(bool, ok);
        QFETCH(QByteArray, data);
        write("TEXT.DAT", "a,b\r\nc,d\r\n");
        write("EMPTY.DAT", "");
        write("BIG.DAT", QByteArray(10000, 'z'));
        // Old content shows that the buffer is replaced in each case: when reading fails it must
        // end up empty.
        QByteArray got = "old";
        QCOMPARE(plat::readPlainFile(m_dir.filePath(name), limit, got), ok);
        QCOMPARE(got, data);
    }

    void batchReadsEveryFileOnce_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("a few, on this thread") << 20;
        QTest::newRow("many, on other threads too") << 2000;
    }
    void batchReadsEveryFileOnce()
    {
        // Taken in another order than the threads read them, some twice.
        QFETCH(int, files);
        QTemporaryDir dir;
        QStringList names;
        for (int i = 0; i < files; ++i) {
            const QString name = QString("N%1.DAT").arg(i);
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each file holds its own index, so data handed out under the wrong index would be
            // noticed.
            f.write(QByteArray::number(i) + ",x\r\n");
            names << name;
        }
        // From index files onwards the names have no N file in this folder behind them, and the
        // loop expects null for those it visits.
        names << "GONE.DAT"
              << "../N1.DAT";
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("PIPE.DAT")).constData(), 0600), 0);
        names << "PIPE.DAT";
        plat::PlainFileBatch batch(dir.path(), names, 1 << 20);
        QCOMPARE(batch.size(), names.size());
        // With 20 files there are 23 names, so k runs 22, 19, 16 and so on down to 1. Index 22 is
        // the pipe and gives null, the others give their file's content.
        for (qsizetype k = names.size() - 1; k >= 0; k -= 3) {
            const QByteArray *data = batch.take(k);
            if (k >= files) {
                QVERIFY2(!data, qPrintable(names.at(k)));
                continue;
            }
            QVERIFY(data);
            QCOMPARE(*data, QByteArray::number(k) + ",x\r\n");
        }
        // Every third file was taken above and is taken again here, so take must leave the data in
        // the batch.
        for (qsizetype k = 0; k < files; ++k)
            QCOMPARE(*batch.take(k), QByteArray::number(k) + ",x\r\n");
        // An index just outside either end gives null.
        QVERIFY(!batch.take(-1));
        QVERIFY(!batch.take(names.size()));
        // With the whole folder missing the batch can still be built, and its names give null.
        plat::PlainFileBatch none(dir.filePath("missing"), {"N1.DAT"}, 100);
        QVERIFY(!none.take(0));
    }
};

QTEST_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
