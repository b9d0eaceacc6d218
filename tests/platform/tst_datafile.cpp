/*
 * Exercises the reading and writing of data files: parsing fields and lines, replacing a file
 * whole or not at all, create-only writes, and clearing up temporaries. Most write tests follow
 * one pattern: lay down a file with plain Qt calls, disturb a write through a fault hook, a full
 * disk, a size limit or a racing thread, then compare the contents and the folder's entries. Fault
 * hooks, the temporary mode and the process limits are global, so each test that changes one puts
 * it back. The kill test starts this same program again as a child, which main sends into an
 * endless write loop instead of the tests.
 */
#include "platform/datafile.h"
#include "platform/filecopy.h"
#include "tests/common/fullfolder.h"
#include "tests/common/writefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unreadable file gives the text <missing>, so a comparison can tell it from a file that exists
// and is empty.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// One MiB of a single letter between two markers, 1048584 bytes in all. It is long enough for a
// kill to land in the middle, and a cut or mixed file equals neither of the two payloads.
QByteArray payload(char c)
{
    QByteArray p(1 << 20, c);
    p.prepend("HEAD");
    p.append("TAIL");
    return p;
}
// Writes straight through QFile and not through the code under test. A failed check in here
// returns from this helper only, not from the test that called it.
void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
// Gives the permission bits without the file type, or -1 when the file cannot be examined, which
// no real mode can equal.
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
        // Inside quotes commas and leading blanks belong to the field; the row below shows that
        // they are dropped around an unquoted one.
        QTest::newRow("quoted keeps commas and blanks")
            << QByteArray("0,\"  ,123\",x\r\n") << QStringList {"0", "  ,123", "x"};
        QTest::newRow("blanks around unquoted dropped")
            << QByteArray("  a  , b \r\n") << QStringList {"a", "b"};
        QTest::newRow("empty fields") << QByteArray("1,,3\r\n") << QStringList {"1", "", "3"};
        // A comma just before a line end opens one more, empty field, so three lines give six
        // fields. A line end without a comma before it only separates.
        QTest::newRow("comma ending its line")
            << QByteArray("1,\r\n2, \n3,\r\n") << QStringList {"1", "", "2", "", "3", ""};
        // After the closing quote everything up to the next comma is skipped, so cd vanishes and e
        // is still the second field.
        QTest::newRow("junk after closing quote dropped")
            << QByteArray("\"ab\"cd,e\r\n") << QStringList {"ab", "e"};
        QTest::newRow("unterminated quote runs to the end")
            << QByteArray("\"abc") << QStringList {"abc"};
        QTest::newRow("no final line end") << QByteArray("x,y") << QStringList {"x", "y"};
        QTest::newRow("empty") << QByteArray() << QStringList {};
        QTest::newRow("Latin-1 bytes")
            << QByteArray("caf\xe9,\"\xc0 la\"\r\n") << QStringList {"caf\u00e9", "\u00c0 la"};
        // Bytes 80, 9f and 8a map to characters far outside Latin-1. Byte 81 has no character in
        // Windows-1252 and comes through as U+0081, which is what lets singleByteSet write it
        // back.
        QTest::newRow("Windows-1252 bytes") << QByteArray("\x80\x9f,\"\x8a\x81\"\r\n")
                                            << QStringList {"\u20ac\u0178", "\u0160\u0081"};
        QTest::newRow("ending in Ctrl-Z") << QByteArray("1,2\r\n\x1a") << QStringList {"1", "2"};
        // Reading stops at the 1a byte, so the 2 on the line after it is not data.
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
        // The reader signals the end through its return value, and an empty field is still a
        // field: testing the text for emptiness would stop too early at 1,,3.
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
        // The flag is still true from the first field, so this call has to clear it and not merely
        // leave it alone.
        QVERIFY(r.next(f, &q));
        QVERIFY(!q);
    }

    void lines()
    {
        // CR LF, a lone LF and a lone CR each end a line.
        QCOMPARE(plat::splitLines("a\r\nb\nc\rd"), (QStringList {"a", "b", "c", "d"}));
        // A final line end does not open another line: two line ends give a and one empty line,
        // not two.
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
        // The second text is shorter than the first, so writing over the old bytes in place would
        // leave a tail of them behind.
        QVERIFY(plat::writeLines(p, {"3"}));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, QByteArray("3\r\n"));
        // Nothing is left beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"X.DAT"});
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        // The missing sub folder is not created on the way; the caller gets false and nothing
        // appears on disk.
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
        QTest::addColumn<bool>("unnamed");
        for (bool unnamed : {true, false}) {
            // Pairs each write step with both kinds of temporary, because the two reach the final
            // name along different paths. The suffix keeps the row names distinct.
            for (const auto &[name, step] : writeSteps())
                QTest::newRow(name + (unnamed ? ", unnamed" : ", named")) << step << unnamed;
        }
    }
    void failedStepKeepsOldFile()
    {
        QFETCH(plat::WriteStep, step);
        QFETCH(bool, unnamed);
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        // A failed check returns from the test at once; the guard restores the global mode even
        // then, so later tests do not inherit it.
        const auto restore = qScopeGuard([&] { plat::setUnnamedTemporaries(previous); });
        QTemporaryDir dir;
        const QString p = dir.filePath("COM.DAT");
        const QByteArray old(100000, 'x'); // beyond one buffer
        put(p, old);
        {
            WriteFault fault(step);
            // Cleared first, so an ENOSPC left over from an earlier call cannot pass for this
            // write's error. It also shows that clearing up after the failure does not overwrite
            // the code.
            errno = 0;
            QVERIFY(!plat::writeFileAtomically(p, QByteArray(200000, 'y')));
            QCOMPARE(errno, ENOSPC); // the failing step's own
            QVERIFY(!plat::writeLines(dir.filePath("NEW.DAT"), {"a"}));
            // Both writes must have met the fault: the replacement of COM.DAT and the creation of
            // NEW.DAT, which the folder listing then shows was never made.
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
        // Tried with a large text and a tiny one, since a small write can fail at another point
        // than one that needs many blocks.
        QVERIFY(!plat::writeFileAtomically(p, QByteArray(5000, 'n')));
        QVERIFY(!plat::writeFileAtomically(p, "tiny"));
        QCOMPARE(contents(p), old);
        // Only the filler and the old file remain, so neither failed write left a temporary using
        // up space on the full disk.
        QCOMPARE(folderEntries(full.path()), (QStringList {".filler", "CONFIG.VOI"}));
        full.release();
        QVERIFY(plat::writeFileAtomically(p, "tiny"));
        QCOMPARE(contents(p), QByteArray("tiny"));
    }

    // A write cut short by the file size limit: the kernel takes part of a
    // write, then refuses the rest. The old file stays whole.
    void shortWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("CID.GCD");
        put(p, "old");
        struct rlimit was
        {
        };
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with EFBIG instead.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        // Only the soft limit is lowered. An ordinary process may raise it again up to the hard
        // limit, which is how the old value can be restored below. Of the 5000 bytes the first
        // 1000 fit.
        small.rlim_cur = 1000;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        errno = 0;
        const bool written = plat::writeFileAtomically(p, QByteArray(5000, 'n'));
        // Kept at once, because the calls that restore the limit and the signal handler may change
        // errno.
        const int error = errno;
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, handler);
        // Checked only after the limit and the handler are back: a failure returns here, and later
        // tests in this process would otherwise run under the 1000-byte limit.
        QVERIFY(!written);
        QCOMPARE(error, EFBIG);
        QCOMPARE(contents(p), QByteArray("old"));
        QCOMPARE(folderEntries(dir.path()), QStringList {"CID.GCD"});
    }

    // A link in place of a data file: the file it names is the one
    // replaced, and the link stays; a link that leads nowhere is replaced by
    // the file.
    void linkInPlaceOfADataFile()
    {
        QTemporaryDir dir;
        put(dir.filePath("REAL.DAT"), "old");
        QVERIFY(QFile::link(dir.filePath("REAL.DAT"), dir.filePath("COM.DAT")));
        // GONE.DAT is never created, so this link leads nowhere.
        QVERIFY(QFile::link(dir.filePath("GONE.DAT"), dir.filePath("ML.CFG")));
        QVERIFY(plat::writeFileAtomically(dir.filePath("COM.DAT"), "new"));
        QVERIFY(QFileInfo(dir.filePath("COM.DAT")).isSymLink());
        QCOMPARE(contents(dir.filePath("REAL.DAT")), QByteArray("new"));
        QVERIFY(plat::writeFileAtomically(dir.filePath("ML.CFG"), "[CALLORA]\r\n"));
        QVERIFY(!QFileInfo(dir.filePath("ML.CFG")).isSymLink());
        QCOMPARE(contents(dir.filePath("ML.CFG")), QByteArray("[CALLORA]\r\n"));
        // Three entries: writing through the dangling link made ML.CFG a regular file and did not
        // bring GONE.DAT into being.
        QCOMPARE(folderEntries(dir.path()), (QStringList {"COM.DAT", "ML.CFG", "REAL.DAT"}));
    }

    // Create-only against a file another writer makes while this one
    // writes: that file is never replaced, and nothing is left beside it.
    void createOnlyAgainstAFileMadeMeanwhile_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed") << true;
        QTest::newRow("named") << false;
    }
    void createOnlyAgainstAFileMadeMeanwhile()
    {
        QFETCH(bool, unnamed);
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        const auto restore = qScopeGuard([&] { plat::setUnnamedTemporaries(previous); });
        QTemporaryDir dir;
        const QString p = dir.filePath("VOICEMSG.005");
        // The hook is called at the steps of the write and injects no failure, since it returns
        // false throughout. It uses the rename step, when the new text is complete but not yet in
        // place, to play the other writer. A check for the file at the start of the write would
        // miss this one.
        const plat::WriteFaultHook was
            = plat::setWriteFaultHook([&](plat::WriteStep step, const QString &) {
                  if (step == plat::WriteStep::Rename)
                      put(p, "the other writer's");
                  return false;
              });
        plat::WriteOptions o;
        o.createOnly = true;
        errno = 0;
        const bool written = plat::writeFileAtomically(p, "mine", o);
        const int error = errno;
        plat::setWriteFaultHook(was);
        QVERIFY(!written);
        // The error is the same as when the file was there from the start, so a caller can handle
        // both cases alike, for instance by trying the next number.
        QCOMPARE(error, EEXIST);
        QCOMPARE(contents(p), QByteArray("the other writer's"));
        QCOMPARE(folderEntries(dir.path()), QStringList {"VOICEMSG.005"});
    }

    void faultOnlyForItsFile()
    {
        QTemporaryDir dir;
        // The name is given in lower case and still hits ML.CFG, while COM.DAT passes through the
        // same step untouched.
        WriteFault fault(plat::WriteStep::Rename, "ml.cfg");
        QVERIFY(plat::writeLines(dir.filePath("COM.DAT"), {"1"}));
        QVERIFY(!plat::writeLines(dir.filePath("ML.CFG"), {"1"}));
        QCOMPARE(fault.failed(), 1);
    }

    void replacingKeepsPermissions_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed") << true;
        QTest::newRow("named") << false;
    }
    void replacingKeepsPermissions()
    {
        QFETCH(bool, unnamed);
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        const auto restore = qScopeGuard([&] { plat::setUnnamedTemporaries(previous); });
        QTemporaryDir dir;
        const QString p = dir.filePath("PROFILE.DAT");
        put(p, "old");
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(plat::writeFileAtomically(p, "new"));
        // Replacing puts a new file under the old name, so the mode has to be carried over;
        // otherwise the private file would take on the default for new files.
        QCOMPARE(modeOf(p), 0600);
        plat::WriteOptions o;
        // A file that does not exist yet has no mode to inherit, so the caller states it.
        o.permissions = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(plat::writeFileAtomically(dir.filePath("NEW.DAT"), "n", o));
        QCOMPARE(modeOf(dir.filePath("NEW.DAT")), 0600);
        // Group and others as they were, too.
        QVERIFY(QFile::setPermissions(p,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ReadOther));
        QVERIFY(plat::writeFileAtomically(p, "newer"));
        // A usual umask of 022 would take the group's write bit from a new file and give 0644, so
        // 0664 shows that the mode is set explicitly.
        QCOMPARE(modeOf(p), 0664);
        QCOMPARE(contents(p), QByteArray("newer"));
    }

    void createOnlyNeverReplaces()
    {
        QTemporaryDir dir;
        plat::WriteOptions o;
        o.createOnly = true;
        QVERIFY(plat::writeFileAtomically(dir.filePath("A.CFG"), "first", o));
        errno = 0;
        QVERIFY(!plat::writeFileAtomically(dir.filePath("A.CFG"), "second", o));
        QCOMPARE(errno, EEXIST);
        // Another case of the name is the same file.
        QVERIFY(!plat::writeFileAtomically(dir.filePath("a.cfg"), "second", o));
        QCOMPARE(contents(dir.filePath("A.CFG")), QByteArray("first"));
        QCOMPARE(folderEntries(dir.path()), QStringList {"A.CFG"});
    }

    void otherCaseIsTheSameFile()
    {
        QTemporaryDir dir;
        put(dir.filePath("ml.cfg"), "old");
        // The write looks for an existing file under any case and keeps the spelling found on
        // disk. Without that, a case-sensitive file system would end up with two files here.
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
        // Filled beforehand, to show that a failed read empties the buffer and does not leave the
        // caller with old data.
        QByteArray data("stale");
        QCOMPARE(plat::readDataFile(dir.filePath("NONE.VOI"), data), plat::ReadStatus::Missing);
        QVERIFY(data.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir("FOLDER.VOI"));
        QCOMPARE(plat::readDataFile(dir.filePath("FOLDER.VOI"), data),
                 plat::ReadStatus::Unreadable);
        // Nor is a folder ever replaced.
        errno = 0;
        QVERIFY(!plat::writeFileAtomically(dir.filePath("FOLDER.VOI"), "x"));
        QCOMPARE(errno, EISDIR);
        // Opening a pipe for reading normally blocks until someone opens the other end. Nobody
        // does here, so the timer below would show a reader that waits.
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
        // The limit is inclusive: 1000 bytes pass at 1000 and are refused at 999, with no
        // shortened text handed back as if it were whole.
        QCOMPARE(plat::readDataFile(dir.filePath("BIG.DAT"), data, 999),
                 plat::ReadStatus::Unreadable);
        QCOMPARE(plat::readDataFile(dir.filePath("BIG.DAT"), data, 1000), plat::ReadStatus::Ok);
        QCOMPARE(data.size(), 1000);
        // In contrast to the limit above, this call takes a longer file and returns just its first
        // 10 bytes.
        QCOMPARE(plat::readFileStart(dir.filePath("BIG.DAT"), data, 10), plat::ReadStatus::Ok);
        QCOMPARE(data, QByteArray(10, 'b'));
        put(dir.filePath("EMPTY.DAT"), QByteArray());
        // An empty file reads as Ok and a missing one as Missing, although both leave the buffer
        // empty; callers have to look at the status.
        QCOMPARE(plat::readDataFile(dir.filePath("EMPTY.DAT"), data), plat::ReadStatus::Ok);
        QVERIFY(data.isEmpty());
    }

    // The one form our writers give what they fill: the check part makes it
    // one that a person's own names do not hit.
    void temporaryForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        const QString made = QFileInfo(plat::temporaryNameFor("/x/ML.CFG")).fileName();
        QTest::newRow("made by a writer") << made << true;
        QTest::newRow("made for a bare name") << plat::temporaryNameFor("COM.DAT") << true;
        QString wrongCheck = made;
        // Swaps one character for a or b, whichever it is not, so the name always changes while
        // keeping its length and shape. Only the comparison of the check part can reject it.
        wrongCheck[14] = wrongCheck[14] == u'a' ? u'b' : u'a';
        QTest::newRow("check not matching") << wrongCheck << false;
        QTest::newRow("in upper case") << made.toUpper() << false;
        QTest::newRow("without its ending") << made.chopped(4) << false;
        QTest::newRow("with more after it") << made + "x" << false;
        QTest::newRow("without its leading dot") << made.mid(1) << false;
        QTest::newRow("a user's tilde name") << "NOTES.~abc123" << false;
        QTest::newRow("a user's hidden tilde name") << ".hidden.~abc123" << false;
        QTest::newRow("an older build's copy") << ".copy-1a2b3c4d.tmp" << false;
        QTest::newRow("an older build's data file") << "COM.DAT.UetXjx" << false;
        QTest::newRow("a user's backup") << "PROFILE.DAT.Backup" << false;
    }
    void temporaryForms()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(plat::isTemporaryName(name), ours);
    }

    void temporaryNameLiesBesideItsTarget()
    {
        // The temporary lies in its target's own folder, and so on the same file system, where a
        // rename can put it in place in one step.
        const QString t = plat::temporaryNameFor("/some/folder/COM.DAT");
        QCOMPARE(QFileInfo(t).path(), QString("/some/folder"));
        QVERIFY(plat::isTemporaryName(QFileInfo(t).fileName()));
        // Two names for one target differ, so two writers of the same file do not share a
        // temporary.
        QVERIFY(t != plat::temporaryNameFor("/some/folder/COM.DAT"));
    }

    // What a crash left beside the data files goes; what a running write
    // holds, a person's own files of any name, and what is no regular file
    // or staging folder of ours stay, and no link is followed.
    void staleTemporaries()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const auto at = [&](const QString &n) { return dir.filePath(n); };
        // Each call makes a fresh name of the writers' form, so that the entries below can be told
        // apart only by what they are and whether they are locked.
        const auto ours = [&] { return QFileInfo(plat::temporaryNameFor(at("X"))).fileName(); };
        const QStringList users {"COM.DAT",        "COM.DAT.UetXjx",   "COM.DAT.backup",
                                 "NOTES.~abc123",  ".hidden.~abc123",  "PROFILE.DAT.Backup",
                                 ".copy-1a2b.tmp", "CONFIG.VOI.Orig01"};
        for (const QString &n : users)
            put(at(n), n.toLatin1());
        QVERIFY(QDir(dir.path()).mkdir("PHOTOS.~2024ab"));
        put(at("PHOTOS.~2024ab/IMG1.JPG"), "photo");
        const QString crashed = ours();
        put(at(crashed), "crash");
        // An unfinished staging folder with a file and a subfolder in it, so the clean-up has to
        // remove a whole tree.
        const QString staging = ours();
        QVERIFY(QDir(dir.path()).mkpath(staging + "/_MSGTXT"));
        put(at(staging + "/PROFILE.DAT"), "half");
        const QString held = ours();
        put(at(held), "running");
        // Of our form, but no file of ours: a link (to a file outside, to a
        // folder outside) and a pipe.
        put(outside.filePath("DATA.DAT"), "outside");
        QVERIFY(QDir(outside.path()).mkdir("sub"));
        put(outside.filePath("sub/keep"), "deep");
        const QString fileLink = ours();
        const QString folderLink = ours();
        const QString pipe = ours();
        QVERIFY(QFile::link(outside.filePath("DATA.DAT"), at(fileLink)));
        QVERIFY(QFile::link(outside.filePath("sub"), at(folderLink)));
        QCOMPARE(::mkfifo(QFile::encodeName(at(pipe)).constData(), 0600), 0);
        // A running writer is recognised by the lock on its temporary. The lock belongs to this
        // open file, so it holds off the clean-up even though both run in one process, and a
        // read-only descriptor is enough to take it.
        const int fd = ::open(QFile::encodeName(at(held)).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        // Two are removed: the crashed file and the staging folder, which counts once whatever it
        // contains.
        QCOMPARE(plat::removeStaleTemporaries(dir.path()), 2);
        ::close(fd);
        QStringList kept = users;
        kept << "PHOTOS.~2024ab" << held << fileLink << folderLink << pipe;
        kept.sort();
        QCOMPARE(folderEntries(dir.path()), kept);
        for (const QString &n : users)
            QCOMPARE(contents(at(n)), n.toLatin1());
        QCOMPARE(contents(at("PHOTOS.~2024ab/IMG1.JPG")), QByteArray("photo"));
        // Had a link been followed, the file or the folder's contents outside would be gone
        // although the link itself was kept.
        QCOMPARE(contents(outside.filePath("DATA.DAT")), QByteArray("outside"));
        QCOMPARE(contents(outside.filePath("sub/keep")), QByteArray("deep"));
        // Released, the held one goes too.
        QCOMPARE(plat::removeStaleTemporaries(dir.path()), 1);
    }

    // A clean-up (a start-up, a folder listed) that runs beside thousands of
    // writes and made folders takes none of theirs.
    void cleanUpRacingWrites_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed files") << true;
        QTest::newRow("named temporaries") << false;
    }
    // Writers share out 20000 writes and 2000 new folders while as many cleaners sweep the same
    // folder without pause. A cleaner that took a temporary in use would make that write or commit
    // fail, so the test counts failures and then checks what is on disk.
    void cleanUpRacingWrites()
    {
        QFETCH(bool, unnamed);
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        const auto restore = qScopeGuard([&] { plat::setUnnamedTemporaries(previous); });
        // In memory, where a write takes no time for the disk, the clean-up
        // meets the writes at every step of theirs.
        QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/tst_datafile-XXXXXX"
                                                    : QDir::tempPath() + "/tst_datafile-XXXXXX");
        constexpr int kWrites = 20000;
        constexpr int kFolders = 2000;
        // More threads than cores: a writer is also stopped between any two
        // of its steps while a clean-up runs.
        const int threads = qMax(4, QThread::idealThreadCount() * 2);
        std::atomic<bool> done {false};
        std::atomic<int> cleanUps {0};
        std::atomic<int> next {0};
        std::atomic<int> failedWrites {0};
        std::atomic<int> failedFolders {0};
        std::vector<std::thread> cleaners;
        for (int t = 0; t < threads; ++t)
            cleaners.emplace_back([&] {
                // The flag is set only after all writers have been joined, so the sweeping goes on
                // until the last write is done.
                while (!done) {
                    plat::removeStaleTemporaries(dir.path());
                    ++cleanUps;
                }
            });
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&] {
                // The shared counter hands each number to exactly one writer, whichever thread is
                // quickest.
                for (int i = next++; i < kWrites; i = next++) {
                    // Only seven names for all the writes, so several threads keep replacing the
                    // same file at once.
                    const QString name = QString("F%1.DAT").arg(i % 7);
                    if (!plat::writeFileAtomically(dir.filePath(name), "data"))
                        ++failedWrites;
                    // 20000 / 2000 is 10, so every tenth number also makes a folder: 0, 10, 20 and
                    // so on up to 19990.
                    if (i % (kWrites / kFolders) != 0)
                        continue;
                    // Named after the number and so unique, because commit refuses a folder that
                    // already exists.
                    plat::StagingFolder s(dir.filePath(QString("MBX%1").arg(i)),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    // The QFile is a temporary object, closed again by the end of this condition.
                    // Failures are only counted here and are checked on the test's own thread
                    // after the joins.
                    if (!s.made() || !QFile(s.path() + "/PROFILE.DAT").open(QIODevice::WriteOnly)
                        || !s.commit())
                        ++failedFolders;
                }
            });
        for (std::thread &w : writers)
            w.join();
        done = true;
        for (std::thread &c : cleaners)
            c.join();
        // Without at least one sweep the run would prove nothing about the race.
        QVERIFY(cleanUps > 0);
        QCOMPARE(failedWrites.load(), 0);
        QCOMPARE(failedFolders.load(), 0);
        QCOMPARE(contents(dir.filePath("F3.DAT")), QByteArray("data"));
        // Seven data files and 2000 folders, 2007 entries: none lost and nothing extra.
        QCOMPARE(folderEntries(dir.path()).size(), 7 + kFolders);
        for (const QString &n : folderEntries(dir.path()))
            QVERIFY2(!plat::isTemporaryName(n), qPrintable(n));
    }

    // A writer killed at any moment leaves the old file or the new one
    // whole, and nothing after the clean-up; unnamed, not even before it.
    void killedWriterLeavesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unnamed");
        for (const char *kind : {"write", "copy"}) {
            QTest::newRow(qPrintable(QString("%1, unnamed").arg(kind))) << kind << true;
            QTest::newRow(qPrintable(QString("%1, named").arg(kind))) << kind << false;
        }
    }
    // Starts a child that rewrites TARGET.DAT endlessly, kills it after a pause that differs
    // between rounds, and looks at what is left, 150 times in the same folder. The pause is k *
    // 137 % 4000 microseconds: 0 for the first round, 137 for the second, 110 for round 30.
    void killedWriterLeavesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        constexpr int kKills = 150;
        const QByteArray a = payload('a'), b = payload('b');
        put(dir.filePath("A.BIN"), a);
        put(dir.filePath("B.BIN"), b);
        int leftBehind = 0;
        int killedAfterWrites = 0;
        for (int k = 0; k < kKills; ++k) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {"--write-loop", kind, unnamed ? "unnamed" : "named", dir.path()});
            QVERIFY(child.waitForStarted());
            // Killed after one whole write and a few more, at a moment the
            // round's number varies within a write.
            QVERIFY(child.waitForReadyRead(20000));
            const QByteArray rounds = child.readAll();
            ::usleep(useconds_t((k * 137) % 4000));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(20000));
            // Makes sure that the signal ended the child; a write that failed would have made it
            // exit by itself with a code.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            killedAfterWrites += rounds.count('\n');
            const QByteArray now = contents(dir.filePath("TARGET.DAT"));
            QVERIFY2(now == a || now == b,
                     qPrintable(QString("kill %1: %2 bytes").arg(k).arg(now.size())));
            // Three entries are expected, the two payload files and the target, so a fourth is a
            // temporary the killed child left. It is counted before the clean-up takes it away.
            if (folderEntries(dir.path()).size() > 3)
                ++leftBehind;
            plat::removeStaleTemporaries(dir.path());
            QCOMPARE(folderEntries(dir.path()), (QStringList {"A.BIN", "B.BIN", "TARGET.DAT"}));
        }
        qInfo("%s: %d kills, %d left a temporary for the clean-up", qPrintable(kind), kKills,
              leftBehind);
        // An unnamed temporary vanishes with its process, so few kills may leave anything: at most
        // 15 of the 150.
        if (unnamed)
            QVERIFY(leftBehind <= kKills / 10); // only a kill between naming and renaming
    }

    void stagingFolderWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("SALES");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        {
            // Leaving this block without commit destroys the object, which must take the folder
            // and the file in it away again.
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
        // The mode given to the constructor is the one the finished folder has: all rights for the
        // owner, none for others.
        QCOMPARE(modeOf(target), 0700);
        // An existing folder, even an empty one, is never taken over.
        QVERIFY(QDir(dir.path()).mkdir("EMPTY"));
        {
            plat::StagingFolder s(dir.filePath("EMPTY"), owner);
            put(s.path() + "/PROFILE.DAT", "p");
            // A plain rename may replace an empty folder, so commit has to refuse this case
            // itself. The staging folder is gone after the block and EMPTY is still empty.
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
        // All 224 bytes from 20 to ff. The line ends and the Ctrl-Z byte lie below that range, so
        // splitLines gives a single line.
        for (int b = 0x20; b < 0x100; ++b)
            all += char(b);
        const QStringList read = plat::splitLines(all);
        QVERIFY(plat::writeLines(p, read));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, all + "\r\n");
        // The second line holds a character the set lacks. The write is refused as a whole, and
        // the first line does not reach the file either.
        QVERIFY(!plat::writeLines(p, {"a", "b\u65e5"}));
        // Refused because byte 80 stands for the euro sign, U+20AC: written as that byte, U+0080
        // would come back as another character.
        QVERIFY(!plat::writeLines(p, {"\u0080"}));
        QVERIFY(plat::readFile(p, data));
        QCOMPARE(data, all + "\r\n");
    }
};

