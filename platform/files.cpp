#include "files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "datafile.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool wildcardMatch(const QString &pattern, const QString &name)
{
    // "*." stands for names without a period.
    if (pattern == QLatin1String("*."))
        return !name.contains(QLatin1Char('.'));
    if (pattern.endsWith(QLatin1String(".")) && !pattern.endsWith(QLatin1String("*.")))
        return wildcardMatch(pattern.left(pattern.size() - 1), name) && !name.contains('.');
    // Iterative match with backtracking over the last star.
    const QString p = pattern.toUpper();
    const QString n = name.toUpper();
    qsizetype pi = 0, ni = 0, star = -1, mark = 0;
    while (ni < n.size()) {
        // A star of the pattern is always a wildcard, also where the name
        // holds a star of its own.
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = ni;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (star >= 0) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    // "NAME.*" also matches "NAME" without an extension, as the original did.
    if (pi + 2 == p.size() && p[pi] == QLatin1Char('.') && p[pi + 1] == QLatin1Char('*'))
        return true;
    return pi == p.size();
}

namespace {

enum class Kind { None, File, Folder, Other };

// What path names, a link followed to its target.
Kind kindOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(encodeFileName(path).constData(), &st) != 0)
        return Kind::None;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

// The entry of folder whose name equals name without regard to case (the
// first in sorted order when several do), a regular file or a folder.
QString listedNoCase(const QString &folder, const QString &name)
{
    DIR *d = ::opendir(encodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder));
    if (!d)
        return {};
    QStringList matches;
    while (const dirent *e = ::readdir(d)) {
        const QString n = decodeFileName(QByteArray(e->d_name));
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            matches.append(n);
    }
    ::closedir(d);
    std::sort(matches.begin(), matches.end());
    for (const QString &n : matches) {
        const Kind k = kindOf(joinPath(folder, n));
        if (k == Kind::File || k == Kind::Folder)
            return n;
    }
    return {};
}

} // namespace

QString resolveNoCase(const QString &path)
{
    if (path.isEmpty() || kindOf(path) != Kind::None)
        return path;
    const QFileInfo fi(path);
    const QString folder = fi.path();
    const QString name = fi.fileName();
    // A path ending in a slash has no last part to look up.
    if (name.isEmpty())
        return path;
    // Under the folder's lock no writer of this console renames there while
    // the folder is listed.
    FolderLock lock(folder);
    // Looked up again because a writer may have renamed the file into place before the lock was
    // taken.
    if (kindOf(path) != Kind::None)
        return path;
    const QString onDisk = listedNoCase(folder, name);
    // Only the last part is matched without case; the folder must be spelled exactly. A bare name
    // found this way comes back with "./" in front.
    return onDisk.isEmpty() ? path : joinPath(folder, onDisk);
}

QList<DirEntry> listDir(const QString &folder, const QString &pattern, bool withDirs)
{
    QList<DirEntry> out;
    QDir dir(folder);
    // An empty path would make QDir list the working directory.
    if (folder.isEmpty() || !dir.exists())
        return out;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    if (withDirs)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QFileInfoList infos = dir.entryInfoList(filters, QDir::NoSort);
    for (const QFileInfo &fi : infos) {
        if (!wildcardMatch(pattern, fi.fileName()))
            continue;
        // A pipe or device would block or mislead whoever opens it; a
        // writer's temporary is no file of the console's yet.
        if ((!fi.isFile() && !fi.isDir()) || isTemporaryName(fi.fileName()))
            continue;
        DirEntry e;
        e.name = fi.fileName();
        e.isDir = fi.isDir();
        e.readOnly = !(fi.permissions() & QFileDevice::WriteOwner);
        e.hidden = e.name.startsWith(QLatin1Char('.'));
        out.append(e);
    }
    std::sort(out.begin(), out.end(), [](const DirEntry &a, const DirEntry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names differing only in case fall back to an exact comparison, so their order is fixed.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

QStringList dirFiles(const QString &folder, const QString &pattern)
{
    QStringList names;
    for (const DirEntry &e : listDir(folder, pattern, false))
        names.append(e.name);
    return names;
}

QStringList dirFolders(const QString &folder, const QString &pattern)
{
    QStringList names;
    // The pattern applies to folder names too, so "*." leaves out a folder named "a.b".
    for (const DirEntry &e : listDir(folder, pattern, true)) {
        if (e.isDir)
            names.append(e.name);
    }
    return names;
}

QString findNoCase(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QString path = resolveNoCase(joinPath(folder, name));
    // The resolved path may be a folder, or the unchanged path of something absent.
    if (kindOf(path) != Kind::File)
        return {};
    return QFileInfo(path).fileName();
}

bool fileExistsNoCase(const QString &folder, const QString &name)
{
    return !findNoCase(folder, name).isEmpty();
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString windowsDirectory()
{
    const QByteArray env = qgetenv("CALLORA_WINDOWS_DIR");
    // A variable set to an empty text counts as not set.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/usr/bin");
}

bool canEnterFolder(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // For a folder, X_OK asks for the right to search it, not to list it.
    return QFileInfo(path).isDir() && ::access(p.constData(), X_OK) == 0;
}

namespace {

// The length of the valid UTF-8 sequence at data[i], or 0.
int utf8Length(const QByteArray &data, qsizetype i)
{
    const auto at = [&](qsizetype k) { return quint8(data.at(k)); };
    const quint8 b = at(i);
    int len = 0;
    quint8 low = 0x80, high = 0xBF; // the second byte's range
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            low = 0xA0; // no overlong forms
        if (b == 0xED)
            high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + len > data.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (int k = 2; k < len; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    return len;
}

bool isEscapedByte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

} // namespace

QString decodeFileName(const QByteArray &name)
{
    QString out;
    out.reserve(name.size());
    qsizetype i = 0;
    while (i < name.size()) {
        const int len = utf8Length(name, i);
        if (len == 0) {
            out.append(QChar(char16_t(0xDC00 + quint8(name.at(i)))));
            ++i;
        } else {
            out.append(QString::fromUtf8(name.constData() + i, len));
            i += len;
        }
    }
    return out;
}

QByteArray encodeFileName(const QString &name)
{
    if (std::none_of(name.cbegin(), name.cend(),
                     [](QChar c) { return isEscapedByte(c.unicode()); }))
        return QFile::encodeName(name);
    QByteArray out;
    qsizetype start = 0; // the run of ordinary text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // A low surrogate after a high one is half of a pair, not a byte.
        if (!isEscapedByte(c) || (i > 0 && name.at(i - 1).isHighSurrogate()))
            continue;
        out += QStringView(name).mid(start, i - start).toUtf8();
        out += char(c - 0xDC00);
        start = i + 1;
    }
    out += QStringView(name).mid(start).toUtf8();
    return out;
}

} // namespace plat
