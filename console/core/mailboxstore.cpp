#include "mailboxstore.h"

#include "configfiles.h"
#include "filenamerule.h"
#include "globals.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QFile>

MailboxProfile gMailboxProfile;

namespace {

// Mailbox folders and what they hold carry passwords and callers' messages:
// only the owner may read them.
constexpr QFile::Permissions kFolderPermissions
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFilePermissions = QFile::ReadOwner | QFile::WriteOwner;

// A name that may stand for a folder of the program folder: the rule of the
// name boxes, applied again because a "/" would turn it into a path.
bool isFolderName(const QString &name)
{
    return !name.isEmpty() && !FirstBadFileNameChar(name, NameRule::NoComma);
}

// True when a listing of folder for name gives exactly name (a file).
bool listingGivesExactly(const QString &folder, const QString &name)
{
    const QStringList found = plat::dirFiles(folder, name);
    return found.size() == 1 && found.first() == name;
}

QString chosenProfile(const QString &folder, ProfileFile which)
{
    if (which != ProfileFile::Entry && listingGivesExactly(folder, kVoiceProfileFile))
        return plat::joinPath(folder, kVoiceProfileFile);
    if (which != ProfileFile::Voice && listingGivesExactly(folder, kEntryProfileFile))
        return plat::joinPath(folder, kEntryProfileFile);
    return QString();
}

// Templates are messages as well as profiles; none is near this size.
constexpr qint64 kTemplateReadLimit = qint64(256) << 20;

// Copies a file of the program folder (found without regard to case) into
// the mailbox folder under target. The copy is written beside and renamed,
// and read back: true only when it holds the template byte for byte.
bool copyFromProgramFolder(const QString &source, const QString &folder, const QString &target)
{
    const QString onDisk = plat::findNoCase(gProgramDir, source);
    if (onDisk.isEmpty())
        return false;
    QByteArray data;
    if (plat::readDataFile(programPath(onDisk), data, kTemplateReadLimit) != plat::ReadStatus::Ok)
        return false;
    const QString path = plat::joinPath(folder, target);
    plat::WriteOptions options;
    options.permissions = kFilePermissions;
    if (!plat::writeFileAtomically(path, data, options))
        return false;
    QByteArray copy;
    return plat::readDataFile(path, copy, kTemplateReadLimit) == plat::ReadStatus::Ok
        && copy == data;
}

bool makeFolder(const QString &path)
{
    return plat::makeFolder(path, kFolderPermissions);
}

constexpr int kMailboxNameLength = 8;

enum class Existing { None, Folder, Blocked };

// What stands in the program folder under name. A plain file, a folder with
// further attributes, or an entry whose name differs only in case (which
// the engine would take for this mailbox on the other system) blocks it.
Existing existingEntry(const QString &name)
{
    const QList<plat::DirEntry> found = plat::listDir(gProgramDir, name, true);
    if (found.isEmpty())
        return Existing::None;
    for (const plat::DirEntry &e : found) {
        if (e.name == name)
            return e.isDir && !e.readOnly && !e.hidden ? Existing::Folder : Existing::Blocked;
    }
    return Existing::Blocked;
}

void showCannotCreate(const QString &text, QWidget *parent)
{
    plat::messageBox(parent, text, kCannotCreateMailboxTitle);
}

int errorCreating(const QString &name, QWidget *parent)
{
    plat::messageBox(parent,
                     QStringLiteral("Could not create the mailbox \"") + name
                         + QStringLiteral("\".\nEnter a different mailbox name."),
                     kErrorCreatingMailboxTitle);
    return 0;
}

// Copies the greeting and page message of every language of the configured
// multilingual menu into the new mailbox folder.
bool copyLanguageVariants(const QString &folder)
{
    const QString menu = gVoiceConfig.item(18);
    if (!isFolderName(menu) || !listingGivesExactly(gProgramDir, menu + QStringLiteral(".DAT")))
        return true;
    for (const QString &ext : ReadMenuExtensions(menu)) {
        // An extension that breaks the name rule would make a path or a
        // pattern of the file name.
        if (!isFolderName(ext))
            continue;
        const QString greeting = QStringLiteral("GREETING.") + ext;
        if (listingGivesExactly(gProgramDir, greeting)
            && !copyFromProgramFolder(greeting, folder, greeting))
            return false;
        const QString page = QStringLiteral("PAGEMSG.") + ext;
        if (!plat::dirFiles(gProgramDir, page).isEmpty()
            && !copyFromProgramFolder(page, folder, page))
            return false;
    }
    return true;
}

} // namespace

QString MailboxProfilePath(const QString &name, ProfileFile which)
{
    if (!isFolderName(name))
        return QString();
    return chosenProfile(programPath(name), which);
}

