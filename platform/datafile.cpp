#include "datafile.h"

#include "charset.h"
#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

WriteFaultHook &faultHook()
{
    static WriteFaultHook hook;
    return hook;
}

QByteArray encoded(const QString &path)
{
    return encodeFileName(path);
}

mode_t modeOf(QFile::Permissions p)
{
    mode_t m = 0;
    if (p & QFile::ReadOwner)
        m |= S_IRUSR;
    if (p & QFile::WriteOwner)
        m |= S_IWUSR;
    if (p & QFile::ExeOwner)
        m |= S_IXUSR;
    if (p & QFile::ReadGroup)
        m |= S_IRGRP;
    if (p & QFile::WriteGroup)
        m |= S_IWGRP;
    if (p & QFile::ExeGroup)
        m |= S_IXGRP;
    if (p & QFile::ReadOther)
        m |= S_IROTH;
    if (p & QFile::WriteOther)
        m |= S_IWOTH;
    if (p & QFile::ExeOther)
        m |= S_IXOTH;
    return m;
}

// Takes the lock of an open file without waiting; false when another
// writer holds it.
bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

struct HeldFolder
{
    int fd = -1;
    int depth = 0;
};

QHash<QString, HeldFolder> &heldFolders()
{
    thread_local QHash<QString, HeldFolder> held;
    return held;
}

// Writes into fd through a buffered device, so that a full disk shows where
// it shows for every buffered writer: at the write or at the flush.
bool writeAndFlush(int fd, const QByteArray &data, const QString &target)
{
    QFile f;
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    if (writeFaultAt(WriteStep::Write, target) || f.write(data) != data.size())
        return false;
    if (writeFaultAt(WriteStep::Flush, target) || !f.flush())
        return false;
    f.close();
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Only makes the rename last through a power cut; the file is whole
        // either way, so a failure here is no failure of the write.
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteFaultHook setWriteFaultHook(WriteFaultHook hook)
{
    WriteFaultHook previous = std::move(faultHook());
    faultHook() = std::move(hook);
    return previous;
}

bool writeFaultAt(WriteStep step, const QString &path)
{
    if (faultHook() && faultHook()(step, path)) {
        errno = ENOSPC;
        return true;
    }
    return false;
}

namespace {

constexpr int kRandomChars = 12;
constexpr int kCheckChars = 4;
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The check of a temporary's random part: what makes the form one that no
// name given by a person matches by chance.
QString checkOf(QStringView random)
{
    quint32 h = 2166136261u; // FNV-1a
    for (const char c : QByteArrayView("plat-pending:"))
        h = (h ^ quint8(c)) * 16777619u;
    for (const QChar c : random)
        h = (h ^ quint8(c.unicode())) * 16777619u;
    QString out;
    for (int i = 0; i < kCheckChars; ++i) {
        out += QLatin1Char(kAlphabet[h % 36]);
        h /= 36;
    }
    return out;
}

std::atomic<bool> &unnamedAllowed()
{
    static std::atomic<bool> allowed {true};
    return allowed;
}

// An unnamed file is given its name through its entry under /proc (a link
// from the descriptor itself needs a right most users lack).
bool canNameUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool linkDescriptor(int fd, const QByteArray &name)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

QString temporaryNameFor(const QString &name)
{
    QString random;
    for (int i = 0; i < kRandomChars; ++i)
        random += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(36)]);
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".~") + random
        + checkOf(random) + QStringLiteral(".tmp");
}

bool isTemporaryName(const QString &name)
{
    if (name.size() != 2 + kRandomChars + kCheckChars + 4 || !name.startsWith(QLatin1String(".~"))
        || !name.endsWith(QLatin1String(".tmp")))
        return false;
    const QStringView random = QStringView(name).mid(2, kRandomChars);
    for (const QChar c : random) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return QStringView(name).mid(2 + kRandomChars, kCheckChars) == checkOf(random);
}

bool setUnnamedTemporaries(bool allowed)
{
    return unnamedAllowed().exchange(allowed);
}

