/*
 * Copies one message or fax, or both, into another mailbox under a number taken from that mailbox.
 * Taking the number comes first, because the notice kinds are then read from the target's profile,
 * which that step leaves in gMailboxProfile. The first failing step ends the run with ok still
 * false, while the outcome keeps what was copied up to then.
 */
#include "mailboxforward.h"

#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "mailboxfiles.h"
#include "mailboxlist.h"
#include "platform/filecopy.h"
#include "platform/files.h"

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
                                const std::function<void(ForwardStage)> &stage)
{
    ForwardOutcome out;
    QString number;
    // The counter moves on before anything is copied, so a later failure leaves a gap in the
    // numbers rather than one number used twice.
    if (!TakeNewMessageNumber(target, &number) || !AdvanceMessageCounter(target, number))
        return out;
    out.number = number;
    const QString counter = NextMessageCounter(number);
    const QString from = programPath(item.source);
    const QString to = programPath(target);
    const auto copy = [&](const QString &file, const QString &name) {
        const QString source = plat::resolveNoCase(plat::joinPath(from, file));
        if (!plat::copyFile(source, plat::joinPath(to, name), false).ok)
            return false;
        out.copied.append(name);
        return true;
    };

    if (!item.message.isEmpty()) {
        // An empty std::function throws when called, hence the test.
        if (stage)
            stage(ForwardStage::Message);
        if (!copy(item.message, QStringLiteral("VOICEMSG.") + number))
            return out;
        const QString kind = MessageNoticeKind();
        if (!kind.isEmpty())
            out.notices.append({target, counter, kind});
    }
    if (!item.fax.isEmpty()) {
        if (stage)
            stage(ForwardStage::Fax);
        bool anyPage = false;
        for (const QString &page : FaxFiles(from, item.fax)) {
            // The period and the page's extension follow the base.
            if (!copy(page, QStringLiteral("RECV") + number + page.mid(item.fax.size())))
                return out;
            anyPage = true;
        }
        const QString kind = FaxNoticeKind();
        if (anyPage && !kind.isEmpty())
            out.notices.append({target, counter, kind});
    }
    out.ok = true;
    return out;
}
