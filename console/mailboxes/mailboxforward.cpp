#include "mailboxforward.h"

#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "mailboxchange.h"
#include "mailboxfiles.h"
#include "mailboxlist.h"
#include "mailboxmessages.h"
#include "platform/datafile.h"
#include "platform/filecopy.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QFileInfo>

#include <optional>

QStringList ForwardTargets(const QString &source)
{
    QStringList out;
    for (const QString &name : VoiceMailboxNames()) {
        if (name != source)
            out.append(name);
    }
    return out;
}

QString MessageNoticeKind()
{
    // The off switch is tested first, so item 10 counts only while item 7 is not "1".
    if (gMailboxProfile.item(7) == QLatin1String("1"))
        return QString();
    return gMailboxProfile.item(10) == QLatin1String("1") ? QStringLiteral("1")
                                                          : QStringLiteral("0");
}

QString FaxNoticeKind()
{
    if (gMailboxProfile.item(14) == QLatin1String("1"))
        return QString();
    return gMailboxProfile.item(17) == QLatin1String("1") ? QStringLiteral("3")
                                                          : QStringLiteral("2");
}

ForwardOutcome ForwardToMailbox(const ForwardItem &item, const QString &target,
                                const std::function<void(ForwardStage)> &stage,
                                const std::function<void(const ForwardPlan &)> &planned)
{
    ForwardOutcome out;
    QString number;
    if (!TakeNewMessageNumber(target, &number) || !AdvanceMessageCounter(target, number))
        return out;
    out.number = number;
    const QString from = programPath(item.source);
    const QString to = programPath(target);
    ForwardPlan plan;
    plan.target = target;
    plan.number = number;
    plan.counter = NextMessageCounter(number);
    if (!item.message.isEmpty()) {
        plan.message = QStringLiteral("VOICEMSG.") + number;
        plan.messageKind = MessageNoticeKind();
    }
    QStringList sourcePages;
    if (!item.fax.isEmpty()) {
        sourcePages = FaxPagesFirstPageLast(FaxFiles(from, item.fax));
        // The period and the page's extension follow the base.
        for (const QString &page : sourcePages)
            plan.faxPages.append(QStringLiteral("RECV") + number + page.mid(item.fax.size()));
        plan.faxKind = FaxNoticeKind();
    }
    if (planned)
        planned(plan);

    const auto copy = [&](const QString &file, const QString &name) {
        const QString source = plat::resolveNoCase(plat::joinPath(from, file));
        if (!plat::copyFile(source, plat::joinPath(to, name), false).ok)
            return false;
        out.copied.append(name);
        return true;
    };
    if (!plan.message.isEmpty()) {
        if (stage)
            stage(ForwardStage::Message);
        if (!copy(item.message, plan.message))
            return out;
        if (!plan.messageKind.isEmpty())
            out.notices.append({target, plan.counter, plan.messageKind});
    }
    if (!item.fax.isEmpty()) {
        if (stage)
            stage(ForwardStage::Fax);
        if (!sourcePages.isEmpty()) {
            MailboxChange pages = MailboxChange::copies(to, plan.faxPages);
            for (qsizetype i = 0; i < sourcePages.size(); ++i) {
                if (copy(sourcePages.at(i), plan.faxPages.at(i)))
                    continue;
                // Half a fax is no fax: the pages made go again.
                for (qsizetype j = 0; j < i; ++j) {
                    RemoveMailboxPath(plat::joinPath(to, plan.faxPages.at(j)));
                    out.copied.removeOne(plan.faxPages.at(j));
                }
                return out;
            }
            if (!plan.faxKind.isEmpty())
                out.notices.append({target, plan.counter, plan.faxKind});
        }
    }
    out.ok = true;
    return out;
}

