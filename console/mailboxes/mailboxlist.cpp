#include "mailboxlist.h"

#include "console/core/configfiles.h"
#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/script/messagecomment.h"
#include "mailboxfiles.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>

namespace {

QString padded(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

int countOf(const QString &folder, const QString &pattern)
{
    return int(plat::dirFiles(folder, pattern).size());
}

// Every folder inside folder (any attributes).
QStringList subFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

QStringList VoiceMailboxNames()
{
    QStringList out;
    for (const plat::DirEntry &e : plat::listDir(gProgramDir, QStringLiteral("*."), true)) {
        if (!e.isDir || e.readOnly || e.hidden)
            continue;
        const QStringList found = plat::dirFiles(programPath(e.name), kVoiceProfileFile);
        if (found.size() == 1 && found.first() == kVoiceProfileFile)
            out.append(e.name);
    }
    return out;
}

QString BuildMailboxLine(const QString &mailbox, const QDateTime &now)
{
    const QString folder = programPath(mailbox);
    QString line = padded(mailbox, 11);
    line += padded(QString::number(CountNewMessages(folder, now)), 5);
    line += padded(QString::number(countOf(folder, kNewFaxPattern)), 5);
    line += padded(QString::number(countOf(folder, kSavedMessagePattern)), 5);
    line += padded(QString::number(countOf(folder, kSavedFaxPattern)), 5);
    return line;
}

QString MailboxOfLine(const QString &line)
{
    QString name = line.left(8);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void EnsureCommentFolder(const QString &mailbox)
{
    const QString folder = programPath(mailbox);
    if (plat::dirFolders(folder, kCommentFolder).contains(kCommentFolder))
        return;
    // Comments are callers' business as much as the messages: owner only.
    QDir().mkdir(plat::joinPath(folder, kCommentFolder),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

MailboxRemoval RemoveMailbox(const QString &mailbox)
{
    const QString folder = programPath(mailbox);
    const QString comments = plat::joinPath(folder, kCommentFolder);
    // Folders the console never makes hold what it does not know: they are
    // not deleted, so neither is the mailbox.
    const QStringList inside = subFolders(folder);
    for (const QString &sub : inside) {
        if (sub != kCommentFolder)
            return MailboxRemoval::NotRemoved;
    }
    if (!subFolders(comments).isEmpty())
        return MailboxRemoval::NotRemoved;

    const QDir dir(folder);
    for (const QString &f : filesOf(folder)) {
        if (f != kVoiceProfileFile && !QFile::remove(dir.filePath(f)))
            return MailboxRemoval::NotRemoved;
    }
    const QDir commentDir(comments);
    for (const QString &f : filesOf(comments)) {
        if (!QFile::remove(commentDir.filePath(f)))
            return MailboxRemoval::NotRemoved;
    }
    if (inside.contains(kCommentFolder) && !QDir().rmdir(comments))
        return MailboxRemoval::NotRemoved;
    if (!QFile::remove(dir.filePath(kVoiceProfileFile)) || !QDir().rmdir(folder))
        return MailboxRemoval::NotRemoved;
    return WriteConfigValue(mailbox, QString(), kMbxVectorsCfg) ? MailboxRemoval::Removed
                                                                : MailboxRemoval::KeyNotRemoved;
}
