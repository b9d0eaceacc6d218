/*
 * Turns box text into new box text or into the item to save, without touching a widget or a
 * setting. The spin rules return the text unchanged at their ends, which lets a caller detect a
 * press that did nothing. Showing and saving an item are separate functions that must stay inverse
 * to each other.
 */
#include "optionrules.h"

#include "linehardware.h"

QString SpinVolume(const QString &box, bool up)
{
    const int v = leadingNumber(box);
    if (up && v < 11)
        return QString::number(v + 1);
    if (!up && v > 1)
        return QString::number(v - 1);
    return box;
}

QString SpinModemSpeaker(const QString &box, bool up)
{
    static const QString kSteps = QStringLiteral("LMH");
    // The length test is needed because contains alone also accepts "" and "LM".
    if (box.size() != 1 || !kSteps.contains(box))
        return box;
    // Down from L gives -1 and up from H gives 3; both lie outside kSteps, so the box stays.
    const qsizetype i = kSteps.indexOf(box) + (up ? 1 : -1);
    return i >= 0 && i < kSteps.size() ? QString(kSteps[i]) : box;
}

QString SpinMaxMessageLength(const QString &box, bool up)
{
    const int v = leadingNumber(box);
    if (up) {
        if (v >= 999)
            return box;
        // A plain step from 990 would give 1000, past the upper end.
        if (v >= 990)
            return QStringLiteral("999");
        // 45 becomes 45 + 10 - 5 = 50, and 50 becomes 60.
        return QString::number(v + 10 - v % 10);
    }
    if (v <= 10)
        return box;
    // 45 drops to 40, and 40 to 30.
    return QString::number(v % 10 ? v - v % 10 : v - 10);
}

QString LeftVolumeBox(const QString &box)
{
    return leadingNumber(box) > 11 ? QStringLiteral("11") : box;
}

QString SavedVolume(const QString &box)
{
    return box.isEmpty() ? QStringLiteral("6") : LeftVolumeBox(box);
}

QString ModemSpeakerLetter(const QString &item12)
{
    if (item12 == QLatin1String("1"))
        return QStringLiteral("L");
    if (item12 == QLatin1String("2"))
        return QStringLiteral("M");
    if (item12 == QLatin1String("3"))
        return QStringLiteral("H");
    return QString();
}

QString ModemSpeakerItem(const QString &box, const QString &current)
{
    if (box.isEmpty() || box == QLatin1String("M"))
        return QStringLiteral("2");
    if (box == QLatin1String("L"))
        return QStringLiteral("1");
    if (box == QLatin1String("H"))
        return QStringLiteral("3");
    return current;
}

QString MaxMessageLengthBox(const QString &item5)
{
    // Cutting the last digit divides by ten without rounding: "305" shows as "30".
    return item5.isEmpty() ? QString() : item5.chopped(1);
}

QString MaxMessageLengthItem(const QString &box)
{
    return box.isEmpty() ? QStringLiteral("300") : box + QLatin1Char('0');
}

QString ModemSpeakerRefusal()
{
    const QString indent(10, QLatin1Char(' '));
    return QStringLiteral("Valid entries for Modem Speaker are:\n") + indent
        + QStringLiteral("\"H\" for high.\n") + indent + QStringLiteral("\"M\" for medium.\n")
        + indent + QStringLiteral("\"L\" for low.");
}
