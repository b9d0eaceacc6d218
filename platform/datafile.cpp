#include "datafile.h"

#include "files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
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

bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// The temporary an older build's writer left: "NAME.xxxxxx" with six random
// letters and digits of both cases, beside its data file NAME.
bool isLegacyTemporary(const QString &folder, const QString &name)
{
    const qsizetype dot = name.size() - 7;
    if (dot < 1 || name[dot] != QLatin1Char('.'))
        return false;
    bool upper = false, other = false;
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (!isLetterOrDigit(name[i]))
            return false;
        (name[i].isUpper() ? upper : other) = true;
    }
    if (!upper || !other)
        return false;
    const QString base = name.left(dot);
    static const QStringList kDataExtensions {
        QStringLiteral(".DAT"), QStringLiteral(".VOI"), QStringLiteral(".CFG"),
        QStringLiteral(".GCD"), QStringLiteral(".GFX"), QStringLiteral(".GMG"),
        QStringLiteral(".GMB"), QStringLiteral("._FD"), QStringLiteral("._TX")};
    bool data = false;
    for (const QString &e : kDataExtensions)
        data = data || base.endsWith(e, Qt::CaseInsensitive);
    return data && QFileInfo(joinPath(folder, base)).isFile();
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

// Closes fd keeping errno.
void closeKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

void unlinkKeepingErrno(const QByteArray &path)
{
    const int saved = errno;
    ::unlink(path.constData());
    errno = saved;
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

// Puts the temporary in place of target; with createOnly never over an
// existing file.
bool putInPlace(const QByteArray &temp, const QByteArray &target, bool createOnly)
{
    if (!createOnly)
        return ::rename(temp.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link fails on an
    // existing name too.
    if (::link(temp.constData(), target.constData()) != 0)
        return false;
    ::unlink(temp.constData());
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

QString temporaryNameFor(const QString &name)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix = QStringLiteral(".~");
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
    return name + suffix;
}

bool isTemporaryName(const QString &name)
{
    const qsizetype mark = name.size() - 8;
    if (mark < 1 || name.mid(mark, 2) != QLatin1String(".~"))
        return false;
    for (qsizetype i = mark + 2; i < name.size(); ++i) {
        if (!isLetterOrDigit(name[i]))
            return false;
    }
    return true;
}

int removeStaleTemporaries(const QString &folder)
{
    int removed = 0;
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink())
            continue;
        const bool own = isTemporaryName(name);
        if (!own && !(fi.isFile() && isLegacyTemporary(folder, name)))
            continue;
        // A running write holds the lock of its temporary (a file, or the
        // folder a mailbox is made in); what nobody holds is a crash's.
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool stale = !own || tryLock(fd);
        bool done = false;
        if (stale)
            done = fi.isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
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
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = encoded(temporaryNameFor(target));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    setMode ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Held until the file is in place, so that a start-up's clean-up never
    // takes this write's file for a crash's.
    tryLock(fd);
    const auto fail = [&] {
        closeKeepingErrno(fd);
        unlinkKeepingErrno(temp);
        return false;
    };
    if (setMode && ::fchmod(fd, mode) != 0)
        return fail();
    if (!writeAndFlush(fd, data, target))
        return fail();
    if (writeFaultAt(WriteStep::Sync, target) || ::fsync(fd) != 0)
        return fail();
    {
        // Renames in a folder do not overlap a look-up that lists it.
        FolderLock lock(folder);
        if (writeFaultAt(WriteStep::Rename, target)
            || !putInPlace(temp, targetName, options.createOnly))
            return fail();
    }
    ::close(fd);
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
        out += l.toLatin1();
        out += "\r\n";
    }
    return out;
}

bool writeLines(const QString &path, const QStringList &lines)
{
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
    field = QString::fromLatin1(value);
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
    line = QString::fromLatin1(d.mid(m_pos, p - m_pos));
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
