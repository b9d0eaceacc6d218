/*
 * Holds the value rules behind the setup boxes as functions on text, without any stored state. The
 * spin functions share one stepping helper and differ in their bounds; the others supply defaults
 * for empty boxes or turn stored items into yes or no.
 */
#include "systemsetup.h"

#include "linehardware.h"

namespace {
QString stepWithin(const QString &box, bool up, int low, int high)
{
    // A number beyond a bound can still step back: with 1 to 9, "12" goes down to "11".
    const int v = leadingNumber(box);
    if (up && v < high)
        return QString::number(v + 1);
    if (!up && v > low)
        return QString::number(v - 1);
    return box;
}
} // namespace

QString SpinRings(const QString &box, bool up)
{
    return stepWithin(box, up, 1, 9);
}

QString SpinMaxFaxDocs(const QString &box, bool up)
{
    return stepWithin(box, up, 1, 99);
}

QString SpinFaxRetries(const QString &box, bool up)
{
    return stepWithin(box, up, 0, 20);
}

QString SavedRings(const QString &box)
{
    return box.isEmpty() || box == QLatin1String("0") ? QStringLiteral("2") : box;
}

QString SavedMessageFileType(const QString &box)
{
    return box.isEmpty() ? QStringLiteral("MSG") : box;
}

QString SavedMaxFaxDocs(const QString &box)
{
    return box.isEmpty() ? QStringLiteral("10") : box;
}

QString SavedFaxRetries(const QString &box)
{
    return box.isEmpty() ? QStringLiteral("3") : box;
}

bool Allows900(const QString &item17)
{
    return leadingNumber(item17) != 2;
}

bool AllowsDialOut(const QString &item14)
{
    return leadingNumber(item14) != 0;
}