int removeStaleTemporaries(const QString &folder)
{
    const QByteArray dirName = encoded(folder);
    DIR *dir = folder.isEmpty() ? nullptr : ::opendir(dirName.constData());
    if (!dir)
        return 0;
    struct stat here
    {
    };
    QList<QByteArray> candidates;
    if (::fstat(::dirfd(dir), &here) == 0) {
        while (const dirent *d = ::readdir(dir)) {
            if (isTemporaryName(QFile::decodeName(d->d_name)))
                candidates.append(QByteArray(d->d_name));
        }
    }
    ::closedir(dir);

    int removed = 0;
    for (const QByteArray &name : std::as_const(candidates)) {
        // A writer names and locks its temporary under this lock, so what
        // is found unlocked here is no running write's.
        FolderLock lock(folder);
        const QByteArray path = dirName + '/' + name;
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || st.st_dev != here.st_dev)
            continue;
        const bool isDir = S_ISDIR(st.st_mode);
        if (!isDir && !S_ISREG(st.st_mode))
            continue; // a link, a pipe, a device: never ours
        const int fd
            = ::open(path.constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (isDir ? O_DIRECTORY : 0));
        if (fd < 0)
            continue;
        struct stat opened
        {
        };
        bool done = false;
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev
            && tryLock(fd)) {
            // The folder's own listing never follows a link inside it.
            done = isDir ? QDir(QFile::decodeName(path)).removeRecursively()
                         : ::unlink(path.constData()) == 0;
        }
        ::close(fd);
        removed += done ? 1 : 0;
    }
    return removed;
}

