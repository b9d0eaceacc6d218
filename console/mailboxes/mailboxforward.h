#pragma once
// Passing a message or a fax of one voice mailbox on to others: the
// mailboxes it may go to, and the copy into one of them under a new number
// with the notices that tell the engine to forward the copy onwards.
#include "forwardnotice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What one forward carries, as the message and fax windows hand it over.
struct ForwardItem
{
    QString source; // the mailbox it lies in
    // A file of source: VOICEMSG.nnn, VOICESTR.nnn, _FORWARD.MSG (an
    // annotated message) or _ANNTMP.MSG (an annotation for a fax); "" for
    // none.
    QString message;
    // The fax's base, RECVnnn or RESTnnn: every file base.* is a page; ""
    // for none.
    QString fax;
};

// The voice mailboxes a forward from source may go to: all but source
// itself (compared exactly).
QStringList ForwardTargets(const QString &source);

enum class ForwardStage { Message, Fax };

struct ForwardOutcome
{
    // False when a step failed; the steps after it were skipped.
    bool ok = false;
    // The number the target gave the forward; "" when none was taken.
    QString number;
    // The files made in the target, in the order they were made.
    QStringList copied;
    // For what was copied, the kinds the target forwards onwards: the
    // message's notice first, then the fax's.
    QList<ForwardNotice> notices;
};

// What one target is to be given, fixed once its number is taken.
struct ForwardPlan
{
    QString target;
    QString number; // the three-digit number the copies take
    QString counter; // the target's counter after it, the notices' number
    QString message; // VOICEMSG.nnn, "" when no message is copied
    QString messageKind; // the message's notice kind, "" for none
    // The fax's files in the target, in the order they are made (page 1
    // last); empty when there is no fax or it has no files.
    QStringList faxPages;
    QString faxKind; // the fax's notice kind, "" for none
    bool operator==(const ForwardPlan &o) const = default;
};

// Serves one target: takes its next number, stepped past every number
// whose files exist, and advances its counter at once (it stays advanced
// when a copy fails); copies the message as VOICEMSG.nnn and every file of
// the fax as RECVnnn with the page's extension (a saved fax arrives as a
// new one), never over an existing file. The fax is whole or absent: page
// 1 comes last, a page that fails takes the pages made before it away
// again, and the pages are recorded in the target first (MailboxChange) so
// that the next start removes part of a fax that a crash left. A fax
// notice is noted only when the fax was copied. planned runs once the
// number is taken, before the first copy; stage runs before the message
// and before the fax. Leaves the target's profile in gMailboxProfile.
ForwardOutcome ForwardToMailbox(const ForwardItem &item, const QString &target,
                                const std::function<void(ForwardStage)> &stage = {},
                                const std::function<void(const ForwardPlan &)> &planned = {});

// Our record of a forwarding run in the program folder; the engine never
// reads it. Its first line is kForwardRecordMark.
inline const QString kForwardRecord = QStringLiteral("_FORWARD.JNL");
inline const QByteArray kForwardRecordMark = "CALLORA FORWARD 1";

// One forwarding run over the picked targets. The plan of each target is
// recorded in the program folder before its first copy, and the record
// goes once the run's notices lie whole in the queue: a run cut short by a
// crash leaves copies whose notices the next start queues
// (RecoverForwarding), once each.
class ForwardRun
{
public:
    explicit ForwardRun(const ForwardItem &item) : m_item(item) { }
    ~ForwardRun();
    ForwardRun(const ForwardRun &) = delete;
    ForwardRun &operator=(const ForwardRun &) = delete;

    ForwardOutcome serve(const QString &target,
                         const std::function<void(ForwardStage)> &stage = {});
    // The notices of what was copied so far, in the order they arose.
    const QList<ForwardNotice> &notices() const { return m_notices; }
    // Appends the notices to the queue (AppendForwardNotices); false when
    // they could not be written. The record goes either way.
    bool queue();

private:
    void drop();
    ForwardItem m_item;
    QList<ForwardPlan> m_plans;
    QList<ForwardNotice> m_notices;
    bool m_recorded = false;
};

// After a crash: first every mailbox folder's interrupted change is
// completed or undone (RecoverMailboxChange), then the notices of what a
// recorded forwarding run had copied are queued unless the queue's
// leftover already holds them, and a queue an append left as _MS.TMP is
// put back. For the start, on gProgramDir. True when nothing is left.
bool RecoverForwarding();

// The kind of notice the profile in gMailboxProfile asks for a copied
// message ("0" pager, "1" voice number) or fax ("2" pager, "3" fax
// number); "" when that forwarding is off.
QString MessageNoticeKind();
QString FaxNoticeKind();
