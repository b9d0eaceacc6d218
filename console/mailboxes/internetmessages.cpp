/*
 * Formats the list line of an internet message and picks the wanted header lines out of its raw
 * text.
 */
#include "internetmessages.h"

#include "mailboxmessages.h"

#include <array>

QString InternetListLine(const QString &file, const QDateTime &changed)
{
    // leftJustified pads but does not cut, so a longer name shifts the columns after it.
    return file.leftJustified(11) + QStringLiteral("  ")
        + ListDateText(changed.date()).leftJustified(10) + ListTimeText(changed.time())
        + QStringLiteral("  ");
}

QByteArray InternetHeaderSummary(const QByteArray &message)
{
    // The order here is the order of the summary; kept uses the same indexes.
    static const std::array<QByteArray, 5> names {"DATE", "FROM", "REPLY-TO", "SUBJECT", "TO"};
    std::array<QByteArray, 5> kept;
    qsizetype at = 0;
    while (at < message.size()) {
        qsizetype end = message.indexOf('\n', at);
        if (end < 0)
            end = message.size();
        QByteArray line = message.mid(at, end - at);
        // Moved on before any continue, or a line without a colon would loop forever.
        at = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).toUpper();
        for (size_t i = 0; i < names.size(); ++i) {
            if (name == names[i])
                kept[i] = line;
        }
    }
    QByteArray summary;
    for (const QByteArray &line : kept) {
        if (!line.isEmpty())
            summary += line + "\r\n";
    }
    return summary;
}
