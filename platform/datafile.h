#pragma once
// The console's line-oriented data files: single-byte text, lines ended by
// CR LF when written (CR LF or LF accepted when read), replaced whole so that
// the engine never sees a half-written file.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

namespace plat {

// Writes data to path through a new file beside it (a PendingFile) that is
// then put in its place by one rename; on failure, or a kill at any moment,
// the old file stays whole and false is returned. The file
// name is resolved without regard to case (resolveNoCase), so an existing
// file in another case is the one replaced.
bool writeFileAtomically(const QString &path, const QByteArray &data);

struct WriteOptions
{
    // The permissions of a file made new; an existing file keeps its own.
    std::optional<QFile::Permissions> permissions;
    // Fails (errno EEXIST) instead of replacing a file that exists by the
    // time the new one would be put in place.
    bool createOnly = false;
    // The path is taken as given: no file of another letter case stands in
    // for it (for files outside the program folder, such as pictures).
    bool exactName = false;
};
bool writeFileAtomically(const QString &path, const QByteArray &data, const WriteOptions &options);

// The steps of a replacing write: the file beside the target is created,
// written, flushed and synced to the disk, then renamed over the target.
enum class WriteStep { Create, Write, Flush, Sync, Rename };

// The fault seam for tests: consulted before each step of every replacing
// write (and every folder made for a mailbox) with the target's path; when
// it returns true the step fails as it would on a full disk (ENOSPC), which
// no process rights can bypass. An empty hook removes it; the previous hook
// is returned.
using WriteFaultHook = std::function<bool(WriteStep step, const QString &path)>;
WriteFaultHook setWriteFaultHook(WriteFaultHook hook);
// True (errno set to ENOSPC) when the installed hook fails step for path.
bool writeFaultAt(WriteStep step, const QString &path);

// Names of the files and folders that the writers make beside their
// targets while they fill them: ".~", twelve random small letters and
// digits, four more that are a check of those twelve, and ".tmp". No user
// gives a file such a name, so the clean-up can tell them from the user's
// own files by the name (and the check) alone. The result lies in the
// folder of name.
QString temporaryNameFor(const QString &name);
bool isTemporaryName(const QString &name);
// Removes from folder what a write cut short by a crash left: only its own
// temporaries, that is regular files and staging folders of that form on
// the folder's own file system, not held by a running write. Never follows
// a link and never goes below folder except into a staging folder it
// removes. Returns how many entries were removed.
int removeStaleTemporaries(const QString &folder);

// Tests: whether a new file may be made without a name until it is
// complete (where the file system allows it); false makes every write use
// a named temporary. Returns the previous setting.
bool setUnnamedTemporaries(bool allowed);

// A new file that appears under its name only once complete: unnamed while
// it is written where the file system allows it (a kill then leaves
// nothing), else a named temporary beside the target, locked from the
// moment it has a name so that no clean-up takes it for a crash's.
class PendingFile
{
public:
    PendingFile() = default;
    ~PendingFile(); // discards what was not put in place
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Opens it in target's folder with mode (less the umask); false with
    // errno set when no file can be made there.
    bool create(const QString &target, mode_t mode);
    int fd() const { return m_fd; }
    bool isNamed() const { return !m_temp.isEmpty(); }
    // Its name while named (tests, boxes); empty while unnamed.
    QByteArray temporaryPath() const { return m_temp; }
    // Puts it at target: over an existing entry when replace, else never
    // over one (EEXIST). Renames in the folder are held off meanwhile. The
    // descriptor stays open; false (errno set) leaves it pending.
    bool commit(bool replace);
    // Closes it and removes what it left, keeping errno.
    void discard();

private:
    QByteArray m_target;
    QString m_folder;
    QByteArray m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

// An exclusive lock of a folder among the processes that write data files
// into it (and the threads of one process), held for the object's life.
// Nested locks of the same folder in one thread are one lock. Waits a few
// seconds at most for another holder, then goes on without the lock.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    QString m_key;
};

// A file held locked by one process at a time for the object's life (the
// lock goes with the process, even when it is killed). The file is made
// when missing and never removed.
class LockFile
{
public:
    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // False when another process holds it. A file that can neither be made
    // nor opened counts as acquired: nothing can be written there either.
    bool acquired() const { return m_acquired; }

private:
    int m_fd = -1;
    bool m_acquired = false;
};

// A folder made whole or not at all: it is filled under a temporary name
// beside target and put in place by one rename, which never replaces an
// entry of that name. Removed with what it holds unless committed.
class StagingFolder
{
public:
    StagingFolder(const QString &target, QFile::Permissions permissions);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_path; }
    // Renames it to target; false (and it stays temporary) when that fails.
    bool commit();

private:
    QString m_target;
    QString m_path;
    bool m_made = false;
    bool m_committed = false;
    // Held while it is filled, so that no start-up's clean-up removes it.
    std::unique_ptr<FolderLock> m_lock;
};

// Makes one folder with permissions (the fault seam's Create step).
bool makeFolder(const QString &path, QFile::Permissions permissions);

// Joins the lines, each followed by CR LF, in the files' character set
// (plat::windows1252Bytes: callers check what a user typed first).
QByteArray crlfLines(const QStringList &lines);
// writeFileAtomically(path, crlfLines(lines)); false, writing nothing, when
// a line holds a character the set cannot hold.
bool writeLines(const QString &path, const QStringList &lines);

// Data files are small; no reader takes a larger one, so a huge file cannot
// fill the memory.
inline constexpr qint64 kDataFileReadLimit = 16 << 20;

enum class ReadStatus {
    Ok,
    Missing, // no file of that name (in any case)
    Unreadable, // it exists but is no regular file, cannot be opened or
                // read, or is larger than the limit
};
// Reads a whole regular file of at most limit bytes, the name resolved
// without regard to case. Never waits on a pipe or a device.
ReadStatus readDataFile(const QString &path, QByteArray &data, qint64 limit = kDataFileReadLimit);
// Reads at most limit bytes from the start of a regular file.
ReadStatus readFileStart(const QString &path, QByteArray &data, qint64 limit);

// Reads a whole file (readDataFile); false when it cannot be read.
bool readFile(const QString &path, QByteArray &data);

// Text between double quotes, as the comma-separated writers put it.
QString quoted(const QString &s);

// Reads fields the way the original list-input statement did: fields are
// separated by commas or line ends, wherever the line breaks fall; a field
// that starts with a double quote runs to the next double quote (it may hold
// commas) and anything after it up to the separator is dropped; an unquoted
// field loses its surrounding blanks. Also reads whole lines.
class FieldReader
{
public:
    FieldReader() = default;
    explicit FieldReader(const QByteArray &data) : m_data(data) { }
    // False when the file cannot be opened (the reader is then at its end).
    bool open(const QString &path);

    bool atEnd() const;
    // The next field; false at the end of the data (field left untouched).
    bool next(QString &field, bool *wasQuoted = nullptr);
    // The next line without its ending; false at the end.
    bool nextLine(QString &line);

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// Splits text into lines, accepting CR LF, LF or CR alone.
QStringList splitLines(const QByteArray &data);

} // namespace plat