// The child of the kill tests: replaces TARGET.DAT in the folder again and
// again, by a write or a copy, with the two payloads in turn; a line after
// each whole one.
static int writeLoop(const QStringList &args)
{
    // The arguments are the kind, the temporary mode and the folder, in the order the kill test
    // passes them after the switch.
    plat::setUnnamedTemporaries(args.at(1) == "unnamed");
    const QString folder = args.at(2);
    const QString target = folder + "/TARGET.DAT";
    // Both payloads are read before the loop, so a kill during a write round falls within the
    // writing and not within loading its source.
    QByteArray data[2];
    for (int i = 0; i < 2; ++i) {
        QFile f(folder + (i ? "/B.BIN" : "/A.BIN"));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        data[i] = f.readAll();
    }
    // There is no way out but a failed write, which exits with 3; otherwise the loop runs until
    // the parent kills it. Even rounds write A.BIN's bytes and odd ones B.BIN's.
    for (int round = 0;; ++round) {
        const bool ok = args.at(0) == "copy"
            ? plat::copyFile(folder + (round % 2 ? "/B.BIN" : "/A.BIN"), target, true).ok
            : plat::writeFileAtomically(target, data[round % 2]);
        if (!ok)
            return 3;
        std::printf("%d\n", round);
        // Output to a pipe is buffered in blocks, so without the flush the parent would wait for
        // the first line until the buffer filled.
        std::fflush(stdout);
    }
}

// Written out in place of Qt Test's own main macro, so that the program can also serve as the
// child of the kill test.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Four arguments: the switch, the kind, the mode and the folder. Anything else goes on to Qt
    // Test as an ordinary test run.
    if (args.size() == 4 && args.at(0) == "--write-loop")
        return writeLoop(args.mid(1));
    TestDataFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafile.moc"
