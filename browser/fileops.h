#pragma once
// The browser's file operations on the files its list shows: copying and
// moving one file with the overwrite question, the overwrite question of
// the writers, attributes, renaming with its checks, deleting, and the
// figures of a drive. Names are bare names relative to the current folder
// unless a folder is given; every failure is reported in its own box.
#include <QString>
#include <functional>

class QWidget;

enum class CopyOutcome {
    Copied, // copied (and, for a move, gone from the source folder)
    Skipped, // the user kept the existing target
    Failed, // reported in its box; the source is as it was
};

// Copies (move: moves) the file name from the source folder into the target
// folder. An existing target is replaced only when the user allows it, and
// only once the new copy is complete, so a copy that fails part-way leaves
// the old target whole and no partial file. A target that is the source
// itself is refused. The source of a copy is left alone. pump runs between
// blocks of a large file.
CopyOutcome CopyOneFile(QWidget *parent, const QString &name, const QString &source,
                        const QString &target, bool move, const std::function<void()> &pump = {});

// Makes sure the target folder of a copy exists: when folder (the full path
// of what the user typed as typed) cannot be entered, "Path does not exist
// <typed> Create ?" with OK and Cancel, and on OK the folder with every
// missing folder above it ("Error cannot create path <typed>" when that
// fails). False when there is no folder to copy into.
bool MakeTargetFolder(QWidget *parent, const QString &typed, const QString &folder);

// The question a writer asks before it replaces a file: false when nothing
// has the name path (relative to the current folder, or absolute), else
// "File Already Exists <path> ,Overwrite ?" with Yes and No; true (do not
// write) for any answer but Yes.
bool ConfirmOverwrite(QWidget *parent, const QString &path);

// The attributes that this system has of the original four: read-only is a
// file without its owner's write bit; hidden is a name with a leading dot
// (only a rename changes it); system and archive do not exist here.
struct FileAttributes
{
    bool readOnly = false;
    bool hidden = false;
};
// False (a left unchanged) when the file cannot be looked up.
bool readAttributes(const QString &path, FileAttributes &a);
// Read-only takes every write bit away; writable gives the owner's back.
// Written only when it differs; false when it could not be written.
bool setReadOnly(const QString &path, bool readOnly);
// Clears read-only (the one of the cleared attributes that can be changed
// without renaming the file). Failures are left unreported.
void ChangeAttrib(const QString &path);

// The rename of a listed file, by the Rename File dialog and by a caption
// edited in place: "File Already Exists <new>" when the name is taken, "No
// Name Provided" for an empty one, "Cannot Rename File" when the name holds
// a folder part or the rename fails. True when renamed.
bool RenameListedFile(QWidget *parent, const QString &oldName, const QString &newName);

// Deletes a listed file (after ChangeAttrib); false when it could not be.
bool DeleteListedFile(const QString &path);

// The drive types of the Drive Information dialog, numbered as the original
// system numbered them.
enum class DriveType {
    Unknown = 0,
    NoRootFolder = 1,
    Removable = 2,
    Fixed = 3,
    Network = 4,
    CdRom = 5,
    RamDisk = 6
};
// Judged from the file system's type and, for a disk, whether its device
// is removable.
DriveType driveTypeFor(const QByteArray &fsType, bool removableDevice);
// The drive type of the volume holding path.
DriveType driveTypeOf(const QString &path);
// "Don't Know", "Removable", "Fixed", "Network", "CD-Rom", "Ram Disk", or
// empty for a number outside the table.
QString driveTypeText(int type);

struct DriveFigures
{
    qint64 sizeKb = 0;
    qint64 freeKb = 0;
    qint64 usedKb = 0;
};
// The volume of path in whole kilobytes; 0 for what cannot be queried.
DriveFigures driveFigures(const QString &path);
