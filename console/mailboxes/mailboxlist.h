#pragma once
// The voice mailboxes of the program folder as the mailbox list shows them:
// one fixed-column line per mailbox with its four counts, and the removal of
// a mailbox with everything it holds.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The list line of a mailbox: the name padded to 11 characters, then the
// new messages, new faxes, saved messages and saved faxes, each padded to 5
// (longer texts are kept whole). Counting the new messages discards the
// stale short ones.
QString BuildMailboxLine(const QString &mailbox,
                         const QDateTime &now = QDateTime::currentDateTime());

// The list as the mailbox list builds it: each voice mailbox (a plain
// folder, no read-only or hidden attribute, no period in its name, holding a
// file named exactly PROFILE.DAT) in the order of the listing, with its line; a missing _MSGTXT is
// made on the way. One reading of each folder serves the profile check, the counts and _MSGTXT.
struct MailboxListEntry
{
    QString mailbox;
    QString line;
};
QList<MailboxListEntry> BuildMailboxList(const QDateTime &now = QDateTime::currentDateTime());

// The names of the voice mailboxes, by the same rule and in the same order
// as the list, without counting or changing anything in them.
QStringList VoiceMailboxNames();

// The mailbox of a list line as the line's text gives it: its first 8
// characters without trailing blanks.
QString MailboxOfLine(const QString &line);

// Why a mailbox was not deleted.
enum class MailboxRemoval {
    Removed,
    // A file or folder stayed (one the engine wrote meanwhile, or a folder
    // inside the mailbox, which is then left untouched).
    NotRemoved,
    // The folder is gone but its key stayed in MBXVCTRS.CFG.
    KeyNotRemoved,
};
// Deletes every file of the mailbox and of its _MSGTXT, the two folders and
// the mailbox's key in MBXVCTRS.CFG. PROFILE.DAT goes last of the files, so
// a delete that stops part-way leaves a mailbox that is still listed and
// can be deleted again; a folder holding other folders is left untouched.
MailboxRemoval RemoveMailbox(const QString &mailbox);
