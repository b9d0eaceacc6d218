#pragma once
// The messages of a mailbox as the messages window lists and changes them:
// the fixed-column list line, saving (with the fax pages), deleting (with
// the comments and the fax), and the annotated message a forward carries.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The date of a list line, eight characters in every locale (FixedListDate),
// the time as "hh:mma/p" (12-hour clock, a or p).
QString ListDateText(const QDate &date);
QString ListTimeText(const QTime &time);

// A message's list line: its file name padded to 12, two blanks, the date
// padded to 10, the time, two blanks, the seconds padded to 5, then "Yes"
// or "No" for the fax. Longer texts are kept whole.
QString MessageListLine(const QString &file, const QDateTime &changed, int seconds, bool hasFax);

struct MessageListEntry
{
    QString file; // as it is named on disk
    QString line;
    bool hasFax = false;
};
// The lines for the files of folder matching pattern, in the order the
// listing gives them; the first file decides the rate of them all.
QList<MessageListEntry> MessageListEntries(const QString &folder, const QString &pattern);

// How a save or a delete ended.
enum class MessageChange {
    Done,
    // A target name is taken: nothing was renamed.
    Refused,
    // A step failed; what was renamed was put back (save), or what was
    // deleted stays deleted (delete).
    Failed,
};
// Saves the new message file (VOICEMSG.nnn becomes VOICESTR.nnn) and, with
// withFax, every file of its fax (RECVnnn.* becomes RESTnnn.*, page 1
// last). Every target name is checked first; *detail names the taken or
// failing file. Several renames are recorded in the folder first
// (MailboxChange), so that the next start completes a save a crash cut
// short.
MessageChange SaveMailboxMessage(const QString &folder, const QString &file, bool withFax,
                                 QString *detail);
// Deletes the message file and its comment VOICEnnn._TX.
MessageChange DeleteMailboxMessage(const QString &folder, const QString &file, QString *detail);
// Deletes every file of the message's fax (RECVnnn.* or RESTnnn.*) and the
// fax's comment RECVnnn._TX.
MessageChange DeleteMessageFax(const QString &folder, const QString &file, QString *detail);

// A fax's list line: the name of its page 1 padded to 11, two blanks, the
// date padded to 10, the time, two blanks, then the number of pages.
QString FaxListLine(const QString &firstPage, const QDateTime &changed, int pages);

struct FaxListEntry
{
    QString base; // RECVnnn or RESTnnn, as it is named on disk
    QString line;
};
// The lines for the faxes of folder whose page 1 matches pattern
// (RECV*.001 or REST*.001), in the order the listing gives them.
QList<FaxListEntry> FaxListEntries(const QString &folder, const QString &pattern);

// Saves a new fax: every file RECVnnn.* becomes RESTnnn.*, all or nothing
// (the names checked first, what was renamed put back on a failure, a
// crash part-way completed at the next start). The comment RECVnnn._TX
// keeps its name.
MessageChange SaveMailboxFax(const QString &folder, const QString &faxBase, QString *detail);
// Deletes every file of the fax (base.*) and then its comment RECVnnn._TX;
// a page that cannot be deleted keeps the comment.
MessageChange DeleteMailboxFax(const QString &folder, const QString &faxBase, QString *detail);

// How copying a fax document into a mailbox ended.
enum class FaxCopy {
    Done,
    // The document has no page 1 (it vanished meanwhile): nothing copied.
    NoFirstPage,
    // A page could not be read or written: nothing is left behind.
    Failed,
};
// Copies the pages NAME.0* of the fax document (the name matched
// literally) from the program folder into the mailbox folder as
// RECVnnn.0*, each keeping its own extension, page 1 last. Never replaces
// a file; *detail names the page that failed. The pages are recorded in
// the folder first (MailboxChange): after a crash part-way the next start
// removes those made.
FaxCopy CopyFaxDocumentIn(const QString &programDir, const QString &document, const QString &folder,
                          const QString &number, QString *detail);

// Where the messages of a forward join behind its annotation: bytes are
// taken from this one (counted from 1) up to, not including, the last.
inline constexpr qint64 kForwardJoinByte = 550;
inline constexpr int kForwardGapBytes = 5000;
// _FORWARD.MSG in folder: the whole of _ANNTMP.MSG, 5000 bytes of 0, then
// the message from its byte 550 up to its last byte (a message of 550 bytes
// or less adds nothing). Written beside and renamed; false when a file
// could not be read or the result not written.
bool BuildForwardMessage(const QString &folder, const QString &messageFile);
// Removes a file of the folder under its name in any case; true when none
// is left.
bool RemoveMailboxFile(const QString &folder, const QString &name);

// Removes one file (true when it is gone) and renames one without replacing
// anything, through the fault seam below.
bool RemoveMailboxPath(const QString &path);
bool RenameMailboxPath(const QString &from, const QString &to);
// The pages in the order a fax is made in: page 1 (.001) last, so that the
// fax is listed only once its other pages are there.
QStringList FaxPagesFirstPageLast(const QStringList &pages);

// The seam through which tests make a rename or delete of a mailbox file
// fail (the path given); empty: none fails.
void SetMailboxFileFaultHook(std::function<bool(const QString &path)> hook);
