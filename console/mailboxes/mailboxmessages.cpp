#include "mailboxmessages.h"

#include "console/core/listdate.h"
#include "console/script/faxdocument.h"
#include "console/script/messagecomment.h"
#include "mailboxchange.h"
#include "mailboxfiles.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

std::function<bool(const QString &)> &faultHook()
{
    // A local static is built on first use, so the hook can be set or asked at any time, even
    // during start-up.
    static std::function<bool(const QString &)> hook;
    return hook;
}

bool faulted(const QString &path)
{
    // With no hook set the first test is false and nothing is made to fail.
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
    // The check for a taken name and the rename are one step in the kernel, so no file can slip in
    // between them.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported; any other error, such as
    // EEXIST for a taken name, is a real failure.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a link fails on a taken name too.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    // The old name goes only after the new one exists, so the data has a name at every moment.
    return ::unlink(a.constData()) == 0;
}

bool removePath(const QString &path)
{
    if (faulted(path))
        return false;
    // A file that is already gone counts as removed, so an item that vanished meanwhile does not
    // turn a delete into a failure.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

bool nameTaken(const QString &folder, const QString &name)
{
    // The second test finds names in other letter case: "voicestr.003" blocks "VOICESTR.003"
    // although the file system would allow both.
    return QFileInfo::exists(plat::joinPath(folder, name))
        || !plat::findNoCase(folder, name).isEmpty();
}

// Renames every pair or none: each target name is checked first, and what
// was renamed is put back when a later rename fails. Several renames are
// recorded first, so that a crash part-way is completed at the next start.
MessageChange renameAll(const QString &folder, const QList<QPair<QString, QString>> &renames,
                        QString *detail)
{
    for (const auto &r : renames) {
        if (nameTaken(folder, r.second)) {
            *detail = r.second;
            return MessageChange::Refused;
        }
    }
    std::optional<MailboxChange> record;
    if (renames.size() > 1)
        record.emplace(MailboxChange::renames(folder, renames));
    for (qsizetype i = 0; i < renames.size(); ++i) {
        if (renameNoReplace(plat::joinPath(folder, renames[i].first),
                            plat::joinPath(folder, renames[i].second)))
            continue;
        *detail = renames[i].first;
        for (qsizetype j = i - 1; j >= 0; --j)
            renameNoReplace(plat::joinPath(folder, renames[j].second),
                            plat::joinPath(folder, renames[j].first));
        return MessageChange::Failed;
    }
    return MessageChange::Done;
}

// Page 1 last: a fax is listed by its page 1, so it shows under a name only
// once every other page is there.
QStringList firstPageLast(QStringList pages)
{
    std::stable_partition(pages.begin(), pages.end(), [](const QString &p) {
        return !p.endsWith(QLatin1String(".001"), Qt::CaseInsensitive);
    });
    return pages;
}

QList<QPair<QString, QString>> faxRenames(const QString &folder, const QString &faxBase)
{
    QList<QPair<QString, QString>> renames;
    for (const QString &page : firstPageLast(FaxFiles(folder, faxBase)))
        renames.append({page, SavedFaxPageName(page)});
    return renames;
}

bool readWhole(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    // readAll returns what it got even after a read error, so the error state decides. An empty
    // file succeeds with empty data.
    return f.error() == QFileDevice::NoError;
}

} // namespace

QString ListDateText(const QDate &date)
{
    return FixedListDate(date);
}