namespace {
// One name per folder, whatever links or "." the path takes to it: two
// locks of one folder in one thread must be the same lock.
QString folderKey(const QString &folder)
{
    const QFileInfo fi(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}
} // namespace

FolderLock::FolderLock(const QString &folder) : m_key(folderKey(folder))
{
    HeldFolder &h = heldFolders()[m_key];
    if (h.depth++ > 0)
        return;
    h.fd = ::open(encoded(m_key).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (h.fd < 0)
        return;
    // Holders keep it for a read and a rename; a holder that takes longer
    // is stuck, and waiting for ever would stop the console with it.
    for (int waited = 0; !tryLock(h.fd) && waited < 5000; ++waited)
        QThread::msleep(1);
}

FolderLock::~FolderLock()
{
    auto it = heldFolders().find(m_key);
    if (it == heldFolders().end() || --it->depth > 0)
        return;
    if (it->fd >= 0)
        ::close(it->fd); // releases the lock
    heldFolders().erase(it);
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    return writeFileAtomically(path, data, WriteOptions());
}

PendingFile::~PendingFile()
{
    if (m_fd >= 0 || !m_temp.isEmpty())
        discard();
}

bool PendingFile::create(const QString &target, mode_t mode)
{
    m_target = encoded(target);
    m_folder = QFileInfo(target).absolutePath();
    m_temp.clear();
    m_committed = false;
    if (unnamedAllowed() && canNameUnnamed()) {
        m_fd = ::open(encoded(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            // Taken now, it holds for the name the file gets later.
            tryLock(m_fd);
            return true;
        }
        // A file system without unnamed files: a named one instead.
    }
    // Named and locked under the folder's lock, which every clean-up takes
    // before it looks at a temporary.
    FolderLock lock(m_folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = encoded(temporaryNameFor(target));
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_temp = name;
            tryLock(m_fd);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PendingFile::commit(bool replace)
{
    if (m_fd < 0 || m_committed) {
        errno = EBADF;
        return m_committed;
    }
    FolderLock lock(m_folder);
    if (m_temp.isEmpty()) {
        if (!replace) {
            // A link never replaces an entry of its name.
            if (!linkDescriptor(m_fd, m_target))
                return false;
            m_committed = true;
            return true;
        }
        // The one step that replaces is a rename, which needs a name.
        for (int attempt = 0; m_temp.isEmpty() && attempt < 16; ++attempt) {
            const QByteArray name = encoded(temporaryNameFor(QFile::decodeName(m_target)));
            if (linkDescriptor(m_fd, name))
                m_temp = name;
            else if (errno != EEXIST)
                return false;
        }
        if (m_temp.isEmpty())
            return false;
    }
    if (replace) {
        if (::rename(m_temp.constData(), m_target.constData()) != 0)
            return false;
    } else if (::renameat2(AT_FDCWD, m_temp.constData(), AT_FDCWD, m_target.constData(),
                           RENAME_NOREPLACE)
               != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: a hard link fails on
        // an existing name too.
        if (::link(m_temp.constData(), m_target.constData()) != 0)
            return false;
        ::unlink(m_temp.constData());
    }
    m_temp.clear();
    m_committed = true;
    return true;
}

void PendingFile::discard()
{
    const int saved = errno;
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    errno = saved;
}

LockFile::LockFile(const QString &path)
{
    const QByteArray name = encoded(path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    m_acquired = m_fd < 0 || tryLock(m_fd);
}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool writeFileAtomically(const QString &path, const QByteArray &data, const WriteOptions &options)
{
    QString target = options.exactName ? path : resolveNoCase(path);
    // A link is followed to the file it names, which is the one replaced.
    const QFileInfo info(target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray targetName = encoded(target);

    struct stat st
    {
    };
    const bool exists = ::stat(targetName.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = EISDIR; // a folder, pipe or device is never replaced
        return false;
    }
    if (exists && options.createOnly) {
        errno = EEXIST;
        return false;
    }
    // The new file is made readable by the owner only until it has the
    // permissions it is to have.
    const bool setMode = exists || options.permissions;
    const mode_t mode = exists ? mode_t(st.st_mode & 07777)
                               : (options.permissions ? modeOf(*options.permissions) : 0);

    if (writeFaultAt(WriteStep::Create, target))
        return false;
    PendingFile file;
    if (!file.create(target, setMode ? S_IRUSR | S_IWUSR : 0666))
        return false;
    const auto fail = [&] {
        file.discard();
        return false;
    };
    if (setMode && ::fchmod(file.fd(), mode) != 0)
        return fail();
    if (!writeAndFlush(file.fd(), data, target))
        return fail();
    if (writeFaultAt(WriteStep::Sync, target) || ::fsync(file.fd()) != 0)
        return fail();
    {
        // Renames in a folder do not overlap a look-up that lists it.
        FolderLock lock(folder);
        if (writeFaultAt(WriteStep::Rename, target) || !file.commit(!options.createOnly))
            return fail();
    }
    file.discard();
    syncFolder(folder);
    return true;
}

bool makeFolder(const QString &path, QFile::Permissions permissions)
{
    if (writeFaultAt(WriteStep::Create, path))
        return false;
    return ::mkdir(encoded(path).constData(), modeOf(permissions)) == 0;
}

StagingFolder::StagingFolder(const QString &target, QFile::Permissions permissions)
    : m_target(target)
{
    // Made and locked under the lock of the folder it is made in, which
    // every clean-up takes before it looks at a staging folder.
    FolderLock outer(QFileInfo(target).absolutePath());
    bool madeIt = false;
    for (int attempt = 0; !madeIt && attempt < 16; ++attempt) {
        m_path = temporaryNameFor(target);
        madeIt = makeFolder(m_path, permissions);
        if (!madeIt && errno != EEXIST)
            return;
    }
    if (!madeIt)
        return;
    m_made = true;
    m_lock = std::make_unique<FolderLock>(m_path);
}

StagingFolder::~StagingFolder()
{
    if (m_made && !m_committed)
        QDir(m_path).removeRecursively();
}

bool StagingFolder::commit()
{
    if (!m_made || m_committed)
        return m_committed;
    const QString folder = QFileInfo(m_target).absolutePath();
    {
        FolderLock lock(folder);
        if (writeFaultAt(WriteStep::Rename, m_target))
            return false;
        // No replacing rename: a folder of that name made meanwhile (even an
        // empty one) is never taken over.
        if (::renameat2(AT_FDCWD, encoded(m_path).constData(), AT_FDCWD,
                        encoded(m_target).constData(), RENAME_NOREPLACE)
            != 0) {
            if ((errno != EINVAL && errno != ENOSYS) || QFileInfo::exists(m_target)
                || ::rename(encoded(m_path).constData(), encoded(m_target).constData()) != 0)
                return false;
        }
    }
    m_committed = true;
    syncFolder(folder);
    return true;
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += windows1252Bytes(l);
        out += "\r\n";
    }
    return out;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    for (const QString &l : lines) {
        if (!fitsWindows1252(l))
            return false;
    }
    return writeFileAtomically(path, crlfLines(lines));
}

namespace {

ReadStatus readRegular(const QString &path, QByteArray &data, qint64 limit, bool wholeOnly)
{
    data.clear();
    // O_NONBLOCK: opening a pipe would wait for a writer.
    const int fd
        = ::open(encoded(resolveNoCase(path)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (wholeOnly && st.st_size > limit)) {
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    const qint64 want = wholeOnly ? limit + 1 : limit;
    data.resize(qsizetype(qMin<qint64>(want, qMax<qint64>(st.st_size, 0) + 1)));
    qint64 got = 0;
    while (got < want) {
        if (got == data.size())
            data.resize(qsizetype(qMin<qint64>(want, data.size() * 2 + 4096)));
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            data.clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (wholeOnly && got > limit) {
        data.clear();
        return ReadStatus::Unreadable;
    }
    data.resize(qsizetype(got));
    return ReadStatus::Ok;
}

} // namespace

ReadStatus readDataFile(const QString &path, QByteArray &data, qint64 limit)
{
    return readRegular(path, data, limit, true);
}

ReadStatus readFileStart(const QString &path, QByteArray &data, qint64 limit)
{
    return readRegular(path, data, limit, false);
}

bool readFile(const QString &path, QByteArray &data)
{
    return readDataFile(path, data) == ReadStatus::Ok;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool FieldReader::open(const QString &path)
{
    m_pos = 0;
    m_data.clear();
    return readFile(path, m_data);
}

bool FieldReader::atEnd() const
{
    // Trailing line ends and blanks hold no further field.
    for (qsizetype i = m_pos; i < m_data.size(); ++i) {
        const char c = m_data[i];
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != 0x1a)
            return false;
    }
    return true;
}

namespace {
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Steps over one separator: a comma, or a line end (CR LF counted once).
void skipSeparator(const QByteArray &d, qsizetype &p)
{
    if (p >= d.size())
        return;
    if (d[p] == ',') {
        ++p;
        return;
    }
    if (d[p] == '\r') {
        ++p;
        if (p < d.size() && d[p] == '\n')
            ++p;
        return;
    }
    if (d[p] == '\n')
        ++p;
}
} // namespace

bool FieldReader::next(QString &field, bool *wasQuoted)
{
    const QByteArray &d = m_data;
    qsizetype p = m_pos;
    // A comma that ends its line delimits an empty field: "0," holds two.
    while (p < d.size() && (d[p] == ' ' || d[p] == '\t'))
        ++p;
    if (m_pos > 0 && d[m_pos - 1] == ',' && p < d.size() && isLineEnd(d[p])) {
        skipSeparator(d, p);
        m_pos = p;
        field.clear();
        if (wasQuoted)
            *wasQuoted = false;
        return true;
    }
    // Leading blanks, and empty lines before a field, are skipped.
    while (p < d.size() && (d[p] == ' ' || d[p] == '\t' || isLineEnd(d[p]))) {
        // A line end directly after a comma ends an empty field only when
        // the comma was the last thing read; blank lines are skipped.
        ++p;
    }
    if (p >= d.size() || d[p] == 0x1a) {
        m_pos = d.size();
        return false;
    }
    QByteArray value;
    bool q = false;
    if (d[p] == '"') {
        q = true;
        ++p;
        const qsizetype close = d.indexOf('"', p);
        const qsizetype end = close < 0 ? d.size() : close;
        value = d.mid(p, end - p);
        p = close < 0 ? d.size() : close + 1;
        // Whatever follows the closing quote up to the separator is dropped.
        while (p < d.size() && d[p] != ',' && !isLineEnd(d[p]))
            ++p;
    } else {
        const qsizetype start = p;
        while (p < d.size() && d[p] != ',' && !isLineEnd(d[p]))
            ++p;
        value = d.mid(start, p - start).trimmed();
    }
    skipSeparator(d, p);
    m_pos = p;
    field = fromWindows1252(value);
    if (wasQuoted)
        *wasQuoted = q;
    return true;
}

bool FieldReader::nextLine(QString &line)
{
    const QByteArray &d = m_data;
    if (m_pos >= d.size())
        return false;
    qsizetype p = m_pos;
    while (p < d.size() && !isLineEnd(d[p]))
        ++p;
    line = fromWindows1252(d.mid(m_pos, p - m_pos));
    if (p < d.size()) {
        if (d[p] == '\r' && p + 1 < d.size() && d[p + 1] == '\n')
            p += 2;
        else
            ++p;
    }
    m_pos = p;
    return true;
}

QStringList splitLines(const QByteArray &data)
{
    QStringList out;
    FieldReader r(data);
    QString l;
    while (r.nextLine(l))
        out.append(l);
    return out;
}

} // namespace plat
