/*
 * Carries out the browser's file commands: copying or moving, renaming, deleting, changing the
 * write bits, and finding the type and size of a volume. CopyOneFile and MakeTargetFolder get
 * their folders from the caller; elsewhere a bare file name is resolved against the process's
 * current directory, which must therefore be the folder the list shows. Functions that take a
 * parent widget ask and report in message boxes, while the others only return a result.
 */
#include "fileops.h"

#include "platform/filecopy.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void errorBox(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Error"), plat::MsgIcon::Critical);
}

plat::MsgResult confirmBox(QWidget *parent, const QString &text, plat::MsgButtons buttons)
{
    return plat::messageBox(parent, text, QStringLiteral("Confirm"), plat::MsgIcon::Question,
                            buttons);
}

} // namespace

CopyOutcome CopyOneFile(QWidget *parent, const QString &name, const QString &source,
                        const QString &target, bool move, const std::function<void()> &pump)
{
    // An absolute name would ignore both folders and make from and to equal, so name has to be a
    // bare one.
    const QString from = QDir(source).absoluteFilePath(name);
    const QString to = QDir(target).absoluteFilePath(name);
    const QString failure = QStringLiteral("Error copying file ") + name;
    // The file itself (the source folder again, or another name of it):
    // replacing it would lose it.
    if (plat::sameFile(from, to)) {
        errorBox(parent, QStringLiteral("File cannot be copied onto itself ") + name);
        return CopyOutcome::Failed;
    }
    const bool replace = plat::nameTaken(to);
    if (replace
        && confirmBox(parent,
                      QStringLiteral("File already exists ") + name
                          + QStringLiteral(" Overwrite ?"),
                      plat::MsgButtons::NoOk)
            != plat::MsgOk)
        return CopyOutcome::Skipped;

    if (move) {
        // Within one file system a move is a rename, which replaces the
        // target in one step; across file systems it is a copy.
        const plat::CopyResult r = plat::renameFile(from, to, replace);
        if (r.ok)
            return CopyOutcome::Copied;
        // Only EXDEV, a rename across file systems, falls through to the copy below; for any other
        // error a copy is not tried.
        if (r.error != EXDEV) {
            errorBox(parent, failure);
            return CopyOutcome::Failed;
        }
    }
    if (!plat::copyFile(from, to, replace, pump).ok) {
        errorBox(parent, failure);
        return CopyOutcome::Failed;
    }
    // The source goes last, after a complete copy, so a failure at any step leaves at least one
    // whole file. When only this unlink fails, both files exist and the outcome is Failed.
    if (move && ::unlink(plat::encodeFileName(from).constData()) != 0) {
        errorBox(parent, failure);
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

bool MakeTargetFolder(QWidget *parent, const QString &typed, const QString &folder)
{
    if (plat::canEnterFolder(folder))
        return true;
    if (confirmBox(parent,
                   QStringLiteral("Path does not exist ") + typed + QStringLiteral(" Create ?"),
                   plat::MsgButtons::OkCancel)
        != plat::MsgOk)
        return false;
    // mkpath also succeeds for a folder that is already there, so the second test catches one that
    // exists but cannot be entered.
    if (!QDir().mkpath(folder) || !plat::canEnterFolder(folder)) {
        errorBox(parent, QStringLiteral("Error cannot create path ") + typed);
        return false;
    }
    return true;
}

bool ConfirmOverwrite(QWidget *parent, const QString &path)
{
    if (!plat::nameTaken(QDir::current().absoluteFilePath(path)))
        return false;
    return confirmBox(parent,
                      QStringLiteral("File Already Exists ") + path
                          + QStringLiteral(" ,Overwrite ?"),
                      plat::MsgButtons::YesNo)
        != plat::MsgYes;
}

bool readAttributes(const QString &path, FileAttributes &a)
{
    const QString full = QDir::current().absoluteFilePath(path);
    // stat follows a symbolic link, so readOnly describes the link's target while hidden is judged
    // by the link's own name.
    struct stat st;
    if (::stat(plat::encodeFileName(full).constData(), &st) != 0)
        return false;
    a.readOnly = !(st.st_mode & S_IWUSR);
    a.hidden = QFileInfo(full).fileName().startsWith(u'.');
    return true;
}

bool setReadOnly(const QString &path, bool readOnly)
{
    const QByteArray full = plat::encodeFileName(QDir::current().absoluteFilePath(path));
    struct stat st;
    if (::stat(full.constData(), &st) != 0)
        return false;
    // Going back does not restore everything: 0664 made read-only is 0444, and made writable again
    // it is 0644, without the group's bit.
    const mode_t mode
        = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    if (mode == st.st_mode)
        return true;
    // st_mode also holds the file type; the mask leaves the permission, set-id and sticky bits,
    // which are what chmod takes.
    return ::chmod(full.constData(), mode & 07777) == 0;
}

void ChangeAttrib(const QString &path)
{
    // Its result is not looked at: a file that stays read-only shows in
    // what is done with it next.
    setReadOnly(path, false);
}

bool RenameListedFile(QWidget *parent, const QString &oldName, const QString &newName)
{
    const QDir here = QDir::current();
    // An empty name resolves to the folder itself, which exists, so it is kept out of this test to
    // get its own message below.
    if (!newName.isEmpty() && plat::nameTaken(here.absoluteFilePath(newName))) {
        errorBox(parent, QStringLiteral("File Already Exists ") + newName);
        return false;
    }
    if (newName.isEmpty()) {
        errorBox(parent, QStringLiteral("No Name Provided"));
        return false;
    }
    // A name with a folder part would move the file out of the folder the
    // list shows, leaving the list naming a file that is not there.
    if (newName.contains(u'/')
        || !plat::renameFile(here.absoluteFilePath(oldName), here.absoluteFilePath(newName), false)
                .ok) {
        errorBox(parent, QStringLiteral("Cannot Rename File"));
        return false;
    }
    return true;
}

bool DeleteListedFile(const QString &path)
{
    const QString full = QDir::current().absoluteFilePath(path);
    ChangeAttrib(full);
    // The right to unlink comes from the folder, not from the file's write bit, so a failed
    // ChangeAttrib need not stop it.
    return ::unlink(plat::encodeFileName(full).constData()) == 0;
}

// The file system's name is judged first and the device flag only decides for what is left:
// iso9660 on a removable device is CdRom, vfat there is Removable, and ext4 on a fixed disk is
// Fixed.
DriveType driveTypeFor(const QByteArray &fsType, bool removableDevice)
{
    const QByteArray t = fsType.toLower();
    if (t.isEmpty())
        return DriveType::Unknown;
    if (t == "tmpfs" || t == "ramfs")
        return DriveType::RamDisk;
    if (t == "iso9660" || t == "udf")
        return DriveType::CdRom;
    for (const char *net : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph",
                            "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "glusterfs"})
        if (t == net)
            return DriveType::Network;
    return removableDevice ? DriveType::Removable : DriveType::Fixed;
}

namespace {

// Whether the disk behind a device such as /dev/sdb1 says it is removable.
bool deviceIsRemovable(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFile::decodeName(device.mid(5));
    // The sysfs entry is a link; resolved, sdb1 ends in sdb/sdb1, which is what makes the parent
    // folder the disk. No entry gives an empty path.
    QString block = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // A partition's flag is on its disk, the folder above it.
    if (QFileInfo::exists(block + QStringLiteral("/partition")))
        block = QFileInfo(block).path();
    QFile flag(block + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

} // namespace

DriveType driveTypeOf(const QString &path)
{
    const QStorageInfo v(path);
    if (!v.isValid())
        return DriveType::NoRootFolder;
    return driveTypeFor(v.fileSystemType(), deviceIsRemovable(v.device()));
}

QString driveTypeText(int type)
{
    switch (type) {
    case 0:
    case 1:
        return QStringLiteral("Don't Know");
    case 2:
        return QStringLiteral("Removable");
    case 3:
        return QStringLiteral("Fixed");
    case 4:
        return QStringLiteral("Network");
    case 5:
        return QStringLiteral("CD-Rom");
    case 6:
        return QStringLiteral("Ram Disk");
    default:
        return QString();
    }
}

DriveFigures driveFigures(const QString &path)
{
    DriveFigures f;
    const QStorageInfo v(path);
    if (!v.isValid() || !v.isReady())
        return f;
    f.sizeKb = std::max<qint64>(v.bytesTotal(), 0) / 1024;
    // What may still be written, as df gives it: blocks the file system
    // keeps back for the administrator are not free to the user.
    f.freeKb = std::max<qint64>(v.bytesAvailable(), 0) / 1024;
    // Blocks held back for the administrator therefore count as used: 1000 KB in all with 100
    // available gives 900 used, even if 50 more are unallocated.
    f.usedKb = f.sizeKb - f.freeKb;
    return f;
}
