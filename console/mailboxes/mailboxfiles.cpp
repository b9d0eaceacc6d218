#include "mailboxfiles.h"

#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/script/messagecomment.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The number a file of a mailbox or of its _MSGTXT belongs to, upper case;
// "" for files of no number.
QString numberOfFile(const QString &name)
{
    const QString n = name.toUpper();
    // These must be tried first: VOICEMSG.012 also starts with "VOICE", and the second loop would
    // return "MSG" for it instead of "012".
    for (const char *prefix : {"VOICEMSG.", "VOICESTR.", "INETMSG."}) {
        if (n.startsWith(QLatin1String(prefix)))
            return n.mid(qsizetype(qstrlen(prefix)));
    }
    // Here the number stands between prefix and period: RECV012.001 and VOICE012._TX both give
    // "012". A name with no period, or with nothing before it, is passed over.
    for (const char *prefix : {"RECV", "REST", "VOICE", "INET"}) {
        const qsizetype len = qsizetype(qstrlen(prefix));
        const qsizetype dot = n.indexOf(QLatin1Char('.'));
        if (n.startsWith(QLatin1String(prefix)) && dot > len)
            return n.mid(len, dot - len);
    }
    return QString();
}

// Every entry counts, not only files: a folder or a link named like a
// message would make the engine fail to record under its number, and the
// counter would never move on. The comment folders are found in any case.
QSet<QString> numbersInUse(const QString &folder)
{
    QSet<QString> used;
    const auto collect = [&used](const plat::FolderListing &listing) {
        for (const plat::FolderListing::Entry &e : listing.entries()) {
            const QString n = numberOfFile(e.name);
            if (!n.isEmpty())
                used.insert(n);
        }
    };
    const plat::FolderListing top(folder);
    collect(top);
    for (const plat::FolderListing::Entry &e : top.entries()) {
        if (e.name.compare(kCommentFolder, Qt::CaseInsensitive) == 0)
            collect(plat::FolderListing(plat::joinPath(folder, e.name)));
    }
    return used;
}

// number plus one, on its decimal text: any number of digits.
QString incremented(const QString &number)
{
    QString digits = number;
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9'))
        digits[i--] = QLatin1Char('0');
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    return digits;
}

} // namespace

// "7" becomes "007", "12" becomes "012", and "1000" stays as it is.
QString MessageNumberText(const QString &item3)
{
    if (!allDigits(item3))
        return QStringLiteral("000");
    if (item3.size() == 1)
        return QStringLiteral("00") + item3;
    if (item3.size() == 2)
        return QLatin1Char('0') + item3;
    return item3;
}

QString NextMessageCounter(const QString &number)
{
    if (!allDigits(number))
        return QStringLiteral("1");
    // Not through a machine number: a long item (20 digits and more) would
    // overflow it and start the counter again at 1.
    return incremented(number);
}

bool MessageNumberInUse(const QString &folder, const QString &number)
{
    return numbersInUse(folder).contains(number.toUpper());
}

bool TakeNewMessageNumber(const QString &mailbox, QString *number)
{
    if (!ReadMailboxProfile(mailbox, ProfileFile::Voice))
        return false;
    // The folders are read once, before the search; files created afterwards are not seen. With
    // item 3 at "7" and files for 007 and 008, the loop ends at "009".
    const QSet<QString> used = numbersInUse(programPath(mailbox));
    QString n = MessageNumberText(gMailboxProfile.item(3));
    // A number whose files exist is never taken again, so nothing of an
    // earlier message is overwritten or inherited (its comment, its fax).
    while (used.contains(n))
        n = MessageNumberText(NextMessageCounter(n));
    *number = n;
    return true;
}

bool AdvanceMessageCounter(const QString &mailbox, const QString &number)
{
    // Reads the profile afresh, so item 3 is changed in what the file holds now and unsaved
    // changes in gMailboxProfile are not written along. Taking "009" stores "10".
    if (!ReadMailboxProfile(mailbox, ProfileFile::Voice))
        return false;
    gMailboxProfile.item(3) = NextMessageCounter(number);
    return WriteMailboxProfile(mailbox, ProfileFile::Voice);
}

QString SavedMessageName(const QString &newMessage)
{
    // Keeps "VOICE" and everything from the period on, replacing the three characters between:
    // VOICEMSG.012 becomes VOICESTR.012.
    return newMessage.left(5) + QStringLiteral("STR") + newMessage.mid(8);
}

QString SavedFaxPageName(const QString &newFaxPage)
{
    // RECV012.001 becomes REST012.001; number and page are untouched.
    return newFaxPage.left(2) + QStringLiteral("ST") + newFaxPage.mid(4);
}

QString MessageNumberOf(const QString &messageFile)
{
    return messageFile.mid(9, 3);
}

QString MessageFaxBase(const QString &messageFile)
{
    const bool saved
        = messageFile.left(8).compare(QLatin1String("VOICESTR"), Qt::CaseInsensitive) == 0;
    return (saved ? QStringLiteral("REST") : QStringLiteral("RECV")) + MessageNumberOf(messageFile);
}

