#include "mailboxlist.h"

#include "console/core/configfiles.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/script/messagecomment.h"
#include "mailboxfiles.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString padded(const QString &text, int width)
{
    // "12" at width 5 becomes "12   "; a text of 5 or more characters is returned unchanged and
    // pushes later columns to the right.
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

// Every folder inside folder (any attributes).
QStringList subFolders(const QString &folder)
{
    // Without NoDotAndDotDot the entries "." and ".." would count as unknown folders, and
    // RemoveMailbox would refuse every mailbox.
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList filesOf(const QString &folder)
{
    // Hidden and special files are included because one left behind would make the later rmdir
    // fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

namespace {

// True when the listing holds a file named exactly PROFILE.DAT.
bool holdsVoiceProfile(const plat::FolderListing &listing)
{
    // The comparison rules out a match that differs in letter case.
    return listing.findFile(kVoiceProfileFile) == kVoiceProfileFile;
}

QString lineOf(const QString &mailbox, const plat::FolderListing &listing, const QString &folder,
               const QDateTime &now)
{
    // The counts start at characters 11, 16, 21 and 26 as long as no field overflows its width.
    QString line = padded(mailbox, 11);
    line += padded(QString::number(CountNewMessages(listing, folder, now)), 5);
    line += padded(QString::number(CountFiles(listing, folder, kNewFaxPattern)), 5);
    line += padded(QString::number(CountFiles(listing, folder, kSavedMessagePattern)), 5);
    line += padded(QString::number(CountFiles(listing, folder, kSavedFaxPattern)), 5);
    return line;
}

bool holdsCommentFolder(const plat::FolderListing &listing, const QString &folder)
{
    for (const plat::FolderListing::Entry &e : listing.entries()) {
        if (e.name.compare(kCommentFolder, Qt::CaseInsensitive) != 0)
            continue;
        if (e.kind == plat::FolderListing::Kind::Folder
            || (e.kind == plat::FolderListing::Kind::Unknown
                && QFileInfo(plat::joinPath(folder, e.name)).isDir()))
            return true;
    }
    return false;
}

void makeCommentFolder(const QString &folder)
{
    // Comments are callers' business as much as the messages: owner only.
    QDir().mkdir(plat::joinPath(folder, kCommentFolder),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The plain folders of the program folder without a period in their name.
QStringList plainFolders()
{
    QStringList out;
    for (const plat::DirEntry &e : plat::listDir(gProgramDir, QStringLiteral("*."), true)) {
        if (e.isDir && !e.readOnly && !e.hidden)
            out.append(e.name);
    }
    return out;
}

} // namespace

QString BuildMailboxLine(const QString &mailbox, const QDateTime &now)
{
    const QString folder = programPath(mailbox);
    return lineOf(mailbox, plat::FolderListing(folder), folder, now);
}

QList<MailboxListEntry> BuildMailboxList(const QDateTime &now)
{
    QList<MailboxListEntry> out;
    for (const QString &name : plainFolders()) {
        const QString folder = programPath(name);
        const plat::FolderListing listing(folder);
        // Tested before counting, so a folder that is no mailbox is neither counted nor given a
        // comment folder.
        if (!holdsVoiceProfile(listing))
            continue;
        out.append({name, lineOf(name, listing, folder, now)});
        if (!holdsCommentFolder(listing, folder))
            makeCommentFolder(folder);
    }
    return out;
}

QStringList VoiceMailboxNames()
{
    QStringList out;
    for (const QString &name : plainFolders()) {
        // Reads the listing only; lineOf is avoided because counting new messages can discard
        // files.
        if (holdsVoiceProfile(plat::FolderListing(programPath(name))))
            out.append(name);
    }
    return out;
}

QString MailboxOfLine(const QString &line)
{
    // Eight characters suffice for the name and stop short of the counts: "SALES" padded to 11 is
    // cut to "SALES   " and trimmed to "SALES".
    QString name = line.left(8);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

MailboxRemoval RemoveMailbox(const QString &mailbox)
{
    const QString folder = programPath(mailbox);
    const auto removeKey = [&] {
        return WriteConfigValue(mailbox, QString(), kMbxVectorsCfg) ? MailboxRemoval::Removed
                                                                    : MailboxRemoval::KeyNotRemoved;
    };
    // Another program removed it already: only its key is left to go.
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
        return removeKey();
    // Folders the console never makes hold what it does not know: they are
    // not deleted, so neither is the mailbox. Its comment folder is the one
    // of any case (one made elsewhere as "_msgtxt").
    const QStringList inside = subFolders(folder);
    QString commentFolder;
    for (const QString &sub : inside) {
        if (sub.compare(kCommentFolder, Qt::CaseInsensitive) != 0 || !commentFolder.isEmpty())
            return MailboxRemoval::NotRemoved;
        commentFolder = sub;
    }
    const QString comments = plat::joinPath(folder, commentFolder);
    if (!commentFolder.isEmpty() && !subFolders(comments).isEmpty())
        return MailboxRemoval::NotRemoved;

    const QDir dir(folder);
    for (const QString &f : filesOf(folder)) {
        if (f != kVoiceProfileFile && !QFile::remove(dir.filePath(f)))
            return MailboxRemoval::NotRemoved;
    }
    if (!commentFolder.isEmpty()) {
        const QDir commentDir(comments);
        for (const QString &f : filesOf(comments)) {
            if (!QFile::remove(commentDir.filePath(f)))
                return MailboxRemoval::NotRemoved;
        }
        if (!QDir().rmdir(comments))
            return MailboxRemoval::NotRemoved;
    }
    if (!QFile::remove(dir.filePath(kVoiceProfileFile)) || !QDir().rmdir(folder))
        return MailboxRemoval::NotRemoved;
    return removeKey();
}
