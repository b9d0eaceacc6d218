#include "folderlisting.h"

#include "datafile.h"
#include "files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
} // namespace

FolderListing::FolderListing(const QString &folder) : m_folder(folder)
{
    if (folder.isEmpty())
        return;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    m_listed = true;
    while (const dirent *d = ::readdir(dir)) {
        const char *n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        Entry e;
        e.name = QFile::decodeName(n);
        e.kind = kindOf(d->d_type);
        m_byFoldedName.insert(e.name.toCaseFolded(), m_entries.size());
        m_entries.append(std::move(e));
    }
    ::closedir(dir);
}

bool FolderListing::isFile(const Entry &e) const
{
    if (e.kind == Kind::Unknown)
        return QFileInfo(joinPath(m_folder, e.name)).isFile();
    return e.kind == Kind::File;
}

bool FolderListing::isFolder(const Entry &e) const
{
    if (e.kind == Kind::Unknown)
        return QFileInfo(joinPath(m_folder, e.name)).isDir();
    return e.kind == Kind::Folder;
}

QString FolderListing::findFile(const QString &name) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    if (!m_listed)
        return QFileInfo(joinPath(m_folder, name)).isFile() ? name : QString();
    const QList<qsizetype> same = m_byFoldedName.values(name.toCaseFolded());
    for (qsizetype i : same) {
        const Entry &e = m_entries.at(i);
        if (e.name == name && isFile(e))
            return name;
    }
    // Of several names in other cases the first by code point is taken, so
    // the answer does not depend on the folder's order.
    QString found;
    for (qsizetype i : same) {
        const Entry &e = m_entries.at(i);
        // Only a regular file: a pipe or device would block or mislead.
        if (e.name.compare(name, Qt::CaseInsensitive) == 0 && isFile(e)
            && (found.isEmpty() || e.name < found))
            found = e.name;
    }
    return found;
}

bool readPlainFile(const QString &path, qint64 limit, QByteArray &data)
{
    return readFileStart(path, data, limit) == ReadStatus::Ok;
}

} // namespace plat
