#include "forwardnotice.h"

#include "console/core/globals.h"
#include "platform/datafile.h"

#include <QFile>

QString ForwardNotice::text() const
{
    return mailbox + QLatin1Char(',') + number + QLatin1Char(',') + kind;
}

ForwardNotice ForwardNotice::fromText(const QString &text)
{
    const qsizetype a = text.indexOf(QLatin1Char(','));
    const qsizetype b = a < 0 ? -1 : text.indexOf(QLatin1Char(','), a + 1);
    ForwardNotice n;
    n.mailbox = text.left(a < 0 ? text.size() : a);
    if (a >= 0)
        n.number = text.mid(a + 1, b < 0 ? -1 : b - a - 1);
    if (b >= 0)
        n.kind = text.mid(b + 1);
    return n;
}

bool AppendForwardNotices(const QList<ForwardNotice> &notices)
{
    const QString queue = programPath(kForwardQueueFile);
    const QString temp = programPath(kForwardQueueTemp);
    const QString backup = programPath(kForwardQueueBackup);
    if (QFile::exists(backup))
        QFile::remove(backup);
    if (notices.isEmpty())
        return true;
    QStringList lines;
    for (const ForwardNotice &n : notices)
        lines << n.lines();
    const QByteArray added = plat::crlfLines(lines);
    if (!QFile::exists(queue)) {
        plat::WriteOptions o;
        o.createOnly = true;
        return plat::writeFileAtomically(queue, added, o);
    }
    // While the queue is extended the engine finds no _MS._FD at all.
    if (QFile::exists(temp) || !QFile::rename(queue, temp))
        return false;
    QByteArray old;
    bool ok = plat::readDataFile(temp, old) == plat::ReadStatus::Ok
        && plat::writeFileAtomically(backup, old) && plat::writeFileAtomically(temp, old + added);
    // The queue goes back under its own name in any case, extended or not.
    if (!QFile::rename(temp, queue))
        ok = false;
    return ok;
}