QString ListTimeText(const QTime &time)
{
    // Hours 0 and 12 both show as 12: 00:05 gives "12:05a", 12:00 gives "12:00p" and 13:07 gives
    // "01:07p".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

QString MessageListLine(const QString &file, const QDateTime &changed, int seconds, bool hasFax)
{
    // With no field over its width, the date starts at character 14, the time at 24, the seconds
    // at 32 and the fax word at 37. The window's headings have to stand over these columns.
    return file.leftJustified(12) + QStringLiteral("  ")
        + ListDateText(changed.date()).leftJustified(10) + ListTimeText(changed.time())
        + QStringLiteral("  ") + QString::number(seconds).leftJustified(5)
        + (hasFax ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QList<MessageListEntry> MessageListEntries(const QString &folder, const QString &pattern)
{
    QList<MessageListEntry> out;
    const QStringList files = plat::dirFiles(folder, pattern);
    // Needed before files.first(), which must not be called on an empty list.
    if (files.isEmpty())
        return out;
    // The rate is read from the first file alone and used for the whole list, which spares opening
    // every message.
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
    // The message is the first pair, so if its own rename fails no fax page has been touched yet.
    QList<QPair<QString, QString>> renames {{file, SavedMessageName(file)}};
    if (withFax)
        renames.append(faxRenames(folder, MessageFaxBase(file)));
    // All or nothing: a taken name refuses the whole save, so a message is
    // never saved without its fax or a fax half saved.
    return renameAll(folder, renames, detail);
}

MessageChange DeleteMailboxMessage(const QString &folder, const QString &file, QString *detail)
{
    // The message goes before its comment, so a message that cannot be deleted keeps its comment.
    // When the comment is what fails, the message is already gone, and detail tells the two cases
    // apart.
    if (!removePath(plat::joinPath(folder, file))) {
        *detail = file;
        return MessageChange::Failed;
    }
    const QString comment = MessageCommentName(file);
    const QString found = MessageComment::find(folder, comment);
    // A message without a comment is normal and still ends in Done.
    if (!found.isEmpty() && !removePath(found)) {
        *detail = comment;
        return MessageChange::Failed;
    }
    return MessageChange::Done;
}

MessageChange DeleteMessageFax(const QString &folder, const QString &file, QString *detail)
{
    return DeleteMailboxFax(folder, MessageFaxBase(file), detail);
}

QString FaxListLine(const QString &firstPage, const QDateTime &changed, int pages)
{
    // The date starts at character 13, the time at 23 and the page count at 31, unless a field is
    // longer than its width.
    return firstPage.leftJustified(11) + QStringLiteral("  ")
        + ListDateText(changed.date()).leftJustified(10) + ListTimeText(changed.time())
        + QStringLiteral("  ") + QString::number(pages);
}

QList<FaxListEntry> FaxListEntries(const QString &folder, const QString &pattern)
{
    // One listing counts the pages of every fax (files BASE.0*).
    QHash<QString, int> pages;
    for (const QString &f : plat::dirFiles(folder, QStringLiteral("*.0*"))) {
        const qsizetype dot = f.indexOf(QLatin1Char('.'));
        // Keys are upper case so that pages whose names differ only in letter case count for one
        // fax: RECV003.001 and recv003.002 give RECV003 a count of 2.
        if (dot > 0 && f.size() > dot + 1 && f.at(dot + 1) == QLatin1Char('0'))
            ++pages[f.left(dot).toUpper()];
    }
    QList<FaxListEntry> out;
    for (const QString &f : plat::dirFiles(folder, pattern)) {
        FaxListEntry e;
        // Cuts the period and a three-character extension, whatever the length of the number:
        // "RECV003.001" gives "RECV003" and "RECV1000.001" gives "RECV1000".
        e.base = f.left(f.size() - 4);
        e.line = FaxListLine(f, QFileInfo(plat::joinPath(folder, f)).lastModified(),
                             pages.value(e.base.toUpper()));
        out.append(e);
    }
    return out;
}

MessageChange SaveMailboxFax(const QString &folder, const QString &faxBase, QString *detail)
{
    // A base without pages gives no renames, and renameAll then answers Done.
    return renameAll(folder, faxRenames(folder, faxBase), detail);
}

MessageChange DeleteMailboxFax(const QString &folder, const QString &faxBase, QString *detail)
{
    bool ok = true;
    // Goes on after a page that cannot be removed, so as much as possible is deleted; detail ends
    // up with the last page that failed.
    for (const QString &page : FaxFiles(folder, faxBase)) {
        if (!removePath(plat::joinPath(folder, page))) {
            *detail = page;
            ok = false;
        }
    }
    const QString comment = FaxCommentName(faxBase);
    const QString found = MessageComment::find(folder, comment);
    // The comment is deleted only when every page is gone, so a fax that partly remains keeps it.
    if (ok && !found.isEmpty() && !removePath(found)) {
        *detail = comment;
        ok = false;
    }
    return ok ? MessageChange::Done : MessageChange::Failed;
}

FaxCopy CopyFaxDocumentIn(const QString &programDir, const QString &document, const QString &folder,
                          const QString &number, QString *detail)
{
    if (FaxDocumentFirstPage(programDir, document).isEmpty())
        return FaxCopy::NoFirstPage;
    const QString base = QStringLiteral("RECV") + number;
    const QStringList pages = firstPageLast(FaxDocumentPages(programDir, document));
    QStringList targets;
    for (const QString &page : pages)
        targets.append(base + page.mid(document.size()));
    // A crash part-way leaves no fax of some of the pages: the next start
    // removes what was made.
    MailboxChange record = MailboxChange::copies(folder, targets);
    QStringList copied;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString &page = pages.at(i);
        const QString &target = targets.at(i);
        QByteArray data;
        plat::WriteOptions never;
        never.createOnly = true;
        if (plat::readDataFile(plat::joinPath(programDir, page), data) != plat::ReadStatus::Ok
            || !plat::writeFileAtomically(plat::joinPath(folder, target), data, never)) {
            *detail = page;
            // Half a fax is no fax: what this copy made goes again.
            for (const QString &c : copied)
                removePath(plat::joinPath(folder, c));
            return FaxCopy::Failed;
        }
        copied.append(target);
    }
    return FaxCopy::Done;
}

bool BuildForwardMessage(const QString &folder, const QString &messageFile)
{
    QByteArray annotation, message;
    // Both files are read completely before anything is written, so a missing one leaves the
    // forward file untouched.
    if (!readWhole(plat::joinPath(folder, kAnnotationTemp), &annotation)
        || !readWhole(plat::joinPath(folder, messageFile), &message))
        return false;
    QByteArray joined = annotation;
    joined.append(QByteArray(kForwardGapBytes, '\0'));
    // A message of kForwardJoinByte bytes or fewer adds nothing, and the result is the annotation
    // followed by the gap.
    if (message.size() > kForwardJoinByte)
        joined.append(message.mid(kForwardJoinByte - 1, message.size() - kForwardJoinByte));
    return plat::writeFileAtomically(plat::joinPath(folder, kForwardTemp), joined);
}

bool RemoveMailboxFile(const QString &folder, const QString &name)
{
    bool ok = true;
    for (const QString &f : plat::dirFiles(folder, name)) {
        // The name also serves as the search pattern, so each hit is compared in full before it is
        // removed. No hit at all counts as success.
        if (f.compare(name, Qt::CaseInsensitive) == 0 && !removePath(plat::joinPath(folder, f)))
            ok = false;
    }
    return ok;
}

bool RemoveMailboxPath(const QString &path)
{
    return removePath(path);
}

bool RenameMailboxPath(const QString &from, const QString &to)
{
    return renameNoReplace(from, to);
}

QStringList FaxPagesFirstPageLast(const QStringList &pages)
{
    return firstPageLast(pages);
}

void SetMailboxFileFaultHook(std::function<bool(const QString &path)> hook)
{
    // Replaces the hook for the whole process; an empty function switches it off again.
    faultHook() = std::move(hook);
}
