#pragma once
// Folder look-ups and paths in the manner the console's routines expect of
// the original directory calls.
#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

struct DirEntry
{
    QString name; // as it is on disk
    bool isDir = false;
    bool readOnly = false; // no owner write bit
    bool hidden = false; // leading dot
};

// Entries of folder whose names match pattern ("*", "?", and "*." for names
// without a period), without regard to case, sorted without regard to case.
// Only regular files and folders: never pipes, devices or dangling links,
// nor the temporaries of a write (plat::isTemporaryName).
// Folders are included only when withDirs is set; "." and ".." never are.
QList<DirEntry> listDir(const QString &folder, const QString &pattern, bool withDirs = false);
// Only the names of the files (no folders) matching pattern.
QStringList dirFiles(const QString &folder, const QString &pattern);
// Only the names of the folders matching pattern.
QStringList dirFolders(const QString &folder, const QString &pattern);
// True when a file (not a folder) whose name equals name without regard to
// case lies in folder.
bool fileExistsNoCase(const QString &folder, const QString &name);
// The name as it is on disk of a regular file matching name without regard
// to case, or an empty text.
QString findNoCase(const QString &folder, const QString &name);
// The one resolution of a data file's name without regard to case, used by
// every reader and writer: path itself when it names an existing entry;
// else the regular file or folder beside it whose name differs only in
// case; else path (a new file takes the name asked for). The exact name is
// looked up first, so a listing that misses an entry during another
// process's rename never makes an existing file look absent.
QString resolveNoCase(const QString &path);
// The wildcard match used by listDir.
bool wildcardMatch(const QString &pattern, const QString &name);

// folder joined with name by "/" (no doubled separator after a root).
QString joinPath(const QString &folder, const QString &name);

// The folder of the running program.
QString programFolder();
// The file name of the running program.
QString programFileName();

// The stand-in for the Windows directory: $CALLORA_WINDOWS_DIR, else the
// system's binary folder.
QString windowsDirectory();

// True when the folder can be entered (exists, is a folder, may be searched).
bool canEnterFolder(const QString &path);

// File names as the file system holds them: bytes, mostly UTF-8. A name
// that is not valid UTF-8 still gets a text of its own, each byte outside a
// valid sequence standing as the character U+DC80 to U+DCFF, and that text
// gives the same bytes back; QFile::encodeName would turn those bytes into
// U+FFFD and lose the file. Every call of the system on a listed name
// encodes it so.
QString decodeFileName(const QByteArray &name);
QByteArray encodeFileName(const QString &name);

} // namespace plat
