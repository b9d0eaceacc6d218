#include "folderlisting.h"

#include "datafile.h"
#include "files.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
FolderListing::Kind kindOf(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return FolderListing::Kind::File;
    case DT_DIR:
        return FolderListing::Kind::Folder;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
        return FolderListing::Kind::Other;
    default:
        return FolderListing::Kind::Unknown;
    }
}
// end is in lower case and ASCII.
bool endsWithNoCase(const char *name, const QByteArray &end)
{
    const size_t n = std::strlen(name);
    const size_t e = size_t(end.size());
    if (n < e)
        return false;
    for (size_t i = 0; i < e; ++i) {
        char c = name[n - e + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != end[qsizetype(i)])
            return false;
    }
    return true;
}
} // namespace

FolderListing::FolderListing(const QString &folder, const QString &ending) : m_folder(folder)
{
    if (folder.isEmpty())
        return;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    m_listed = true;
    // Names are compared with the ending before they are decoded: most of
    // a program folder's entries are prompts and mailboxes.
    const QByteArray end = ending.toUtf8().toLower();
    const bool asciiEnding = end.size() == ending.size();
    while (const dirent *d = ::readdir(dir)) {
        const char *n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        if (!end.isEmpty() && asciiEnding && !endsWithNoCase(n, end))
            continue;
        Entry e;
        e.name = QFile::decodeName(n);
        if (!ending.isEmpty() && !asciiEnding && !e.name.endsWith(ending, Qt::CaseInsensitive))
            continue;
        e.kind = kindOf(d->d_type);
        m_entries.append(std::move(e));
    }
    ::closedir(dir);
}

void FolderListing::buildIndex() const
{
    if (m_indexed)
        return;
    m_indexed = true;
    m_byName.reserve(m_entries.size());
    m_byFoldedName.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString &name = m_entries.at(i).name;
        m_byName.insert(name, i);
        m_byFoldedName.insert(name.toCaseFolded(), i);
    }
}

QStringList folderNames(const QString &folder)
{
    QStringList names;
    DIR *dir = folder.isEmpty() ? nullptr : ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *d = ::readdir(dir)) {
        const char *n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const FolderListing::Kind kind = kindOf(d->d_type);
        if (kind != FolderListing::Kind::Folder && kind != FolderListing::Kind::Unknown)
            continue;
        const QString name = QFile::decodeName(n);
        if (kind == FolderListing::Kind::Folder || QFileInfo(joinPath(folder, name)).isDir())
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool FolderListing::isFile(const Entry &e) const
{
    if (e.kind == Kind::Unknown)
        return QFileInfo(joinPath(m_folder, e.name)).isFile();
    return e.kind == Kind::File;
}

qsizetype FolderListing::findFileIndex(const QString &name) const
{
    if (!m_listed || name.isEmpty() || name.contains(QLatin1Char('/')))
        return -1;
    buildIndex();
    const auto exact = m_byName.constFind(name);
    if (exact != m_byName.cend() && isFile(m_entries.at(*exact)))
        return *exact;
    // Of several names in other cases the first by code point is taken, so
    // the answer does not depend on the folder's order.
    qsizetype found = -1;
    const QString folded = name.toCaseFolded();
    for (auto it = m_byFoldedName.constFind(folded);
         it != m_byFoldedName.cend() && it.key() == folded; ++it) {
        const Entry &e = m_entries.at(*it);
        // Only a regular file: a pipe or device would block or mislead.
        if (isFile(e) && (found < 0 || e.name < m_entries.at(found).name))
            found = *it;
    }
    return found;
}

QString FolderListing::findFile(const QString &name) const
{
    if (!m_listed) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return {};
        return QFileInfo(joinPath(m_folder, name)).isFile() ? name : QString();
    }
    const qsizetype i = findFileIndex(name);
    return i < 0 ? QString() : m_entries.at(i).name;
}

namespace {
// Reads from a file opened relative to dirFd (AT_FDCWD for a path).
bool readPlainFileAt(int dirFd, const char *path, qint64 limit, QByteArray &data)
{
    data.clear();
    // Opened without waiting, so a pipe never blocks; only a plain file is
    // then read.
    const int fd = ::openat(dirFd, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is a hint only: the file may grow or shrink while it is read.
    // One byte more than its size, so that the end is seen without growing.
    const qint64 want = qMin<qint64>(limit, st.st_size > 0 ? st.st_size + 1 : 4096);
    data.resize(want);
    qint64 got = 0;
    while (got < limit) {
        if (got == data.size())
            data.resize(qMin<qint64>(limit, data.size() * 2));
        const qint64 asked = data.size() - got;
        const ssize_t n = ::read(fd, data.data() + got, size_t(asked));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            data.clear();
            return false;
        }
        if (n == 0)
            break;
        got += n;
        // A short read that reaches the size is the end: no read more to
        // be told so.
        if (n < asked && got >= st.st_size)
            break;
    }
    ::close(fd);
    data.resize(got);
    return true;
}
} // namespace

bool readPlainFile(const QString &path, qint64 limit, QByteArray &data)
{
    return readFileStart(path, data, limit) == ReadStatus::Ok;
}

PlainFileBatch::PlainFileBatch(const QString &folder, const QStringList &names, qint64 limit)
    : m_names(names),
      m_limit(limit),
      m_data(size_t(names.size())),
      m_state(new std::atomic<quint8>[size_t(names.size())])
{
    for (qsizetype k = 0; k < names.size(); ++k)
        m_state[size_t(k)].store(NotRead, std::memory_order_relaxed);
    // Names are opened relative to the folder, so the kernel walks the
    // folder's path once and not once per file.
    m_dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening and reading small files costs mostly system time, which a
    // few threads share well; a small folder is left to take().
    const int threads = names.size() < 256 ? 0 : qBound(1, QThread::idealThreadCount() - 1, 3);
    for (int t = 0; m_dirFd >= 0 && t < threads; ++t)
        m_threads.emplace_back([this] { work(); });
}

PlainFileBatch::~PlainFileBatch()
{
    // Nothing more is handed out: the threads stop at their next file.
    m_next.store(m_names.size());
    for (std::thread &t : m_threads)
        t.join();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

void PlainFileBatch::readOne(qsizetype k)
{
    const QString &name = m_names.at(k);
    const bool ok = m_dirFd >= 0 && !name.contains(QLatin1Char('/'))
        && readPlainFileAt(m_dirFd, QFile::encodeName(name).constData(), m_limit,
                           m_data[size_t(k)]);
    m_state[size_t(k)].store(ok ? Read : Failed, std::memory_order_release);
}

void PlainFileBatch::work()
{
    for (qsizetype k = m_next++; k < m_names.size(); k = m_next++) {
        quint8 expected = NotRead;
        if (m_state[size_t(k)].compare_exchange_strong(expected, Reading))
            readOne(k);
    }
}

const QByteArray *PlainFileBatch::take(qsizetype k)
{
    if (k < 0 || k >= m_names.size())
        return nullptr;
    std::atomic<quint8> &state = m_state[size_t(k)];
    quint8 s = state.load(std::memory_order_acquire);
    if (s == NotRead) {
        quint8 expected = NotRead;
        if (state.compare_exchange_strong(expected, Reading))
            readOne(k);
        s = state.load(std::memory_order_acquire);
    }
    // Another thread is reading it: a few microseconds.
    while (s == Reading) {
        std::this_thread::yield();
        s = state.load(std::memory_order_acquire);
    }
    return s == Read ? &m_data[size_t(k)] : nullptr;
}

} // namespace plat
