#pragma once
// What a voice mailbox folder holds and how its files are named: new and
// saved messages (VOICEMSG.nnn, VOICESTR.nnn), the pages of new and saved
// faxes (RECVnnn.ppp, RESTnnn.ppp), and their comments in _MSGTXT. The
// folder is the only record: every fact follows from names, sizes and two
// bytes of a voice file.
#include <QDateTime>
#include <QString>
#include <QStringList>

class QFileInfo;
namespace plat {
class FolderListing;
}

inline const QString kNewMessagePattern = QStringLiteral("VOICEMSG.*");
inline const QString kSavedMessagePattern = QStringLiteral("VOICESTR.*");
inline const QString kNewFaxPattern = QStringLiteral("RECV*.001");
inline const QString kSavedFaxPattern = QStringLiteral("REST*.001");

// The three-character number text of profile item 3: one character gets two
// leading zeros, two characters one; any other length is used unchanged. An
// item that is not all digits counts as 0 ("000").
QString MessageNumberText(const QString &item3);
// Item 3 after number has been taken: its numeric value plus one, in decimal
// without leading zeros (an empty or non-numeric number gives "1").
QString NextMessageCounter(const QString &number);

// True when any file of the number lies in the mailbox folder: a message,
// fax pages, an internet message or a comment, new or saved.
bool MessageNumberInUse(const QString &folder, const QString &number);
// The number a new item of the mailbox takes: the number of profile item 3,
// stepped past every number whose files exist. Reads the mailbox's profile
// into gMailboxProfile; false when it has none.
bool TakeNewMessageNumber(const QString &mailbox, QString *number);
// Sets item 3 of the mailbox's profile to the counter after number and
// writes the profile back; false when it could not be written.
bool AdvanceMessageCounter(const QString &mailbox, const QString &number);

// Saving renames in place: VOICEMSG.nnn becomes VOICESTR.nnn, RECVnnn.ppp
// becomes RESTnnn.ppp.
QString SavedMessageName(const QString &newMessage);
QString SavedFaxPageName(const QString &newFaxPage);

// The number of a message file (characters 10 to 12 of VOICEMSG.nnn).
QString MessageNumberOf(const QString &messageFile);
// The base of the fax that came with a message: RECVnnn for a new message,
// RESTnnn for a saved one.
QString MessageFaxBase(const QString &messageFile);
// True when the fax of the message has its page 1 in the folder.
bool MessageHasFax(const QString &folder, const QString &messageFile);
// Pages of the fax base (files base.0*), and every file of it (base.*).
int FaxPageCount(const QString &folder, const QString &faxBase);
QStringList FaxFiles(const QString &folder, const QString &faxBase);

// Bytes per second of a list of voice messages, decided by the first file of
// the listing: 2000 when its bytes 78 and 79 (counted from 1) are both 182
// or both 254, else 3500 (also for a file too short to hold them).
int VoiceRateOfHeader(const QByteArray &firstBytes);
int VoiceRateOfFile(const QString &path);
// A voice file's length in whole seconds at rate.
int VoiceSeconds(qint64 sizeInBytes, int rate);

// A new message shorter than this is an aborted call and is discarded.
inline constexpr qint64 kShortMessageBytes = 500;
// How old a short new message must be before it is discarded: the engine
// may still be writing a younger one.
inline constexpr int kShortMessageAgeSeconds = 60;
// Counts the new messages of the folder: files of 500 bytes or more. A
// shorter one whose last change is more than 60 seconds before now is
// deleted; a younger one is neither deleted nor counted.
int CountNewMessages(const QString &folder, const QDateTime &now = QDateTime::currentDateTime());
// The same over a listing of folder already read.
int CountNewMessages(const plat::FolderListing &listing, const QString &folder,
                     const QDateTime &now);
// How many files of the listing match pattern (without regard to case).
int CountFiles(const plat::FolderListing &listing, const QString &folder, const QString &pattern);

// Comment names in _MSGTXT: VOICEnnn._TX for message nnn (new or saved),
// RECVnnn._TX for the fax of base RECVnnn or RESTnnn, INETnnn._TX for the
// internet message INETMSG.nnn.
QString MessageCommentName(const QString &messageFile);
QString FaxCommentName(const QString &faxBase);
QString InternetCommentName(const QString &internetMessage);
// The path of the comment of that name in the mailbox folder's _MSGTXT as a
// listing finds it (without regard to case); "" when there is none.
QString FindItemComment(const QString &folder, const QString &commentName);
// The comment's text, "" when there is none.
QString ReadItemComment(const QString &folder, const QString &commentName);
// Writes the comment into _MSGTXT, replacing an earlier file of the name in
// any case. False when it could not be written.
bool WriteItemComment(const QString &folder, const QString &commentName, const QString &text);

// The temporaries of a forward, in the mailbox's own folder.
inline const QString kAnnotationTemp = QStringLiteral("_ANNTMP.MSG");
inline const QString kForwardTemp = QStringLiteral("_FORWARD.MSG");
