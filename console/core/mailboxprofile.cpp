#include "mailboxprofile.h"

#include "platform/charset.h"
#include "platform/datafile.h"

#include <QStringList>

void MailboxProfile::clear()
{
    for (QString &s : m_items)
        s.clear();
}

bool MailboxProfile::isQuotedItem(int n)
{
    return n == 8 || n == 12 || n == 15 || n == 19 || n == 25;
}

QByteArray MailboxProfile::serialize() const
{
    // Last item of each of the 6 lines.
    static constexpr int kLineEnds[] = {6, 13, 20, 23, 27, 29};
    QStringList lines;
    int n = 1;
    // n runs on from line to line: the first line takes items 1 to 6, the second 7 to 13, the last
    // 28 and 29.
    for (int end : kLineEnds) {
        QStringList fields;
        for (; n <= end; ++n)
            fields.append(isQuotedItem(n) ? plat::quoted(item(n)) : item(n));
        lines.append(fields.join(QLatin1Char(',')));
    }
    return plat::crlfLines(lines);
}

int MailboxProfile::parse(const QByteArray &data)
{
    plat::FieldReader r(data);
    int n = 0;
    QString field;
    // The count is tested before next is called, so fields after item 29 are left unread.
    while (n < kItems && r.next(field))
        item(++n) = field;
    return n;
}

bool MailboxProfile::canSerialize() const
{
    for (int n = 1; n <= kItems; ++n) {
        const QString &s = item(n);
        if (s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')))
            return false;
        if (!plat::fitsWindows1252(s))
            return false;
        if (isQuotedItem(n) ? s.contains(QLatin1Char('"')) : s.contains(QLatin1Char(',')))
            return false;
        // An unquoted item that starts with a quote would be read as quoted.
        if (!isQuotedItem(n) && s.trimmed().startsWith(QLatin1Char('"')))
            return false;
    }
    return true;
}
