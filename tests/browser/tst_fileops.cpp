// The file operations as plain routines: copying byte for byte, the
// overwrite question, a copy onto itself, copies that fail part-way (an
// injected write failure and a really full folder), moves, attributes, the
// rename checks and the drive figures.
#include "boxes.h"
#include "browser/fileops.h"
#include "platform/filecopy.h"
#include "writefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes follow from the seed and the size alone, so a failing row can be run again with the
// same picture and one test can tell its data from another's.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    // Leaving the buffer unset costs nothing here, since the loop below writes each byte; a size
    // of 0 gives an empty array and no pass through the loop.
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char(g.generate() & 0xFF);
    return b;
}

// Creates the file or empties an old one first, so no tail of longer contents stays behind.
// Returns false when the file cannot be opened, for instance because its folder is missing, or
// when fewer bytes were taken than given.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as "<missing>" and not as an empty array; otherwise a lost
// target would pass for a correct copy in the row that copies 0 bytes.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden brings in names with a leading dot and System brings in broken links, so a forgotten
// temporary or a dangling link shows up in the comparison. The list is sorted by name, which lets
// tests compare it with a literal list.
QStringList everything(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives the permission bits with the set-id and sticky bits, without the file type. It follows
// links, and a file that cannot be read with stat gives 0, which none of the modes expected here
// equals.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row its _data slot adds, with init() and
// cleanup() around every single row. No row therefore sees files, boxes or copy faults left by the
// row before.
class tst_FileOps : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    // The source and target folders lie two levels down in a folder of the
    // test's own, so that a name reaching out of them ("../a.bmp") still
    // lands inside it, whatever the code under test does.
    QTemporaryDir *m_root = nullptr;
    // Held by pointer because both folders are made anew for each row; src(), dst() and work() may
    // be used only between init() and cleanup().
    QTemporaryDir *m_src = nullptr;
    QTemporaryDir *m_dst = nullptr;
    QString work() const { return m_root->filePath("work"); }

    // Full paths for setting up and checking. The code under test is mostly given the bare name
    // instead, which it has to find through the folder argument or the current folder.
    QString src(const QString &n) const { return m_src->filePath(n); }
    QString dst(const QString &n) const { return m_dst->filePath(n); }

private slots:
    // One recorder serves the whole run; init() empties it for each row, so the box counts in the
    // tests start from 0.
    void initTestCase() { m_boxes = new BoxRecorder; }
    void cleanupTestCase() { delete m_boxes; }
    // The order matters: QTemporaryDir makes its own folder but not the ones above it, so "work"
    // has to exist before the source and target folders can be made in it.
    void init()
    {
        m_boxes->clear();
        m_root = new QTemporaryDir;
        QVERIFY(QDir().mkpath(work()));
        m_src = new QTemporaryDir(work() + "/src-XXXXXX");
        m_dst = new QTemporaryDir(work() + "/dst-XXXXXX");
        QVERIFY(m_src->isValid() && m_dst->isValid());
        // Tests that pass a bare name with no folder, such as those for ConfirmOverwrite,
        // readAttributes and RenameListedFile, rely on the source folder being the current one.
        QDir::setCurrent(m_src->path());
    }
    // Runs after a failed row too. The copy faults are lambdas that hold references to locals of
    // the test that has just returned, so they are taken out here before anything else can call
    // them.
    void cleanup()
    {
        plat::setCopyFault({});
        // The process steps out of the source folder before that folder is deleted, so that it is
        // not left with a current folder that no longer exists.
        QDir::setCurrent(QDir::tempPath());
        // The inner folders go first and the one around them last; the other way round their own
        // destructors would find nothing left to remove.
        delete m_src;
        delete m_dst;
        delete m_root;
    }

    void copiesByteForByte_data()
    {
        QTest::addColumn<qint64>("size");
        // The sizes cover no data, a single byte, a neighbouring pair and two files of several
        // megabytes. The large ones are odd, 3145735 and 17825795 bytes, so their last block is a
        // partial one whatever even block size the copy uses.
        for (qint64 s : {qint64(0), qint64(1), qint64(5000), qint64(5001), qint64(3 << 20) + 7,
                         qint64(17 << 20) + 3})
            QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void copiesByteForByte()
    {
        QFETCH(qint64, size);
        // The size doubles as the seed, so the rows differ in content as well as in length.
        const QByteArray data = randomBytes(size, quint32(size));
        QVERIFY(write(src("a.bmp"), data));
        ::chmod(QFile::encodeName(src("a.bmp")).constData(), 0640);
        // Taken after the chmod and before the copy, to show that the copy does not touch the
        // source's modification time.
        const QDateTime before = QFileInfo(src("a.bmp")).lastModified();
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false),
                 CopyOutcome::Copied);
        QCOMPARE(read(dst("a.bmp")), data);
        // The target folder was empty, so there was nothing to ask and nothing to report.
        QCOMPARE(m_boxes->count(), 0);
        // The source is left alone; the copy has its permissions.
        QCOMPARE(read(src("a.bmp")), data);
        QCOMPARE(modeOf(src("a.bmp")), mode_t(0640));
        QCOMPARE(QFileInfo(src("a.bmp")).lastModified(), before);
        QCOMPARE(modeOf(dst("a.bmp")), mode_t(0640) & ~mode_t(::umask(::umask(0))));
        // A temporary left behind would show here as a second name.
        QCOMPARE(everything(m_dst->path()), QStringList({"a.bmp"}));
    }

    // Between file systems the kernel cannot copy; the plain blocks do.
    void copiesAcrossFileSystems()
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/pixoria-XXXXXX"));
        // If both folders lie on one device the copy would cross nothing and the test would prove
        // nothing, so it is skipped rather than passed.
        if (!shm.isValid()
            || QStorageInfo(shm.path()).device() == QStorageInfo(m_src->path()).device())
            QSKIP("no second file system");
        const QByteArray data = randomBytes((5 << 20) + 11, 5);
        QVERIFY(write(src("a.png"), data));
        QCOMPARE(CopyOneFile(nullptr, "a.png", m_src->path(), shm.path(), false),
                 CopyOutcome::Copied);
        QCOMPARE(read(shm.filePath("a.png")), data);
        // A move there copies and then deletes.
        QVERIFY(write(src("b.png"), "bee"));
        // A rename cannot cross file systems, so this move has to end with the data in the new
        // place and the source gone, which the next two checks look at separately.
        QCOMPARE(CopyOneFile(nullptr, "b.png", m_src->path(), shm.path(), true),
                 CopyOutcome::Copied);
        QCOMPARE(read(shm.filePath("b.png")), QByteArray("bee"));
        QVERIFY(!QFile::exists(src("b.png")));
    }

    void overwriteIsAsked_data()
    {
        // A negative answer is no button: it marks the row that brings up the real message box in
        // place of the recorder.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("OK replaces") << int(plat::MsgOk) << true;
        QTest::newRow("No keeps") << int(plat::MsgNo) << false;
        QTest::newRow("closed keeps") << int(plat::MsgCancel) << false;
        // The real box shut by its close box answers No, never OK.
        QTest::newRow("close box keeps") << -1 << false;
    }
    void overwriteIsAsked()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const QByteArray data = randomBytes(70000, 1);
        QVERIFY(write(src("a.bmp"), data));
        // The chmod that follows gives the old target 0604, a mode a new file does not get under a
        // usual umask such as 022. Finding it again after the copy shows it was carried over from
        // the old target and not taken from the source.
        QVERIFY(write(dst("a.bmp"), "old target"));
        ::chmod(QFile::encodeName(dst("a.bmp")).constData(), 0604);
        QString shown;
        plat::MessageBoxHandler recorder;
        // Empty in the rows that use the recorder; in the close box row it keeps the former
        // handler until the copy has returned.
        if (answer < 0) {
            // The box itself, closed once it is up.
            recorder = plat::setMessageBoxHandler({});
            // The timer has to be set before the copy, because CopyOneFile does not return while
            // the box is up. It fires from the box's own event loop, reads the text and closes the
            // box as a user would.
            QTimer::singleShot(0, [&shown] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    shown = box->text();
                    box->close();
                }
            });
        } else {
            m_boxes->answer(plat::MsgResult(answer));
        }
        const CopyOutcome outcome
            = CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false);
        // Put back before the first comparison: a failing QCOMPARE returns from the function, and
        // the later tests would then run without their recorder.
        if (answer < 0)
            plat::setMessageBoxHandler(std::move(recorder));
        QCOMPARE(outcome, replaced ? CopyOutcome::Copied : CopyOutcome::Skipped);
        // The recorder was out of use in this row and has seen no box, so the text comes from the
        // real one and the checks on m_boxes below do not apply.
        if (answer < 0) {
            QCOMPARE(shown, QString("File already exists a.bmp Overwrite ?"));
            QCOMPARE(read(dst("a.bmp")), QByteArray("old target"));
            return;
        }
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Confirm"));
        QCOMPARE(m_boxes->last().text, QString("File already exists a.bmp Overwrite ?"));
        QCOMPARE(m_boxes->last().buttons, plat::MsgButtons::NoOk);
        QCOMPARE(m_boxes->last().icon, plat::MsgIcon::Question);
        QCOMPARE(read(dst("a.bmp")), replaced ? data : QByteArray("old target"));
        // A replaced target keeps its permissions.
        QCOMPARE(modeOf(dst("a.bmp")), mode_t(0604));
        QCOMPARE(everything(m_dst->path()), QStringList({"a.bmp"}));
        QCOMPARE(read(src("a.bmp")), data);
    }

    // The target folder of a copy: made on request with every folder above
    // it; the boxes name the path as it was typed.
    void targetFolder_data()
    {
        QTest::addColumn<QString>("typed"); // relative to the source folder
        // The 0 in the row "there" is never used, since the test sets an answer only where a box
        // is expected.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("ready");
        QTest::newRow("there") << "there" << 0 << QStringList() << true;
        QTest::newRow("made") << "new/deeper" << int(plat::MsgOk)
                              << QStringList({"Path does not exist new/deeper Create ?"}) << true;
        QTest::newRow("declined") << "new/deeper" << int(plat::MsgCancel)
                                  << QStringList({"Path does not exist new/deeper Create ?"})
                                  << false;
        // The name is taken by a file, so it is no folder and the question is asked; after OK the
        // creation fails and a second box says so. Both texts are compared, in that order.
        QTest::newRow("a file of that name")
            << "taken.bmp" << int(plat::MsgOk)
            << QStringList(
                   {"Path does not exist taken.bmp Create ?", "Error cannot create path taken.bmp"})
            << false;
    }
    void targetFolder()
    {
        // The typed text is relative and goes into the boxes, while src(typed) is the full path
        // that is looked up and made. MakeTargetFolder gets both.
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, ready);
        QVERIFY(QDir(m_src->path()).mkdir("there"));
        QVERIFY(write(src("taken.bmp"), "a file"));
        if (!boxes.isEmpty())
            m_boxes->answer(plat::MsgResult(answer));
        QCOMPARE(MakeTargetFolder(nullptr, typed, src(typed)), ready);
        QStringList shown;
        // The texts are collected in the order shown, so a missing box, an extra one or a swapped
        // pair all fail the one comparison below.
        for (const ShownBox &b : m_boxes->boxes)
            shown << b.text;
        QCOMPARE(shown, boxes);
        QCOMPARE(QFileInfo(src(typed)).isDir(), ready);
        QCOMPARE(read(src("taken.bmp")), QByteArray("a file"));
        // After a refusal not even the upper folder "new" of "new/deeper" may be left over.
        if (!ready)
            QVERIFY(!QFileInfo::exists(src("new")));
    }

    // The original deleted the file when it was its own target.
    void ontoItselfIsRefused_data()
    {
        // In the rows without a link, source and target have the same path. With a link the paths
        // differ and only the file behind them is the same, so comparing names would not notice
        // it.
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("link");
        QTest::newRow("copy, same folder") << false << false;
        QTest::newRow("move, same folder") << true << false;
        QTest::newRow("move, other name of the file") << true << true;
    }
    void ontoItselfIsRefused()
    {
        QFETCH(bool, move);
        QFETCH(bool, link);
        QVERIFY(write(src("a.bmp"), "precious"));
        QString target = m_src->path();
        // This is a hard link: two names for one file. It can be made because the source and
        // target folders share the file system of m_root.
        if (link) {
            // The target folder holds the same file under the same name.
            QVERIFY(::link(QFile::encodeName(src("a.bmp")).constData(),
                           QFile::encodeName(dst("a.bmp")).constData())
                    == 0);
            target = m_dst->path();
        }
        // OK is set although no question is expected: if the overwrite were asked, the answer
        // would let the copy go on. The single box titled Error then shows that the refusal comes
        // before the question.
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), target, move), CopyOutcome::Failed);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Error"));
        QCOMPARE(m_boxes->last().text, QString("File cannot be copied onto itself a.bmp"));
        QCOMPARE(read(src("a.bmp")), QByteArray("precious"));
        QCOMPARE(everything(m_src->path()), QStringList({"a.bmp"}));
        // The copy itself refuses it too, even when told to replace.
        const plat::CopyResult r = plat::copyFile(src("a.bmp"), target + "/a.bmp", true);
        QVERIFY(!r.ok);
        // A caller of plat::copyFile gets no box, so it has to recognise the refusal by this error
        // code.
        QCOMPARE(r.error, EINVAL);
        QCOMPARE(read(src("a.bmp")), QByteArray("precious"));
        QCOMPARE(everything(m_src->path()), QStringList({"a.bmp"}));
    }

    // The same inode number on another file system is another file: the
    // overwrite is asked and the copy made (two new small file systems
    // number their first files alike; needs the right to mount them).
    void sameInodeOnAnotherDevice()
    {
        QTemporaryDir a, b;
        const QByteArray pa = QFile::encodeName(a.path()), pb = QFile::encodeName(b.path());
        // Mounting usually needs administrator rights, so a refusal here skips the test. Once this
        // first mount has worked, a failure of the second one counts as a real failure.
        if (::mount("tmpfs", pa.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("cannot mount a small file system here");
        // The guard is declared after the folder and its path, so it runs before they are
        // destroyed and the folder is unmounted when it is removed. MNT_DETACH lets the unmount
        // succeed even if something in it is still open.
        const auto unmountA = qScopeGuard([&] { ::umount2(pa.constData(), MNT_DETACH); });
        QCOMPARE(::mount("tmpfs", pb.constData(), "tmpfs", 0, "size=1m"), 0);
        const auto unmountB = qScopeGuard([&] { ::umount2(pb.constData(), MNT_DETACH); });
        QVERIFY(write(a.filePath("a.bmp"), "the picture"));
        QVERIFY(write(b.filePath("a.bmp"), "another picture"));
        struct stat sa, sb;
        QCOMPARE(::stat(QFile::encodeName(a.filePath("a.bmp")).constData(), &sa), 0);
        QCOMPARE(::stat(QFile::encodeName(b.filePath("a.bmp")).constData(), &sb), 0);
        // Only with equal inode numbers does the test reach its point; with different ones, a
        // comparison that ignores the device would pass as well.
        if (sa.st_ino != sb.st_ino)
            QSKIP("these file systems do not number their files alike");
        // Equal inode and different device: sameFile has to look at both numbers, or this ordinary
        // overwrite would be refused as a copy onto itself.
        QVERIFY(sa.st_dev != sb.st_dev);
        QVERIFY(!plat::sameFile(a.filePath("a.bmp"), b.filePath("a.bmp")));
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", a.path(), b.path(), false), CopyOutcome::Copied);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("File already exists a.bmp Overwrite ?"));
        QCOMPARE(read(b.filePath("a.bmp")), QByteArray("the picture"));
        QCOMPARE(read(a.filePath("a.bmp")), QByteArray("the picture"));
    }

    // A write that fails part-way leaves the old target whole and no
    // partial file, for a new target and for an accepted overwrite.
    void failedCopyLeavesTheOldTarget_data()
    {
        QTest::addColumn<qint64>("failAfter");
        QTest::addColumn<bool>("existing");
        // Two cases times three places give six rows, such as "replace at 4096". The places are
        // before the first byte, just after the start, and 20971520 bytes into a file of 25165824.
        for (bool existing : {true, false})
            for (qint64 at : {qint64(0), qint64(4096), qint64(20 << 20)})
                QTest::newRow(
                    qPrintable(QString("%1 at %2").arg(existing ? "replace" : "new").arg(at)))
                    << at << existing;
    }
    void failedCopyLeavesTheOldTarget()
    {
        QFETCH(qint64, failAfter);
        QFETCH(bool, existing);
        // The 24 MiB have to stay above the largest fault position of 20 MiB, or the copy would
        // finish before the fault is reached.
        const QByteArray data = randomBytes(24 << 20, 2);
        QVERIFY(write(src("big.tif"), data));
        if (existing)
            QVERIFY(write(dst("big.tif"), "the old picture"));
        QStringList faulted;
        // The value returned is the byte count after which writing fails. The lambda refers to
        // locals of this function, and cleanup() takes it out again.
        plat::setCopyFault([&](const QString &target) {
            faulted << QFileInfo(target).fileName();
            return failAfter;
        });
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "big.tif", m_src->path(), m_dst->path(), false),
                 CopyOutcome::Failed);
        // Shows that the failure came from the injected fault, asked for once and under the name
        // of the final target, and not from some other cause.
        QCOMPARE(faulted, QStringList({"big.tif"}));
        QCOMPARE(m_boxes->last().title, QString("Error"));
        QCOMPARE(m_boxes->last().text, QString("Error copying file big.tif"));
        // With an old target only that one remains, and with a new one the folder is empty again:
        // neither a partial file nor a temporary is left.
        QCOMPARE(everything(m_dst->path()), existing ? QStringList({"big.tif"}) : QStringList());
        if (existing)
            QCOMPARE(read(dst("big.tif")), QByteArray("the old picture"));
        QCOMPARE(read(src("big.tif")), data);
    }

    // A pipe, a device or a folder as the source is refused at once, before
    // it is opened: a pipe without a writer froze the browser for ever.
    void sourceThatIsNoFile_data()
    {
        // A folder has its own code, EISDIR; a pipe and a device both give EINVAL.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("named pipe") << "pipe" << EINVAL;
        QTest::newRow("device") << "device" << EINVAL;
        QTest::newRow("folder") << "folder" << EISDIR;
    }
    void sourceThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QByteArray path = QFile::encodeName(src("a.bmp"));
        // The device row uses a symbolic link to /dev/zero, so the source has to be judged by what
        // the link leads to. Reading it would never come to an end.
        if (kind == "pipe")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/zero", src("a.bmp")));
        else
            QVERIFY(QDir(m_src->path()).mkdir("a.bmp"));
        // The result is written before this flag is set, so the main thread may read r as soon as
        // it sees the flag, without waiting for the thread to end.
        std::atomic<bool> finished {false};
        plat::CopyResult r;
        // The copy runs on a thread of its own so that one that hangs fails the test after the 20
        // seconds below instead of stopping the whole run.
        std::thread copier([&] {
            r = plat::copyFile(src("a.bmp"), dst("a.bmp"), false);
            finished = true;
        });
        // Should the copy wait on the pipe, a writer lets it go so that the
        // test ends.
        const auto release = qScopeGuard([&] {
            // Opening for writing without blocking works only while a reader holds or awaits the
            // pipe and fails otherwise, so the guard itself cannot hang. Closing the end again
            // gives the reader an end of file.
            if (!finished && kind == "pipe") {
                const int w = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (w >= 0)
                    ::close(w);
            }
            // Needed on every way out, including a failed check: destroying a std::thread that has
            // not been joined ends the program.
            copier.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, error);
        // Tried on the main thread only now, after the plain copy has shown that it returns for
        // this kind of source.
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false),
                 CopyOutcome::Failed);
        QCOMPARE(m_boxes->last().text, QString("Error copying file a.bmp"));
        QCOMPARE(everything(m_dst->path()), QStringList());
    }

    // The steps after the data: the flush to the disk of a file that
    // replaces another, the close that may report a buffered write's
    // failure, and the rename. A failed one leaves the old target whole and
    // nothing beside it. The file is unnamed up to the end where the file
    // system allows it; else its temporary is hidden, of no picture type,
    // and of the form the clean-up knows.
    void stepAfterTheData_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("unnamed");
        // Each setting gives one sync row and four rows for close and rename, ten in all. Sync has
        // no "new" row, because a target that replaces nothing is not flushed and the fault would
        // never be reached.
        for (bool unnamed : {true, false}) {
            const char *how = unnamed ? "unnamed" : "named";
            QTest::newRow(qPrintable(QString("sync, replace, %1").arg(how)))
                << plat::WriteStep::Sync << true << unnamed;
            for (bool existing : {true, false}) {
                const char *what = existing ? "replace" : "new";
                QTest::newRow(qPrintable(QString("close, %1, %2").arg(what, how)))
                    << plat::WriteStep::Flush << existing << unnamed;
                QTest::newRow(qPrintable(QString("rename, %1, %2").arg(what, how)))
                    << plat::WriteStep::Rename << existing << unnamed;
            }
        }
    }
    void stepAfterTheData()
    {
        QFETCH(plat::WriteStep, step);
        QFETCH(bool, existing);
        QFETCH(bool, unnamed);
        // The call returns the former setting. Both it and the step fault are put back by the
        // guard on each way out, since cleanup() takes out only the copy fault.
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        const auto restore = qScopeGuard([&] {
            plat::setUnnamedTemporaries(previous);
            plat::setCopyStepFault({});
        });
        const QByteArray data = randomBytes(3 << 20, 9);
        QVERIFY(write(src("a.bmp"), data));
        if (existing)
            QVERIFY(write(dst("a.bmp"), "the old picture"));
        QList<plat::WriteStep> steps;
        QStringList besideAtTheStep;
        QString faultedTarget;
        // Called before each step: true makes that step fail, false lets it go on. The steps are
        // recorded in order for the checks below.
        plat::setCopyStepFault([&](plat::WriteStep s, const QString &target) {
            steps << s;
            if (s != step)
                return false;
            faultedTarget = target;
            // The folder has to be listed at this very moment, because a temporary is gone by the
            // time the failed copy returns. The old target is then taken off the list, leaving
            // only what lies beside it.
            besideAtTheStep = everything(m_dst->path());
            besideAtTheStep.removeAll("a.bmp");
            return true;
        });
        if (existing)
            m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false),
                 CopyOutcome::Failed);
        QCOMPARE(m_boxes->last().text, QString("Error copying file a.bmp"));
        // The step that failed is also the last one tried: after a failed flush, for example,
        // there must be no rename.
        QCOMPARE(steps.last(), step);
        QCOMPARE(faultedTarget, dst("a.bmp"));
        // Only a file that replaces another waits for the disk.
        QCOMPARE(steps.contains(plat::WriteStep::Sync), existing);
        // A file without a name stands in no folder listing, so nothing may be seen here. With
        // named temporaries there must be exactly one.
        if (unnamed) {
            QCOMPARE(besideAtTheStep, QStringList());
        } else {
            QCOMPARE(besideAtTheStep.size(), 1);
            const QString temp = besideAtTheStep.value(0);
            // The clean-up finds leftovers by this same name check, so a change to how temporaries
            // are named has to keep the two in step.
            QVERIFY2(plat::isTemporaryName(temp), qPrintable(temp));
            QVERIFY(temp.startsWith('.'));
            QVERIFY(temp.endsWith(".tmp"));
        }
        QCOMPARE(everything(m_dst->path()), existing ? QStringList({"a.bmp"}) : QStringList());
        if (existing)
            QCOMPARE(read(dst("a.bmp")), QByteArray("the old picture"));
        // Without the fault the same copy goes through.
        plat::setCopyStepFault({});
        // The question comes up again only where the old target is still there. This second run
        // shows that the failure was due to the fault and left nothing in the way of a later copy.
        if (existing)
            m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false),
                 CopyOutcome::Copied);
        QCOMPARE(read(dst("a.bmp")), data);
        QCOMPARE(everything(m_dst->path()), QStringList({"a.bmp"}));
    }

    // A copy that must not replace is judged before any data moves, and a
    // file that takes the name during the copy is never replaced.
    void neverReplacesWithoutBeingTold_data()
    {
        // False puts the target there before the copy starts; true makes it appear while the data
        // is being copied.
        QTest::addColumn<bool>("meanwhile");
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("there before, unnamed") << false << true;
        QTest::newRow("there before, named") << false << false;
        QTest::newRow("made meanwhile, unnamed") << true << true;
        QTest::newRow("made meanwhile, named") << true << false;
    }
    void neverReplacesWithoutBeingTold()
    {
        QFETCH(bool, meanwhile);
        QFETCH(bool, unnamed);
        const bool previous = plat::setUnnamedTemporaries(unnamed);
        const auto restore = qScopeGuard([&] { plat::setUnnamedTemporaries(previous); });
        QVERIFY(write(src("a.bmp"), randomBytes(100000, 4)));
        if (!meanwhile)
            QVERIFY(write(dst("a.bmp"), "taken"));
        int dataCopies = 0;
        // The fault hook serves as a signal here: it is called when the data copy begins, which is
        // the moment to create the rival file. Returning -1 injects no failure.
        plat::setCopyFault([&](const QString &) {
            ++dataCopies;
            if (meanwhile)
                write(dst("a.bmp"), "taken");
            return qint64(-1);
        });
        // Called directly and not through CopyOneFile, which would ask the user and so settle the
        // matter before this rule is reached.
        const plat::CopyResult r = plat::copyFile(src("a.bmp"), dst("a.bmp"), false);
        QVERIFY(!r.ok);
        // The code is the same in both cases. For a file made meanwhile it has to come from the
        // last step, so that step must fail on a taken name; a plain rename would replace the file
        // silently.
        QCOMPARE(r.error, EEXIST);
        // With the name taken beforehand no data copy was even begun; otherwise there was exactly
        // one.
        QCOMPARE(dataCopies, meanwhile ? 1 : 0);
        QCOMPARE(read(dst("a.bmp")), QByteArray("taken"));
        QCOMPARE(everything(m_dst->path()), QStringList({"a.bmp"}));
    }

    // A link at the target that leads nowhere is a name taken: the user is
    // asked, and an accepted copy replaces the link itself, never making
    // the file it names.
    void danglingLinkAtTheTarget_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(plat::MsgOk);
        QTest::newRow("No") << int(plat::MsgNo);
    }
    void danglingLinkAtTheTarget()
    {
        QFETCH(int, answer);
        QVERIFY(write(src("a.bmp"), "picture"));
        // The link points to gone.bmp, which does not exist. QFile::exists follows links and would
        // call a.bmp free, so the name has to be looked up without following it.
        QVERIFY(QFile::link(dst("gone.bmp"), dst("a.bmp")));
        m_boxes->answer(plat::MsgResult(answer));
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), false),
                 answer == plat::MsgOk ? CopyOutcome::Copied : CopyOutcome::Skipped);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("File already exists a.bmp Overwrite ?"));
        // gone.bmp would be a second entry here if the data had been written through the link.
        QCOMPARE(everything(m_dst->path()), QStringList({"a.bmp"}));
        // After OK a plain file stands in place of the link; after No the link is still there.
        QCOMPARE(QFileInfo(dst("a.bmp")).isSymLink(), answer != plat::MsgOk);
        if (answer == plat::MsgOk)
            QCOMPARE(read(dst("a.bmp")), QByteArray("picture"));
    }

    // The same with a folder that really fills up: a small file system of
    // its own (needs the right to mount one).
    void fullFolderLeavesTheOldTarget()
    {
        QTemporaryDir mnt;
        const QByteArray where = QFile::encodeName(mnt.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("cannot mount a small file system here");
        const auto unmount = qScopeGuard([&] { ::umount2(where.constData(), MNT_DETACH); });
        QVERIFY(write(mnt.filePath("a.bmp"), "the old picture"));
        // 3 MiB into a file system of 1 MiB: space runs out about a third of the way, whatever the
        // block size.
        const QByteArray data = randomBytes(3 << 20, 3);
        QVERIFY(write(src("a.bmp"), data));
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), mnt.path(), false),
                 CopyOutcome::Failed);
        QCOMPARE(m_boxes->last().text, QString("Error copying file a.bmp"));
        QCOMPARE(read(mnt.filePath("a.bmp")), QByteArray("the old picture"));
        QCOMPARE(everything(mnt.path()), QStringList({"a.bmp"}));
        // A move that cannot be copied keeps its source.
        m_boxes->answer(plat::MsgOk);
        // The same copy as a move: the source may be deleted only after a complete copy, so here
        // it has to survive in full.
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), mnt.path(), true),
                 CopyOutcome::Failed);
        QCOMPARE(read(src("a.bmp")), data);
        QCOMPARE(everything(mnt.path()), QStringList({"a.bmp"}));
    }

    // Three files for three situations: a.bmp has no target, b.bmp meets an old file and c.bmp
    // meets a folder of the same name.
    void moves()
    {
        QVERIFY(write(src("a.bmp"), "a"));
        QVERIFY(write(src("b.bmp"), "b"));
        QVERIFY(write(src("c.bmp"), "c"));
        QVERIFY(write(dst("b.bmp"), "old b"));
        QVERIFY(QDir(m_dst->path()).mkdir("c.bmp"));
        // The file inside makes the folder non-empty, so a plain rename over it fails, and it also
        // shows whether the folder's contents were touched.
        QVERIFY(write(dst("c.bmp/inside"), "x"));
        QCOMPARE(CopyOneFile(nullptr, "a.bmp", m_src->path(), m_dst->path(), true),
                 CopyOutcome::Copied);
        QVERIFY(!QFile::exists(src("a.bmp")));
        QCOMPARE(read(dst("a.bmp")), QByteArray("a"));
        // Declined: both stay.
        m_boxes->answer(plat::MsgNo);
        QCOMPARE(CopyOneFile(nullptr, "b.bmp", m_src->path(), m_dst->path(), true),
                 CopyOutcome::Skipped);
        QCOMPARE(read(src("b.bmp")), QByteArray("b"));
        QCOMPARE(read(dst("b.bmp")), QByteArray("old b"));
        // Accepted: replaced.
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "b.bmp", m_src->path(), m_dst->path(), true),
                 CopyOutcome::Copied);
        QVERIFY(!QFile::exists(src("b.bmp")));
        QCOMPARE(read(dst("b.bmp")), QByteArray("b"));
        // A folder of that name cannot be replaced (not even by root): the
        // source stays.
        m_boxes->clear();
        m_boxes->answer(plat::MsgOk);
        QCOMPARE(CopyOneFile(nullptr, "c.bmp", m_src->path(), m_dst->path(), true),
                 CopyOutcome::Failed);
        // Two boxes: the overwrite question, since the name is taken, and then the error when the
        // folder cannot be replaced.
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().text, QString("Error copying file c.bmp"));
        QCOMPARE(read(src("c.bmp")), QByteArray("c"));
        QCOMPARE(read(dst("c.bmp/inside")), QByteArray("x"));
    }

    // Mind the sense of the result: true means the user said No and the file must be kept, false
    // means the caller may write. A name that is free gives false without a box.
    void confirmOverwrite()
    {
        QVERIFY(!ConfirmOverwrite(nullptr, "absent.png"));
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(write(src("there.png"), "x"));
        m_boxes->answer(plat::MsgYes);
        QVERIFY(!ConfirmOverwrite(nullptr, "there.png"));
        QCOMPARE(m_boxes->last().title, QString("Confirm"));
        QCOMPARE(m_boxes->last().text, QString("File Already Exists there.png ,Overwrite ?"));
        QCOMPARE(m_boxes->last().buttons, plat::MsgButtons::YesNo);
        QCOMPARE(m_boxes->last().icon, plat::MsgIcon::Question);
        m_boxes->answer(plat::MsgNo);
        QVERIFY(ConfirmOverwrite(nullptr, "there.png"));
        // A full path is looked up as it is.
        m_boxes->answer(plat::MsgNo);
        QVERIFY(ConfirmOverwrite(nullptr, src("there.png")));
        // Three questions for the existing file, none for the absent one.
        QCOMPARE(m_boxes->count(), 3);
    }

    // Follows one file through its modes: 0664 loses all three write bits and becomes 0444, then
    // gets back only the owner's and becomes 0644. The group's write permission does not return.
    void attributes()
    {
        QVERIFY(write(src("a.bmp"), "a"));
        QVERIFY(write(src(".h.bmp"), "h"));
        ::chmod(QFile::encodeName(src("a.bmp")).constData(), 0664);
        FileAttributes a;
        QVERIFY(readAttributes("a.bmp", a));
        QVERIFY(!a.readOnly && !a.hidden);
        QVERIFY(readAttributes(".h.bmp", a));
        // Hidden follows from the leading dot of the name alone; no attribute was set on the file.
        QVERIFY(a.hidden);
        QVERIFY(!readAttributes("none.bmp", a));

        QVERIFY(setReadOnly("a.bmp", true));
        QCOMPARE(modeOf(src("a.bmp")), mode_t(0444));
        QVERIFY(readAttributes("a.bmp", a));
        QVERIFY(a.readOnly);
        // ChangeAttrib returns nothing, so its effect is read from the mode: 0444 becomes 0644.
        ChangeAttrib("a.bmp");
        QCOMPARE(modeOf(src("a.bmp")), mode_t(0644));
        QVERIFY(setReadOnly("a.bmp", false));
        QCOMPARE(modeOf(src("a.bmp")), mode_t(0644));
        QVERIFY(!setReadOnly("none.bmp", true));
    }

    // An empty box text means the rename has to succeed. The last column lists the files that must
    // be in the folder afterwards.
    void renameChecks_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("plain") << "c.bmp" << QString() << QStringList({"b.bmp", "c.bmp"});
        // On a file system that tells capitals apart, A.BMP is a free name, so this must not be
        // reported as taken.
        QTest::newRow("case only") << "A.BMP" << QString() << QStringList({"A.BMP", "b.bmp"});
        QTest::newRow("taken") << "b.bmp"
                               << "File Already Exists b.bmp" << QStringList({"a.bmp", "b.bmp"});
        QTest::newRow("itself") << "a.bmp"
                                << "File Already Exists a.bmp" << QStringList({"a.bmp", "b.bmp"});
        QTest::newRow("empty") << ""
                               << "No Name Provided" << QStringList({"a.bmp", "b.bmp"});
        // The test makes the folder "sub", so the system would carry out this rename as a move.
        // The refusal has to come from a check of the name itself.
        QTest::newRow("folder part") << "sub/a.bmp"
                                     << "Cannot Rename File" << QStringList({"a.bmp", "b.bmp"});
        QTest::newRow("parent") << "../a.bmp"
                                << "Cannot Rename File" << QStringList({"a.bmp", "b.bmp"});
        // Seen from the source folder, "../a.bmp" lands in "work" and "../../a.bmp" in the root
        // folder, both inside the test's own tree, where the checks at the end look for them.
        QTest::newRow("grandparent") << "../../a.bmp"
                                     << "Cannot Rename File" << QStringList({"a.bmp", "b.bmp"});
    }
    void renameChecks()
    {
        QFETCH(QString, newName);
        QFETCH(QString, box);
        QFETCH(QStringList, after);
        QVERIFY(write(src("a.bmp"), "a"));
        QVERIFY(write(src("b.bmp"), "b"));
        QVERIFY(QDir(m_src->path()).mkdir("sub"));
        // The result and the box go together: true without a box, or false with exactly one.
        QCOMPARE(RenameListedFile(nullptr, "a.bmp", newName), box.isEmpty());
        QCOMPARE(m_boxes->count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(m_boxes->last().text, box);
            QCOMPARE(m_boxes->last().title, QString("Error"));
        }
        // Only plain files are listed, so "sub" does not appear, and case is ignored in the
        // sorting to keep the order independent of capitals.
        QCOMPARE(QDir(m_src->path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), after);
        QVERIFY(everything(m_src->path() + "/sub").isEmpty());
        // Nothing went out of the folder either.
        QCOMPARE(everything(work()).size(), 2);
        // Together with the count of two for "work", its source and target folders, this covers
        // both levels that a name with ".." could reach.
        QCOMPARE(everything(m_root->path()), QStringList({"work"}));
    }

    // The new name is fine and free, so the failure comes from the missing source, and the user
    // still has to be told.
    void renameOfAFileThatIsGone()
    {
        QVERIFY(!RenameListedFile(nullptr, "gone.bmp", "new.bmp"));
        QCOMPARE(m_boxes->last().text, QString("Cannot Rename File"));
    }

    // The file is made read-only first: on Unix deleting needs write permission on the folder and
    // not on the file, so it must still succeed. A second attempt finds nothing and gives false.
    void deleting()
    {
        QVERIFY(write(src("a.bmp"), "a"));
        ::chmod(QFile::encodeName(src("a.bmp")).constData(), 0444);
        QVERIFY(DeleteListedFile("a.bmp"));
        QVERIFY(!QFile::exists(src("a.bmp")));
        QVERIFY(!DeleteListedFile("a.bmp"));
        // A folder that took the file's name is not deleted.
        QVERIFY(QDir(m_src->path()).mkdir("d.bmp"));
        QVERIFY(!DeleteListedFile("d.bmp"));
        QVERIFY(QFileInfo(src("d.bmp")).isDir());
    }

    // Memory, disc and network file systems are known by their type, whatever the removable flag
    // says: tmpfs with the flag stays "Ram Disk" and udf without it is "CD-Rom". The flag decides
    // only for ordinary types, so ext4 is "Fixed" or "Removable".
    void driveTypes_data()
    {
        QTest::addColumn<QByteArray>("fsType");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QString>("text");
        QTest::newRow("ext4") << QByteArray("ext4") << false << "Fixed";
        QTest::newRow("usb stick") << QByteArray("vfat") << true << "Removable";
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << false << "Ram Disk";
        QTest::newRow("ramfs") << QByteArray("ramfs") << false << "Ram Disk";
        QTest::newRow("removable disk") << QByteArray("ext4") << true << "Removable";
        QTest::newRow("removable ram disk") << QByteArray("tmpfs") << true << "Ram Disk";
        QTest::newRow("cd") << QByteArray("iso9660") << true << "CD-Rom";
        QTest::newRow("dvd") << QByteArray("udf") << false << "CD-Rom";
        QTest::newRow("nfs") << QByteArray("nfs4") << false << "Network";
        QTest::newRow("samba") << QByteArray("cifs") << false << "Network";
        QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << false << "Network";
        QTest::newRow("unknown") << QByteArray() << false << "Don't Know";
    }
    void driveTypes()
    {
        QFETCH(QByteArray, fsType);
        QFETCH(bool, removable);
        QFETCH(QString, text);
        // Type and text are checked in one go. driveTypeText takes a plain number, hence the cast,
        // so it can also be handed values outside the enum, as the next test does.
        QCOMPARE(driveTypeText(int(driveTypeFor(fsType, removable))), text);
    }

    void driveTypeTexts()
    {
        QCOMPARE(driveTypeText(0), QString("Don't Know"));
        QCOMPARE(driveTypeText(1), QString("Don't Know"));
        // Numbers past either end of the known types give an empty text instead of a wrong one.
        QCOMPARE(driveTypeText(7), QString());
        QCOMPARE(driveTypeText(-1), QString());
        QCOMPARE(driveTypeOf("/no/such/folder/at/all"), DriveType::NoRootFolder);
    }

    // Size and free space as df shows them for the test's own folder: the
    // free space is what may still be written there (blocks kept back for
    // the administrator are not free).
    void figuresAsDfShowsThem()
    {
        QProcess df;
        // -k makes df count in units of 1024 bytes, as sizeKb and freeKb do, and --output limits
        // it to the two columns needed. A missing df fails the test at the next line.
        df.start("df", {"-k", "--output=size,avail", m_src->path()});
        QVERIFY(df.waitForFinished(60000));
        const QStringList lines = QString::fromLatin1(df.readAllStandardOutput()).split('\n');
        QVERIFY(lines.size() >= 2);
        const QStringList figures = lines.at(1).simplified().split(' ');
        QCOMPARE(figures.size(), 2);
        const DriveFigures f = driveFigures(m_src->path());
        // The size does not change while others write, so it has to match exactly; the free space
        // is allowed to differ by up to 256 MiB.
        QCOMPARE(f.sizeKb, figures.at(0).toLongLong());
        // Others write to the same disk meanwhile.
        QVERIFY2(qAbs(f.freeKb - figures.at(1).toLongLong()) < 256 * 1024,
                 qPrintable(QStringLiteral("%1 against %2").arg(f.freeKb).arg(figures.at(1))));
        // Blocks kept back for the administrator therefore count as used: with a size of 1000, 50
        // kept back and 900 available, this gives 100, where df itself would show 50 used.
        QCOMPARE(f.usedKb, f.sizeKb - f.freeKb);
    }

    void ramDiskFigures()
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/pixoria-XXXXXX"));
        // Some systems have no /dev/shm or mount something else there, and the type check below
        // would then fail for no fault of the code.
        if (!shm.isValid() || QStorageInfo(shm.path()).fileSystemType() != "tmpfs")
            QSKIP("no tmpfs at /dev/shm");
        QCOMPARE(driveTypeOf(shm.path()), DriveType::RamDisk);
        const QStorageInfo v(shm.path());
        const DriveFigures f = driveFigures(shm.path());
        QCOMPARE(f.sizeKb, v.bytesTotal() / 1024);
        // Other programs may use shared memory between the two readings, so the free space may
        // differ by just under 1 MiB.
        QVERIFY(qAbs(f.freeKb - v.bytesFree() / 1024) < 1024);
        QCOMPARE(f.usedKb, f.sizeKb - f.freeKb);
        // A folder that does not exist gives zeros in all three figures, so callers need no
        // separate error case.
        const DriveFigures none = driveFigures("/no/such/folder/at/all");
        QCOMPARE(none.sizeKb, 0);
        QCOMPARE(none.freeKb, 0);
        QCOMPARE(none.usedKb, 0);
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the real message box in
// overwriteIsAsked needs. The moc include below is required because a class with Q_OBJECT is
// defined in this source file itself.
QTEST_MAIN(tst_FileOps)
#include "tst_fileops.moc"
