#include "mailboxmessages.h"

#include "console/script/messagecomment.h"
#include "mailboxfiles.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::function<bool(const QString &)> &faultHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

bool faulted(const QString &path)
{
    return faultHook() && faultHook()(path);
}

// Renames without ever replacing a file that took the target name
// meanwhile (the engine writes into the same folder).
bool renameNoReplace(const QString &from, const QString &to)
{
    if (faulted(from))
        return false;
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a link fails on a taken name too.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    return ::unlink(a.constData()) == 0;
}

bool removePath(const QString &path)
{
    if (faulted(path))
        return false;
    return QFile::remove(path) || !QFileInfo::exists(path);
}

bool nameTaken(const QString &folder, const QString &name)
{
    return QFileInfo::exists(plat::joinPath(folder, name))
        || !plat::findNoCase(folder, name).isEmpty();
}

bool readWhole(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return f.error() == QFileDevice::NoError;
}

} // namespace

QString ListDateText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString ListTimeText(const QTime &time)
{
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

QString MessageListLine(const QString &file, const QDateTime &changed, int seconds, bool hasFax)
{
    return file.leftJustified(12) + QStringLiteral("  ")
        + ListDateText(changed.date()).leftJustified(10) + ListTimeText(changed.time())
        + QStringLiteral("  ") + QString::number(seconds).leftJustified(5)
        + (hasFax ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QList<MessageListEntry> MessageListEntries(const QString &folder, const QString &pattern)
{
    QList<MessageListEntry> out;
    const QStringList files = plat::dirFiles(folder, pattern);
    if (files.isEmpty())
        return out;
    const int rate = VoiceRateOfFile(plat::joinPath(folder, files.first()));
    for (const QString &f : files) {
        const QFileInfo fi(plat::joinPath(folder, f));
        MessageListEntry e;
        e.file = f;
        e.hasFax = MessageHasFax(folder, f);
        e.line = MessageListLine(f, fi.lastModified(), VoiceSeconds(fi.size(), rate), e.hasFax);
        out.append(e);
    }
    return out;
}

MessageChange SaveMailboxMessage(const QString &folder, const QString &file, bool withFax,
                                 QString *detail)
{
    QList<QPair<QString, QString>> renames {{file, SavedMessageName(file)}};
    if (withFax) {
        for (const QString &page : FaxFiles(folder, MessageFaxBase(file)))
            renames.append({page, SavedFaxPageName(page)});
    }
    // All or nothing: a taken name refuses the whole save, so a message is
    // never saved without its fax or a fax half saved.
    for (const auto &r : renames) {
        if (nameTaken(folder, r.second)) {
            *detail = r.second;
            return MessageChange::Refused;
        }
    }
    for (qsizetype i = 0; i < renames.size(); ++i) {
        if (renameNoReplace(plat::joinPath(folder, renames[i].first),
                            plat::joinPath(folder, renames[i].second)))
            continue;
        *detail = renames[i].first;
        // Put back what was renamed, so the message stays whole and new.
        for (qsizetype j = i - 1; j >= 0; --j)
            renameNoReplace(plat::joinPath(folder, renames[j].second),
                            plat::joinPath(folder, renames[j].first));
        return MessageChange::Failed;
    }
    return MessageChange::Done;
}

MessageChange DeleteMailboxMessage(const QString &folder, const QString &file, QString *detail)
{
    if (!removePath(plat::joinPath(folder, file))) {
        *detail = file;
        return MessageChange::Failed;
    }
    const QString comment = MessageCommentName(file);
    const QString found = MessageComment::find(folder, comment);
    if (!found.isEmpty() && !removePath(found)) {
        *detail = comment;
        return MessageChange::Failed;
    }
    return MessageChange::Done;
}

MessageChange DeleteMessageFax(const QString &folder, const QString &file, QString *detail)
{
    const QString base = MessageFaxBase(file);
    bool ok = true;
    for (const QString &page : FaxFiles(folder, base)) {
        if (!removePath(plat::joinPath(folder, page))) {
            *detail = page;
            ok = false;
        }
    }
    const QString comment = FaxCommentName(base);
    const QString found = MessageComment::find(folder, comment);
    if (ok && !found.isEmpty() && !removePath(found)) {
        *detail = comment;
        ok = false;
    }
    return ok ? MessageChange::Done : MessageChange::Failed;
}

bool BuildForwardMessage(const QString &folder, const QString &messageFile)
{
    QByteArray annotation, message;
    if (!readWhole(plat::joinPath(folder, kAnnotationTemp), &annotation)
        || !readWhole(plat::joinPath(folder, messageFile), &message))
        return false;
    QByteArray joined = annotation;
    joined.append(QByteArray(kForwardGapBytes, '\0'));
    if (message.size() > kForwardJoinByte)
        joined.append(message.mid(kForwardJoinByte - 1, message.size() - kForwardJoinByte));
    return plat::writeFileAtomically(plat::joinPath(folder, kForwardTemp), joined);
}

bool RemoveMailboxFile(const QString &folder, const QString &name)
{
    bool ok = true;
    for (const QString &f : plat::dirFiles(folder, name)) {
        if (f.compare(name, Qt::CaseInsensitive) == 0 && !removePath(plat::joinPath(folder, f)))
            ok = false;
    }
    return ok;
}

void SetMailboxFileFaultHook(std::function<bool(const QString &path)> hook)
{
    faultHook() = std::move(hook);
}
