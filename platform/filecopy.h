#pragma once
// Copying and renaming files so that a target is never seen half-written:
// the copy goes into a file beside the target and is renamed over it only
// when it is complete, so a copy that fails part-way (a full disk, a read
// error) leaves the old target whole and no partial file.
#include <QString>
#include <functional>

namespace plat {

struct CopyResult
{
    bool ok = false;
    int error = 0; // errno of the step that failed
};

// Copies source to target. With replace, an existing target is replaced
// (keeping its permissions); without, an existing target makes the copy
// fail with EEXIST. The data moves in large blocks through the kernel's
// file copy where it can; pump runs between blocks (to let the window
// repaint during a large file).
CopyResult copyFile(const QString &source, const QString &target, bool replace,
                    const std::function<void()> &pump = {});

// Renames from to to. Without replace an existing to is never replaced
// (EEXIST). EXDEV when the two lie on different file systems.
CopyResult renameFile(const QString &from, const QString &to, bool replace);

// True when both paths name one file (the same file system object).
bool sameFile(const QString &a, const QString &b);
// True when something (a file, a folder, a link, even a dangling one) has
// that name.
bool nameTaken(const QString &path);

// Tests: the number of bytes after which writes to a copy's target fail
// with ENOSPC (a negative number: never), asked for each copy with the
// target's path. An empty function turns the fault off. Returns the
// previous one.
using CopyFault = std::function<qint64(const QString &target)>;
CopyFault setCopyFault(CopyFault fault);

} // namespace plat
