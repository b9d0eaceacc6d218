/*
 * Converts a mailbox's schedule between eight numbers of seconds and the text lines stored in its
 * folder, and single times between seconds and the 12-hour form of the entry boxes. read and write
 * put the file access around parse and serialize, while the two time functions touch neither a
 * file nor a schedule object.
 */
#include "forwardschedule.h"

#include "console/core/globals.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <QStringList>

namespace {

// A negative number counts as 0 too, so a parsed schedule holds no value below 0.
qint64 numberOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    return ok && n >= 0 ? n : 0;
}

// Box texts as the boxes give them: a number, else 0.
int boxValue(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

ForwardSchedule ForwardSchedule::parse(const QByteArray &data)
{
    ForwardSchedule s;
    const QStringList lines = plat::splitLines(data);
    for (int i = 0; i < kLines && i < lines.size(); ++i)
        s.seconds[size_t(i)] = numberOf(lines.at(i));
    return s;
}

QByteArray ForwardSchedule::serialize() const
{
    QStringList lines;
    for (qint64 s : seconds)
        lines << QString::number(s);
    return plat::crlfLines(lines);
}

QString ForwardSchedule::pathFor(const QString &mailbox)
{
    return plat::joinPath(programPath(mailbox), kForwardScheduleFile);
}

bool ForwardSchedule::read(const QString &mailbox)
{
    *this = ForwardSchedule();
    QByteArray data;
    if (plat::readDataFile(pathFor(mailbox), data) != plat::ReadStatus::Ok)
        return false;
    *this = parse(data);
    return true;
}

bool ForwardSchedule::write(const QString &mailbox) const
{
    // An empty or path-like name would put the file outside a mailbox.
    if (mailbox.isEmpty() || mailbox.contains(QLatin1Char('/'))
        || mailbox.startsWith(QLatin1Char('.')))
        return false;
    return plat::writeFileAtomically(pathFor(mailbox), serialize());
}

QString SecondsToTimeText(qint64 seconds)
{
    qint64 h = seconds / 3600;
    // Rounds to the nearest minute, a half going up: 3570 seconds give 59.5 and so 60, which the
    // carry below turns into hour 1, minute 0.
    qint64 m = qint64(double(seconds % 3600) / 60.0 + 0.5);
    // The last half minute of an hour rounds up into the next hour, not to
    // minute 60.
    if (m == 60) {
        ++h;
        m = 0;
    }
    QString hour;
    bool pm = false;
    if (h == 0) {
        hour = QStringLiteral("00");
    } else if (h < 12) {
        hour = twoDigits(h);
    } else if (h == 12) {
        hour = QStringLiteral("12");
        pm = true;
    } else {
        // 47100 seconds are hour 13, minute 5, and come out as "01051".
        hour = twoDigits(h - 12);
        pm = true;
    }
    return hour + twoDigits(m) + (pm ? QLatin1Char('1') : QLatin1Char('0'));
}

qint64 TimeTextToSeconds(const QString &hour, const QString &minute, bool am)
{
    const qint64 m = boxValue(minute) * 60;
    // Hour 12 drops to 0 because the 43200 of PM alone already makes noon. "01" and "05" with PM
    // give 43200 + 3600 + 300 = 47100.
    const qint64 h = hour == QLatin1String("12") ? 0 : qint64(boxValue(hour)) * 3600;
    return (am ? 0 : 43200) + h + m;
}
