/*
 * Converts the settings between their stored text and the text of the window's boxes. Reading
 * fetches each key, applies its default and divides it into the unit shown; saving multiplies back
 * and builds the full list of keys, which goes to the file in one call. The spin functions work on
 * box text alone and touch no file. Numbers pass through OptionNumber and OptionNumberText, so the
 * user's locale has no effect on them.
 */
#include "advancedoptions.h"

#include "configfiles.h"

#include <QLocale>

#include <charconv>
#include <cmath>

// Finds the longest numeric start of the text and converts only that: "12abc" gives 12 and "1.2.3"
// gives 1.2. A lone sign or point fails the conversion and gives 0.
double OptionNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool point = false;
    while (i < text.size()) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts, so the test against 127 below ends the
        // number at those.
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!c.isDigit() || c.unicode() > 127)
            break;
        ++i;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text.mid(start, i - start), &ok);
    return ok ? v : 0.0;
}

QString OptionNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        value = 0; // no "-0"
    // Fixed notation of the largest double takes 309 digits and the smallest ones need some 330
    // characters, so 400 is enough for each finite value.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString ScaledNumberText(const QString &box, double factor)
{
    // The multiplication leaves noise in the last digits (31 seconds shown
    // as 0.5166666666666667 minutes come back as 31.000000000000004); no box
    // holds 15 significant digits of its own.
    const double value = OptionNumber(box) * factor;
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buf[400];
    // The general format may produce an exponent, such as 1e+20, so the rounded text is parsed
    // again and printed by OptionNumberText in plain digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double rounded = 0;
    std::from_chars(buf, r.ptr, rounded);
    return OptionNumberText(rounded);
}

namespace {
const QString kOn = QStringLiteral("1");

// The divisor applies to a stored value only; whenEmpty is already in the unit shown. A stored
// STIME of 25 shows as 2.5, and a missing FAXRECTIME shows as 10 minutes, not 10 seconds.
QString shownNumber(const QString &stored, const QString &whenEmpty, double divisor)
{
    return stored.isEmpty() ? whenEmpty : OptionNumberText(OptionNumber(stored) / divisor);
}

QString savedFaxTime(const QString &minutes)
{
    // An empty, zero or non-numeric box saves 600 seconds, the same ten minutes that a missing key
    // shows.
    return OptionNumber(minutes) == 0 ? QStringLiteral("600") : ScaledNumberText(minutes, 60);
}

QString value(const char *key)
{
    return ReadConfigValue(QString::fromLatin1(key), kMlCfg);
}
} // namespace

AdvancedOptions ReadAdvancedOptions()
{
    AdvancedOptions o;
    o.tollSaver = value("TOLLSAVER") == kOn;
    // This switch is on unless "0" is stored, while the others are on only when "1" is stored, so
    // a missing key means on here.
    o.verification = value("UENTERED") != QLatin1String("0");
    o.pulseDial = value("PULSEDIAL") == kOn;
    o.pagerPulse = value("PAGERPULSE") == kOn;
    o.silenceDetection = value("SDETECTION") == kOn;
    o.silenceDuration = shownNumber(value("STIME"), QStringLiteral("0"), 10);
    o.silenceLevel = shownNumber(value("SLEVEL"), QStringLiteral("0"), 1);
    o.faxReceiveMinutes = shownNumber(value("FAXRECTIME"), QStringLiteral("10"), 60);
    o.faxSendMinutes = shownNumber(value("FAXSENDTIME"), QStringLiteral("10"), 60);
    const QString beep = value("CONFBEEP");
    o.confBeep = beep.isEmpty() ? QStringLiteral("30") : beep;
    o.callForwardingCode = value("CALL_XFER_CODE");
    const QString chosen = value("FAXOVERRIDE");
    o.faxOverride = chosen.isEmpty() ? kNoFaxOverride : chosen;
    return o;
}

QList<QPair<QString, QString>> AdvancedOptionValues(const AdvancedOptions &o)
{
    // Removing the key is enough to turn a switch off where only "1" reads as on. UENTERED needs
    // an explicit "0", since its absence would read back as on.
    const auto onOrEmpty = [](bool on) { return on ? kOn : QString(); };
    const auto onOrZero = [](bool on) { return on ? kOn : QStringLiteral("0"); };
    // Only a beep that reads as zero is replaced; other text is saved just as it stands in the
    // box.
    const QString beep = OptionNumber(o.confBeep) == 0 ? QStringLiteral("30") : o.confBeep;
    return {
        {QStringLiteral("TOLLSAVER"), onOrEmpty(o.tollSaver)},
        {QStringLiteral("PAGERPULSE"), onOrEmpty(o.pagerPulse)},
        {QStringLiteral("UENTERED"), onOrZero(o.verification)},
        {QStringLiteral("PULSEDIAL"), onOrEmpty(o.pulseDial)},
        {QStringLiteral("FAXRECTIME"), savedFaxTime(o.faxReceiveMinutes)},
        {QStringLiteral("FAXSENDTIME"), savedFaxTime(o.faxSendMinutes)},
        {QStringLiteral("CONFBEEP"), beep},
        {QStringLiteral("CALL_XFER_CODE"), o.callForwardingCode},
        {QStringLiteral("FAXOVERRIDE"),
         o.faxOverride == kNoFaxOverride ? QString() : o.faxOverride},
        {QStringLiteral("SDETECTION"), onOrZero(o.silenceDetection)},
        {QStringLiteral("SLEVEL"), ScaledNumberText(o.silenceLevel, 1)},
        {QStringLiteral("STIME"), ScaledNumberText(o.silenceDuration, 10)},
    };
}

bool WriteAdvancedOptions(const AdvancedOptions &options)
{
    // One write of ML.CFG: a failure leaves every key as it was.
    return WriteConfigValues(AdvancedOptionValues(options), kMlCfg);
}

namespace {
// One step up or down while the number stays within low and high.
QString stepWithin(const QString &box, bool up, double low, double high)
{
    // Only the bound in the direction of the press is tested, so 25 fax minutes can still go down
    // to 24 but not up.
    const double v = OptionNumber(box);
    if (up && v < high)
        return OptionNumberText(v + 1);
    if (!up && v > low)
        return OptionNumberText(v - 1);
    return box;
}
} // namespace

QString SpinFaxMinutes(const QString &box, bool up)
{
    return stepWithin(box, up, 1, 20);
}

QString SpinConfBeep(const QString &box, bool up)
{
    const double v = OptionNumber(box);
    // Works on the nearest whole number: 45 goes up to 45 - 5 + 10 = 50 and down to 45 - 5 = 40,
    // while 50, already a multiple, moves a full ten to 60 or 40.
    const auto r = qint64(std::nearbyint(v));
    if (up && v < 600)
        return QString::number(r - r % 10 + 10);
    if (!up && v > 30)
        return QString::number(r % 10 ? r - r % 10 : r - 10);
    return box;
}

QString SpinSilenceDuration(const QString &box, bool up)
{
    return stepWithin(box, up, 1, 99);
}

QString SpinSilenceLevel(const QString &box, bool up)
{
    return stepWithin(box, up, 1, 3);
}
