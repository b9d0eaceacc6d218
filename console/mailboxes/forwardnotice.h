#pragma once
// The engine's forward-notice queue _MS._FD in the program folder: each
// notice is three lines (target mailbox, its message counter after the
// forward, the kind), oldest first. The console only creates or appends.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

inline const QString kForwardQueueFile = QStringLiteral("_MS._FD");
inline const QString kForwardQueueTemp = QStringLiteral("_MS.TMP");
inline const QString kForwardQueueBackup = QStringLiteral("_MS.BAK");

struct ForwardNotice
{
    QString mailbox;
    QString number;
    // "0" message to pager, "1" message to voice, "2" fax to pager, "3" fax
    // to fax number.
    QString kind;

    // "mailbox,number,kind", as the forwarding run holds it.
    QString text() const;
    static ForwardNotice fromText(const QString &text);
    QStringList lines() const { return {mailbox, number, kind}; }
    bool operator==(const ForwardNotice &o) const = default;
};

// Appends the notices to the queue: an existing queue is renamed _MS.TMP
// (absent under its own name meanwhile), copied to _MS.BAK, extended by a
// write beside and rename, and renamed back; a new queue is written as
// _MS.TMP and renamed into place, also when the engine took the queue away
// during the append. A stale _MS.BAK is removed first. A _MS.TMP left by an
// append that died is put back first, without the half notice it may end
// in; a queue that took the name meanwhile is joined behind. A step that
// fails is tried again, from that step, a few times 100 ms apart (about a
// second at most in all). inQueue runs once the notices lie whole in
// _MS.TMP, before it is renamed into place: from then on a crash leaves
// them for the next start to put in place. False when a step still failed:
// the queue then holds what it held before (under _MS.TMP when even
// renaming it back failed, which the next append mends).
bool AppendForwardNotices(const QList<ForwardNotice> &notices,
                          const std::function<void()> &inQueue = {});

// Puts back the queue an append cut short by a crash left as _MS.TMP, as
// the next append would (for the start); true when none is left.
bool RecoverForwardQueue();
// True when _MS.TMP, as an append cut short left it, ends in these notices.
bool LeftoverQueueHolds(const QList<ForwardNotice> &notices);
