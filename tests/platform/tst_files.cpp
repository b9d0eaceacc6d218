/*
 * Checks how the platform code lists, finds, decodes and joins file names on a file system that
 * tells case apart, and how it starts programs. One temporary folder is filled first, and most
 * later tests query it by wildcard, by path or by a name in another case. Qt Test runs the slots
 * in declared order, and a test with a _data partner once per row, so whatever one test leaves in
 * the folder is there for the next. The test that expects a folder to list as empty therefore
 * builds its own.
 */
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The rows of wildcards_data and the folder list in attributes() name whole results, so a file or
// folder added to m_dir can break them: a second file without a period would turn up beside NOEXT.
class TestFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Makes an empty file, or empties one that exists. A failed QVERIFY returns from this helper
    // only: the test counts as failed, but the caller goes on with the next name.
    void touch(const QString &name)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        // FAXX.001 and FAX.010 are near misses for FAX.00?: the first differs at its fourth
        // character, the second at its sixth.
        for (const char *n : {"b.dat", "A.DAT", "c.Msg", "NOEXT", ".hidden.dat", "FAX.001",
                              "FAX.002", "FAX.010", "FAXX.001"})
            touch(n);
        QVERIFY(QDir(m_dir.path()).mkdir("SALES"));
        QVERIFY(QDir(m_dir.path()).mkdir("sub.dir"));
        // Patterns against names that differ only at their ends; a folder
        // SALE beside the mailbox SALES.
        QVERIFY(QDir(m_dir.path()).mkpath("sub.dir/SALE"));
        QVERIFY(QDir(m_dir.path()).mkpath("sub.dir/SALES"));
        // Near misses for A*B. and ABC*: XAB fails at the start, ABX at the end, AXB.DAT by its
        // extension, and AB.C by the period before its C.
        for (const char *n :
             {"AB", "AXXB", "AXB.DAT", "XAB", "ABX", "ABC", "ABC.DAT", "ABCD", "AB.C"})
            touch(QStringLiteral("sub.dir/") + n);
        // Names that differ only in case, and a pipe first among them.
        QVERIFY(QDir(m_dir.path()).mkdir("SALES/twins"));
        // These have to become separate files, which a file system that ignores case would not
        // allow.
        for (const char *n :
             {"SALES/twins/twin.dat", "SALES/twins/Twin.Dat", "SALES/twins/case.voi"})
            touch(n);
        QCOMPARE(
            ::mkfifo(QFile::encodeName(m_dir.filePath("SALES/twins/CASE.VOI")).constData(), 0600),
            0);
        // Names holding the wildcard characters themselves.
        for (const char *n : {"RECV001.0*1", "RECV001.001", "RECV001.X01", "A*B", "A**"})
            touch(QStringLiteral("sub.dir/SALE/") + n);
    }

    // File names as bytes: every name gives its bytes back; valid UTF-8
    // reads as itself, each stray byte as one character of its own.
    void fileNameBytes_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("plain") << QByteArray("photo.jpg") << true;
        QTest::newRow("accented") << QByteArray("caf\xc3\xa9.jpg") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80.png") << true;
        // These bytes are U+10080, in UTF-16 the pair D800 DC80. The encoder has to take both
        // halves together; DC80 treated on its own would not give the four bytes back.
        QTest::newRow("pair ending in DC80") << QByteArray("\xf0\x90\x82\x80.png") << true;
        QTest::newRow("latin-1") << QByteArray("caf\xe9.jpg") << false;
        QTest::newRow("stray bytes") << QByteArray("\xff\xfe.bmp") << false;
        // E2 opens a sequence of three bytes, but only one continuation byte follows.
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << false;
        // Taken loosely, C0 AF would decode to a slash and turn one name into a path.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf.gif") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80.gif") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80x") << false;
    }
    // Decodes the raw bytes, encodes the text again and expects the same bytes, then does the same
    // through a real file.
    void fileNameBytes()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, utf8);
        const QString name = plat::decodeFileName(raw);
        QCOMPARE(plat::encodeFileName(name), raw);
        // U+FFFD would stand for any bad byte alike, so the way back to the original byte would be
        // lost.
        if (utf8)
            QCOMPARE(name, QString::fromUtf8(raw));
        else
            QVERIFY(!name.contains(QChar::ReplacementCharacter));
        // Such a file is reached by its text.
        const QByteArray path = QFile::encodeName(m_dir.path()) + "/bytes-" + raw;
        // The file is made from the raw bytes through the system call, so that only the lookup
        // below depends on the decoded name.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        struct stat st;
        QCOMPARE(::stat(plat::encodeFileName(m_dir.path() + "/bytes-" + name).constData(), &st), 0);
        // Several of these names have no period, such as the one ending in 80 78. Left in place,
        // they would show up in the "*." rows of wildcards().
        QCOMPARE(::unlink(path.constData()), 0);
    }

    void wildcards_data()
    {
        QTest::addColumn<QString>("folder"); // under the fixture folder
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("withDirs");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("*.DAT any case, sorted, hidden included")
            << ""
            << "*.DAT" << false << QStringList {".hidden.dat", "A.DAT", "b.dat"};
        QTest::newRow("question mark") << ""
                                       << "FAX.00?" << false << QStringList {"FAX.001", "FAX.002"};
        QTest::newRow("NAME.0*") << ""
                                 << "FAX.0*" << false
                                 << QStringList {"FAX.001", "FAX.002", "FAX.010"};
        // A period at the end of a pattern asks for names that have none, so A.DAT and the others
        // with an extension drop out.
        QTest::newRow("*. names without period") << ""
                                                 << "*." << false << QStringList {"NOEXT"};
        QTest::newRow("folders when asked") << ""
                                            << "*." << true << QStringList {"NOEXT", "SALES"};
        QTest::newRow("exact name, other case") << ""
                                                << "sales" << true << QStringList {"SALES"};
        QTest::newRow("no match") << ""
                                  << "*.XYZ" << false << QStringList {};
        // AB shows that a star may also stand for no characters at all.
        QTest::newRow("star inside, no period") << "sub.dir"
                                                << "A*B." << false << QStringList {"AB", "AXXB"};
        QTest::newRow("star at the end")
            << "sub.dir"
            << "ABC*" << false << QStringList {"ABC", "ABC.DAT", "ABCD"};
        QTest::newRow("the last character counts") << "sub.dir"
                                                   << "SALES" << true << QStringList {"SALES"};
        QTest::newRow("a shorter name is no match") << "sub.dir"
                                                    << "SALESX" << true << QStringList {};
        // The star in the file name is an ordinary character. A matcher that compared equal
        // characters before looking for wildcards would pair the two stars, leave the final 1 over
        // and miss RECV001.0*1.
        QTest::newRow("a star in the name is matched by the pattern's star")
            << "sub.dir/SALE"
            << "*.0*" << false << QStringList {"RECV001.0*1", "RECV001.001"};
        QTest::newRow("stars of the pattern against stars of the name")
            << "sub.dir/SALE"
            << "A*" << false << QStringList {"A**", "A*B"};
        QTest::newRow("a star of the pattern after a star of the name")
            << "sub.dir/SALE"
            << "A**B" << false << QStringList {"A*B"};
    }
    // An empty folder column means the fixture folder itself. The lists are compared in order, so
    // the sorting of listDir is tested as well.
    void wildcards()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(bool, withDirs);
        QFETCH(QStringList, names);
        QStringList got;
        for (const plat::DirEntry &e :
             plat::listDir(QDir(m_dir.path()).filePath(folder), pattern, withDirs))
            got << e.name;
        QCOMPARE(got, names);
    }

    void attributes()
    {
        const auto entries = plat::listDir(m_dir.path(), "SALES", true);
        // Ends the test here if nothing was found, before the entry is indexed.
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries[0].isDir);
        QVERIFY(!entries[0].readOnly);
        QVERIFY(plat::listDir(m_dir.path(), ".hidden.dat")[0].hidden);
        // Only the top level counts: SALE and twins lie deeper and are not reported.
        QCOMPARE(plat::dirFolders(m_dir.path(), "*"), (QStringList {"SALES", "sub.dir"}));
        QVERIFY(plat::fileExistsNoCase(m_dir.path(), "a.dat"));
        QCOMPARE(plat::findNoCase(m_dir.path(), "c.msg"), QString("c.Msg"));
        QVERIFY(!plat::fileExistsNoCase(m_dir.path(), "SALES")); // a folder is no file
    }

    // The exact name first, then another case; only regular files and
    // folders; the name asked for when nothing matches.
    void resolveNoCase_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("exact") << "A.DAT"
                               << "A.DAT";
        QTest::newRow("other case") << "a.dat"
                                    << "A.DAT";
        QTest::newRow("folder") << "sales"
                                << "SALES";
        // With no match the name comes back in the case it was asked for.
        QTest::newRow("absent") << "New.Dat"
                                << "New.Dat";
        QTest::newRow("pipe passed over") << "pipe.voi"
                                          << "pipe.voi";
        QTest::newRow("pipe under its own name") << "PIPE.VOI"
                                                 << "PIPE.VOI";
        // Neither file has the exact name. T (0x54) sorts before t (0x74), so Twin.Dat is taken.
        QTest::newRow("case variants: the first in sorted order") << "SALES/twins/TWIN.DAT"
                                                                  << "SALES/twins/Twin.Dat";
        QTest::newRow("case variants: the exact one first") << "SALES/twins/twin.dat"
                                                            << "SALES/twins/twin.dat";
        // CASE.VOI sorts first but is a pipe, so the search has to go on to case.voi instead of
        // giving up.
        QTest::newRow("case variants: a pipe passed over") << "SALES/twins/Case.Voi"
                                                           << "SALES/twins/case.voi";
    }
    void resolveNoCase()
    {
        QFETCH(QString, asked);
        QFETCH(QString, resolved);
        // Runs once per row, and mkfifo fails on a name that exists, so only the first row makes
        // the pipe.
        if (!QFileInfo::exists(m_dir.filePath("PIPE.VOI")))
            QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("PIPE.VOI")).constData(), 0600), 0);
        QCOMPARE(plat::resolveNoCase(m_dir.filePath(asked)), m_dir.filePath(resolved));
    }

    // Pipes, devices and dangling links are never listed or found.
    void onlyRegularFilesAndFolders()
    {
        QTemporaryDir dir;
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("ML.CFG")).constData(), 0600), 0);
        // The links have regular names, so they can only be left out by looking at what they lead
        // to: a device, nothing, or a pipe.
        QVERIFY(QFile::link("/dev/null", dir.filePath("COM.DAT")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("X.DAT")));
        QVERIFY(QFile::link(dir.filePath("ML.CFG"), dir.filePath("LINK.CFG")));
        // Nor what a write has not put in place yet.
        QFile(plat::temporaryNameFor(dir.filePath("FAX.001"))).open(QIODevice::WriteOnly);
        QVERIFY(QDir().mkdir(plat::temporaryNameFor(dir.filePath("SALES"))));
        // The widest question possible, every name with folders included, so nothing in this
        // folder can slip through unseen.
        QVERIFY(plat::listDir(dir.path(), "*", true).isEmpty());
        QVERIFY(plat::dirFiles(dir.path(), "FAX.0*").isEmpty());
        QCOMPARE(plat::findNoCase(dir.path(), "ml.cfg"), QString());
        QCOMPARE(plat::findNoCase(dir.path(), "ML.CFG"), QString());
        QCOMPARE(plat::findNoCase(dir.path(), "com.dat"), QString());
        QVERIFY(!plat::fileExistsNoCase(dir.path(), "link.cfg"));
    }

    void missingFolderYieldsNothing()
    {
        QVERIFY(plat::listDir(m_dir.filePath("nope"), "*").isEmpty());
        // For QDir an empty path means the current folder, which must not be listed here.
        QVERIFY(plat::listDir(QString(), "*").isEmpty());
    }

    void join()
    {
        QCOMPARE(plat::joinPath("/a/b", "C.DAT"), QString("/a/b/C.DAT"));
        // The root already ends in a slash, and no second one may be added.
        QCOMPARE(plat::joinPath("/", "C.DAT"), QString("/C.DAT"));
    }

    void winExecResults()
    {
        // The two codes depend on the folder: here it exists and only the file is missing, in the
        // next line the folder is missing too.
        QCOMPARE(plat::winExec(m_dir.filePath("missing.exe")), int(plat::ExecFileNotFound));
        QCOMPARE(plat::winExec(m_dir.filePath("nodir/missing.exe")), int(plat::ExecPathNotFound));
        // A file that may not be run.
        QCOMPARE(plat::winExec(m_dir.filePath("A.DAT")), int(plat::ExecAccessDenied));
        // A real program starts; arguments are passed as they are, no shell.
        QFile script(m_dir.filePath("echo.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/out.txt\"\n");
        // Closing writes out the buffered text. Linux can also refuse to run a file that is still
        // open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        // A shell would split this argument at the blank and the semicolon and try to run x. The
        // script writes its first argument without a line end, so out.txt shows exactly what
        // arrived.
        const plat::StartResult r = plat::startProgram(script.fileName(), {"a b; $(x)"});
        QVERIFY(r.code > 31);
        QVERIFY(r.pid > 0);
        QTRY_VERIFY(QFile::exists(m_dir.filePath("out.txt")));
        const auto written = [this] {
            QFile out(m_dir.filePath("out.txt"));
            return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        };
        // The redirection creates out.txt before printf fills it, so the file may exist and still
        // be empty; the content is polled separately.
        QTRY_COMPARE(written(), QByteArray("a b; $(x)"));
        // The script can still be running for a moment after its output is complete.
        QTRY_VERIFY(!plat::processAlive(r.pid));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
