#pragma once
// The voice mailboxes of the program folder as the mailbox list shows them:
// one fixed-column line per mailbox with its four counts, and the removal of
// a mailbox with everything it holds.
#include <QDateTime>
#include <QString>
#include <QStringList>

// The folders of the program folder that are voice mailboxes: plain folders
// (no read-only or hidden attribute, no period in the name) holding a file
// named exactly PROFILE.DAT. In the order of the listing.
QStringList VoiceMailboxNames();

// The list line of a mailbox: the name padded to 11 characters, then the
// new messages, new faxes, saved messages and saved faxes, each padded to 5
// (longer texts are kept whole). Counting the new messages discards the
// stale short ones.
QString BuildMailboxLine(const QString &mailbox,
                         const QDateTime &now = QDateTime::currentDateTime());

// The mailbox of a list line as the line's text gives it: its first 8
// characters without trailing blanks.
QString MailboxOfLine(const QString &line);

// Creates the mailbox's _MSGTXT when a listing does not find it.
void EnsureCommentFolder(const QString &mailbox);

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
