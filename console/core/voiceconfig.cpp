#include "voiceconfig.h"

#include "platform/charset.h"
#include "platform/datafile.h"

namespace {

QString padFront(const QString &s)
{
    return s.size() >= 5 ? s : QString(5 - s.size(), QLatin1Char(' ')) + s;
}

// An unquoted field that reads as a number comes back in its plain decimal
// form ("06" as "6"). Names made only of digits (a greeting called 007) are
// kept whole, since they are names, not numbers.
QString numberForm(const QString &field, int item)
{
    // Items that name files or dial strings are texts, never numbers.
    if (item == 18 || item == 19 || item == 20 || item == 15 || item == 16 || item == 21
        || item == 23)
        return field;
    bool ok = false;
    const qlonglong v = field.toLongLong(&ok, 10);
    if (ok)
        return QString::number(v);
    const double d = field.toDouble(&ok);
    if (ok && !field.isEmpty())
        return QString::number(d, 'g', 15);
    return field;
}

} // namespace

QByteArray VoiceConfig::serialize()
{
    item(15) = padFront(item(15));
    item(16) = padFront(item(16));
    using plat::quoted;
    const auto i = [this](int n) { return item(n); };
    const QStringList lines = {
        i(1) + ',' + i(2) + ',' + i(3),
        i(4) + ',' + i(5) + QStringLiteral(",1,1"),
        i(8) + ',' + i(9) + ',' + i(10) + ',' + i(11),
        i(12) + ',' + i(13),
        i(14) + ',' + quoted(i(15)) + ',' + quoted(i(16)) + ',' + i(17),
        i(18) + ',' + i(19) + ',' + i(20),
        quoted(i(21)) + QStringLiteral(",1,") + quoted(i(23)) + QStringLiteral(",0"),
    };
    return plat::crlfLines(lines);
}

bool VoiceConfig::canSerialize() const
{
    for (int n = 1; n <= kItems; ++n) {
        // Items 6, 7, 22 and 24 are written as fixed digits.
        if (n == 6 || n == 7 || n == 22 || n == 24)
            continue;
        const QString &s = item(n);
        if (s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'))
            || s.contains(QLatin1Char('"')))
            return false;
        if (!isQuotedItem(n) && s.contains(QLatin1Char(',')))
            return false;
        // Never written as "?": the file is single-byte.
        if (!plat::fitsWindows1252(s))
            return false;
    }
    return true;
}

int VoiceConfig::parse(const QByteArray &data)
{
    plat::FieldReader r(data);
    int n = 0;
    QString field;
    bool wasQuoted = false;
    while (n < kItems && r.next(field, &wasQuoted)) {
        ++n;
        QString v = wasQuoted ? field : numberForm(field, n);
        if (n == 15 || n == 16) {
            qsizetype k = 0;
            while (k < v.size() && v[k] == QLatin1Char(' '))
                ++k;
            v = v.mid(k);
        }
        item(n) = v;
    }
    return n;
}
