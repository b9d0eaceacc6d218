#include "listdate.h"

#include <QDate>

namespace {

// The locale's short date as a pattern of two-digit fields, or empty when
// it is not day, month and year as numbers between one separator.
QString twoDigitPattern(const QString &format)
{
    QString fields;
    QChar separator;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            // A weekday or a month name is no number.
            const bool number = (c == QLatin1Char('y') && (run == 2 || run == 4)) || run <= 2;
            if (!number || fields.contains(c))
                return {};
            fields += c;
        } else {
            const bool between = !fields.isEmpty() && i + run < format.size();
            if (run != 1 || !between || c.unicode() > 0x7e || c.isLetterOrNumber()
                || c == QLatin1Char('\'') || (!separator.isNull() && separator != c))
                return {};
            separator = c;
        }
        i += run;
    }
    if (fields.size() != 3 || separator.isNull())
        return {};
    QString pattern;
    for (const QChar f : fields) {
        if (!pattern.isEmpty())
            pattern += separator;
        pattern += QString(2, f);
    }
    return pattern;
}

} // namespace

QString FixedListDate(const QDate &date, const QLocale &locale)
{
    QString pattern = twoDigitPattern(locale.dateFormat(QLocale::ShortFormat));
    if (pattern.isEmpty())
        pattern = QStringLiteral("MM/dd/yy");
    // Western digits, which the list's single-byte text can hold.
    return QLocale::c().toString(date, pattern);
}
