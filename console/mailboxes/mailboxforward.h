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

// Serves one target: takes its next number, stepped past every number
// whose files exist, and advances its counter at once (it stays advanced
// when a copy fails); copies the message as VOICEMSG.nnn and every file of
// the fax as RECVnnn with the page's extension (a saved fax arrives as a
// new one), never over an existing file. A fax notice is noted only when a
// page was copied. stage runs before the message and before the fax.
// Leaves the target's profile in gMailboxProfile.
ForwardOutcome ForwardToMailbox(const ForwardItem &item, const QString &target,
                                const std::function<void(ForwardStage)> &stage = {});

// The kind of notice the profile in gMailboxProfile asks for a copied
// message ("0" pager, "1" voice number) or fax ("2" pager, "3" fax
// number); "" when that forwarding is off.
QString MessageNoticeKind();
QString FaxNoticeKind();