bool MessageHasFax(const QString &folder, const QString &messageFile)
{
    return !plat::dirFiles(folder, MessageFaxBase(messageFile) + QStringLiteral(".001")).isEmpty();
}

namespace {
// The files of folder named base, a period and at least one character,
// with base matched literally (a "?" or "*" in it stands for itself).
QStringList filesOfBase(const QString &folder, const QString &base, const QString &afterPeriod)
{
    QStringList out;
    if (base.isEmpty())
        return out;
    const QString prefix = base + QLatin1Char('.');
    for (const QString &f : plat::dirFiles(folder, QStringLiteral("*.") + afterPeriod)) {
        // What follows the base's period must itself match: RECV001.X.003
        // ends in ".0*" but is no page of RECV001.
        if (f.size() > prefix.size() && f.startsWith(prefix, Qt::CaseInsensitive)
            && plat::wildcardMatch(afterPeriod, f.mid(prefix.size())))
            out.append(f);
    }
    return out;
}
} // namespace

int FaxPageCount(const QString &folder, const QString &faxBase)
{
    return int(filesOfBase(folder, faxBase, QStringLiteral("0*")).size());
}

QStringList FaxFiles(const QString &folder, const QString &faxBase)
{
    return filesOfBase(folder, faxBase, QStringLiteral("*"));
}

int VoiceRateOfHeader(const QByteArray &firstBytes)
{
    // The second byte looked at has index 78, so 79 bytes are the least that can be judged.
    if (firstBytes.size() < 79)
        return 3500;
    const auto a = quint8(firstBytes.at(77));
    const auto b = quint8(firstBytes.at(78));
    return (a == 182 && b == 182) || (a == 254 && b == 254) ? 2000 : 3500;
}

int VoiceRateOfFile(const QString &path)
{
    QByteArray header;
    if (plat::readFileStart(path, header, 79) != plat::ReadStatus::Ok)
        return 3500;
    return VoiceRateOfHeader(header);
}

int VoiceSeconds(qint64 sizeInBytes, int rate)
{
    if (rate <= 0)
        return 0;
    // Rounds to the nearest second, halves upward, without floating point: 8750 bytes at 3500 are
    // 2.5 seconds, and (17500 + 3500) / 7000 gives 3.
    return int((sizeInBytes * 2 + rate) / (2 * qint64(rate)));
}

namespace {
// A listed entry that is a file: the kind the listing gave, or the file
// system's answer where it gave none.
bool isListedFile(const plat::FolderListing::Entry &e, const QString &folder)
{
    using Kind = plat::FolderListing::Kind;
    if (e.kind == Kind::Unknown)
        return QFileInfo(plat::joinPath(folder, e.name)).isFile();
    return e.kind == Kind::File;
}
} // namespace

int CountFiles(const plat::FolderListing &listing, const QString &folder, const QString &pattern)
{
    int count = 0;
    for (const plat::FolderListing::Entry &e : listing.entries()) {
        if (plat::wildcardMatch(pattern, e.name) && isListedFile(e, folder))
            ++count;
    }
    return count;
}

int CountNewMessages(const plat::FolderListing &listing, const QString &folder,
                     const QDateTime &now)
{
    int count = 0;
    for (const plat::FolderListing::Entry &e : listing.entries()) {
        // Tested before anything else, so the removal below can only reach files that match the
        // new message pattern.
        if (!plat::wildcardMatch(kNewMessagePattern, e.name) || !isListedFile(e, folder))
            continue;
        const QFileInfo fi(plat::joinPath(folder, e.name));
        if (fi.size() >= kShortMessageBytes) {
            ++count;
            continue;
        }
        // Exactly 60 seconds is still too young. A change time later than now gives a negative
        // age, so such a file is kept as well.
        if (fi.lastModified().secsTo(now) > kShortMessageAgeSeconds)
            QFile::remove(fi.filePath());
    }
    return count;
}

int CountNewMessages(const QString &folder, const QDateTime &now)
{
    return CountNewMessages(plat::FolderListing(folder), folder, now);
}

QString MessageCommentName(const QString &messageFile)
{
    // VOICEMSG.012 and VOICESTR.012 both give VOICE012._TX, so saving a message needs no renaming
    // of its comment.
    return QStringLiteral("VOICE") + MessageNumberOf(messageFile) + QStringLiteral("._TX");
}

QString FaxCommentName(const QString &faxBase)
{
    // The prefix is RECV for saved faxes too: REST012 gives RECV012._TX.
    return QStringLiteral("RECV") + faxBase.mid(4, 3) + QStringLiteral("._TX");
}

QString InternetCommentName(const QString &internetMessage)
{
    return QStringLiteral("INET") + internetMessage.mid(8, 3) + QStringLiteral("._TX");
}

QString FindItemComment(const QString &folder, const QString &commentName)
{
    // The three comment functions pass straight on to MessageComment, so finding, reading and
    // writing share one set of rules.
    return MessageComment::find(folder, commentName);
}

QString ReadItemComment(const QString &folder, const QString &commentName)
{
    return MessageComment::readIn(folder, commentName);
}

bool WriteItemComment(const QString &folder, const QString &commentName, const QString &text)
{
    return MessageComment::writeIn(folder, commentName, text);
}
