#pragma once
// Copying and renaming files so that a target is never seen half-written:
// the copy is written unnamed (or, where the file system cannot, into a
// temporary beside the target that the clean-up recognises) and put in
// place only when it is complete, so a copy that fails or is killed
// part-way (a full disk, a read error) leaves the old target whole and no
// partial file.
#include "datafile.h"

#include <QString>
#include <functional>

namespace plat {

struct CopyResult
{
    bool ok = false;
    int error = 0; // errno of the step that failed
};

// Copies source to target. Only a regular file is copied (EISDIR for a
// folder, EINVAL for a pipe or a device, refused before it is opened).
// With replace, an existing target is replaced (keeping its permissions,
// the new data on the disk before the old goes); without, an existing
// target makes the copy fail with EEXIST, also one made during the copy.
// A target that is the source itself fails with EINVAL. The data moves in large blocks through the
// kernel's file copy where it can; pump runs between blocks (to let the window repaint during a
// large file).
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
// Tests: consulted with the target's path before the steps of a copy that
// follow the data (Sync when it replaces a file, Flush for the close,
// Rename for putting it in place); true fails the step with ENOSPC.
using CopyStepFault = std::function<bool(WriteStep step, const QString &target)>;
CopyStepFault setCopyStepFault(CopyStepFault fault);

} // namespace plat