namespace {

QString recordPath()
{
    return programPath(kForwardRecord);
}

QByteArray recordBytes(const QList<ForwardPlan> &plans)
{
    QStringList lines;
    for (const ForwardPlan &p : plans) {
        lines << p.target << p.number << p.counter << p.message << p.messageKind << p.faxKind
              << QString::number(p.faxPages.size()) << p.faxPages;
    }
    QByteArray data = kForwardRecordMark + "\r\n";
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    return data;
}

// The plans of a record of ours; nothing when there is none or the file is
// not ours.
std::optional<QList<ForwardPlan>> readRecord()
{
    QByteArray data;
    if (!QFileInfo(recordPath()).isFile()
        || plat::readFileStart(recordPath(), data, 1 << 20) != plat::ReadStatus::Ok)
        return std::nullopt;
    QList<QByteArray> raw = data.split('\n');
    if (raw.isEmpty() || !raw.last().isEmpty())
        return std::nullopt;
    raw.removeLast();
    QStringList lines;
    for (QByteArray &l : raw) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines << QString::fromUtf8(l);
    }
    if (lines.isEmpty() || lines.takeFirst().toUtf8() != kForwardRecordMark)
        return std::nullopt;
    QList<ForwardPlan> plans;
    qsizetype i = 0;
    while (i + 7 <= lines.size()) {
        ForwardPlan p;
        p.target = lines.at(i);
        p.number = lines.at(i + 1);
        p.counter = lines.at(i + 2);
        p.message = lines.at(i + 3);
        p.messageKind = lines.at(i + 4);
        p.faxKind = lines.at(i + 5);
        bool ok = false;
        const int pages = lines.at(i + 6).toInt(&ok);
        i += 7;
        if (!ok || pages < 0 || i + pages > lines.size())
            return std::nullopt;
        p.faxPages = lines.mid(i, pages);
        i += pages;
        plans.append(p);
    }
    if (i != lines.size())
        return std::nullopt;
    return plans;
}

bool isFileIn(const QString &folder, const QString &name)
{
    return QFileInfo(plat::joinPath(folder, name)).isFile();
}

} // namespace

ForwardRun::~ForwardRun()
{
    drop();
}

void ForwardRun::drop()
{
    if (m_recorded)
        RemoveMailboxPath(recordPath());
    m_recorded = false;
}

ForwardOutcome ForwardRun::serve(const QString &target,
                                 const std::function<void(ForwardStage)> &stage)
{
    const ForwardOutcome out = ForwardToMailbox(m_item, target, stage, [&](const ForwardPlan &p) {
        m_plans.append(p);
        // Without a record the forward still runs; only a crash in it then
        // loses the notices. An older record of the run may stand: it goes
        // at the end all the same.
        plat::writeFileAtomically(recordPath(), recordBytes(m_plans));
        m_recorded = true;
    });
    m_notices += out.notices;
    return out;
}

bool ForwardRun::queue()
{
    const bool queued = AppendForwardNotices(m_notices, [this] { drop(); });
    drop();
    return queued;
}

bool RecoverForwarding()
{
    bool whole = true;
    for (const QString &sub : plat::folderNames(gProgramDir))
        whole = RecoverMailboxChange(programPath(sub)) && whole;
    plat::FolderLock lock(gProgramDir);
    const std::optional<QList<ForwardPlan>> plans = readRecord();
    if (!plans)
        return RecoverForwardQueue() && whole;
    // The notices of what the run had copied, as it would have queued them.
    QList<ForwardNotice> notices;
    for (const ForwardPlan &p : *plans) {
        const QString folder = programPath(p.target);
        if (!p.message.isEmpty() && !p.messageKind.isEmpty() && isFileIn(folder, p.message))
            notices.append({p.target, p.counter, p.messageKind});
        bool fax = !p.faxPages.isEmpty() && !p.faxKind.isEmpty();
        for (const QString &page : p.faxPages)
            fax = fax && isFileIn(folder, page);
        if (fax)
            notices.append({p.target, p.counter, p.faxKind});
    }
    // The record goes before the queue is put in place, and once the
    // notices lie in it, so that no crash queues them twice.
    if (notices.isEmpty() || LeftoverQueueHolds(notices))
        return RemoveMailboxPath(recordPath()) && RecoverForwardQueue() && whole;
    bool dropped = false;
    const bool queued
        = AppendForwardNotices(notices, [&] { dropped = RemoveMailboxPath(recordPath()); });
    if (queued && !dropped)
        RemoveMailboxPath(recordPath());
    return queued && whole;
}
