#pragma once
// Mailbox folders in the program folder: a voice mailbox holds PROFILE.DAT,
// a message-group entry MPROFILE.DAT. Created from the installed templates.
#include "mailboxprofile.h"

#include <QString>
#include <QStringList>

class QWidget;

// The profile of the mailbox being read or edited.
extern MailboxProfile gMailboxProfile;

inline const QString kVoiceProfileFile = QStringLiteral("PROFILE.DAT");
inline const QString kEntryProfileFile = QStringLiteral("MPROFILE.DAT");

// Which profile file a routine may use: Any takes PROFILE.DAT when the
// folder holds it, else MPROFILE.DAT.
enum class ProfileFile { Any, Voice, Entry };

// The path of the profile of folder name, "" when it has none.
QString MailboxProfilePath(const QString &name, ProfileFile which = ProfileFile::Any);

// Fills gMailboxProfile from the folder's profile. Every item is emptied
// first, so nothing of an earlier mailbox stays; a short profile leaves the
// items it does not reach empty. False when the folder has no profile.
bool ReadMailboxProfile(const QString &name, ProfileFile which = ProfileFile::Any);
// Replaces the folder's profile with gMailboxProfile. False when the folder
// has no profile, an item cannot be stored in the layout, or the write
// failed (the old file then stays whole).
bool WriteMailboxProfile(const QString &name, ProfileFile which = ProfileFile::Any);

// Make the voice mailbox or message-group entry name (upper case, at most 8
// characters) from the templates. 1 when it exists afterwards (made now or
// already there); 0 after a box saying why. A name that the other kind
// already uses is refused.
int CreateVoiceMailbox(const QString &name, QWidget *parent = nullptr);
int CreateMessageMailbox(const QString &name, QWidget *parent = nullptr);

inline const QString kCannotCreateMailboxTitle = QStringLiteral("Cannot Create Mailbox");
inline const QString kErrorCreatingMailboxTitle = QStringLiteral("Error Creating Mailbox");

// The multilingual menu name as configured: CONFIG.VOI item 18, else the
// ML.CFG key MULTILINGUAL that keeps it while multilingual messages are off.
QString ConfiguredMultilingualMenuName();
// The language extensions of the menu file name.DAT in the program folder,
// for the keys 1 to 9 and 0 in that order: the text after "4," of each key
// line, "" for a key without one. Ten empty texts when there is no file.
QStringList ReadMenuExtensions(const QString &menuName);