bool ReadMailboxProfile(const QString &name, ProfileFile which)
{
    gMailboxProfile.clear();
    const QString path = MailboxProfilePath(name, which);
    QByteArray data;
    if (path.isEmpty() || !plat::readFile(path, data))
        return false;
    gMailboxProfile.parse(data);
    return true;
}

bool WriteMailboxProfile(const QString &name, ProfileFile which)
{
    const QString path = MailboxProfilePath(name, which);
    if (path.isEmpty() || !gMailboxProfile.canSerialize())
        return false;
    return plat::writeFileAtomically(path, gMailboxProfile.serialize());
}

int CreateVoiceMailbox(const QString &name, QWidget *parent)
{
    if (name.isEmpty() || name.size() > kMailboxNameLength)
        return errorCreating(name, parent);
    if (!CheckFileName(name, NameRule::NoComma, parent))
        return 0;
    const QString refused = QStringLiteral("Could not create the mailbox ") + name
        + QStringLiteral(".  A file exists in the Callora directory with the same name.  Enter "
                         "a different name for the mailbox.");
    const QString folder = programPath(name);
    switch (existingEntry(name)) {
    case Existing::Blocked:
        showCannotCreate(refused, parent);
        return 0;
    case Existing::Folder:
        // A message-group entry's folder is not turned into a voice mailbox:
        // the two would share item 1 and item 3.
        if (chosenProfile(folder, ProfileFile::Any) == plat::joinPath(folder, kEntryProfileFile)) {
            showCannotCreate(refused, parent);
            return 0;
        }
        break;
    case Existing::None: {
        // Made under a temporary name and put in place whole: a failure
        // leaves no half mailbox that a later call would take as made.
        plat::StagingFolder made(folder, kFolderPermissions);
        const QString stage = made.path();
        if (!made.made() || !makeFolder(plat::joinPath(stage, QStringLiteral("_MSGTXT"))))
            return errorCreating(name, parent);
        for (const QString &t :
             {kVoiceProfileFile, QStringLiteral("GREETING.MSG"), QStringLiteral("PAGEMSG.MSG")}) {
            if (!copyFromProgramFolder(t, stage, t))
                return errorCreating(name, parent);
        }
        if (!copyLanguageVariants(stage) || !made.commit())
            return errorCreating(name, parent);
        break;
    }
    }
    if (!QFile::exists(plat::joinPath(folder, kVoiceProfileFile))
        && !copyFromProgramFolder(kVoiceProfileFile, folder, kVoiceProfileFile))
        return errorCreating(name, parent);
    return 1;
}

int CreateMessageMailbox(const QString &name, QWidget *parent)
{
    if (name.isEmpty() || name.size() > kMailboxNameLength)
        return errorCreating(name, parent);
    if (!CheckFileName(name, NameRule::NoComma, parent))
        return 0;
    const QString refused = QStringLiteral("Could not create the mailbox ") + name
        + QStringLiteral(". A file exists in the Callora directory with the same name.  Enter a "
                         "different name for the mailbox.");
    const QString folder = programPath(name);
    switch (existingEntry(name)) {
    case Existing::Blocked:
        showCannotCreate(refused, parent);
        return 0;
    case Existing::Folder:
        // A voice mailbox is not made a message-group entry as well.
        if (!chosenProfile(folder, ProfileFile::Voice).isEmpty()) {
            showCannotCreate(refused, parent);
            return 0;
        }
        break;
    case Existing::None: {
        plat::StagingFolder made(folder, kFolderPermissions);
        if (!made.made()
            || !copyFromProgramFolder(kEntryProfileFile, made.path(), kEntryProfileFile)
            || !made.commit())
            return errorCreating(name, parent);
        break;
    }
    }
    if (!QFile::exists(plat::joinPath(folder, kEntryProfileFile))
        && !copyFromProgramFolder(kEntryProfileFile, folder, kEntryProfileFile))
        return errorCreating(name, parent);
    return 1;
}

QString ConfiguredMultilingualMenuName()
{
    const QString name = gVoiceConfig.item(18);
    return name.isEmpty() ? ReadConfigValue(QStringLiteral("MULTILINGUAL"), kMlCfg) : name;
}

QStringList ReadMenuExtensions(const QString &menuName)
{
    QStringList exts(10);
    if (!isFolderName(menuName))
        return exts;
    const QString file = plat::findNoCase(gProgramDir, menuName + QStringLiteral(".DAT"));
    QByteArray data;
    if (file.isEmpty() || !plat::readFile(programPath(file), data))
        return exts;
    const QStringList lines = plat::splitLines(data);
    for (int i = 0; i < 10 && i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i + 1);
        if (line.startsWith(QLatin1Char('4')))
            exts[i] = line.mid(2).trimmed();
    }
    return exts;
}
