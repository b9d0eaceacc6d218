#pragma once
// FTIMES.DAT in a voice mailbox folder: when the engine forwards the
// mailbox's new messages and faxes. Eight lines of seconds since midnight:
// the message and fax start and stop in effect (0 and 0: upon receive),
// then the four times as they were entered.
#include <QByteArray>
#include <QString>

#include <array>

inline const QString kForwardScheduleFile = QStringLiteral("FTIMES.DAT");

class ForwardSchedule
{
public:
    enum Line {
        MsgStart,
        MsgStop,
        FaxStart,
        FaxStop,
        MsgStartEntered,
        MsgStopEntered,
        FaxStartEntered,
        FaxStopEntered,
        kLines
    };
    std::array<qint64, kLines> seconds {};

    // The first eight lines of data; missing lines and lines that are not a
    // whole number of seconds read as 0, further lines are ignored.
    static ForwardSchedule parse(const QByteArray &data);
    // Eight lines of plain decimal text, each ended by CR LF.
    QByteArray serialize() const;

    // The schedule file of a mailbox folder.
    static QString pathFor(const QString &mailbox);
    // False when the mailbox has no schedule file (forwarding upon receive);
    // the schedule is then all 0.
    bool read(const QString &mailbox);
    // Replaces the file whole; false (the old file kept) on failure.
    bool write(const QString &mailbox) const;

    bool operator==(const ForwardSchedule &o) const { return seconds == o.seconds; }
};

// The 12-hour form of a time: hour (2 characters), minute (2), then "0" for
// AM or "1" for PM. Midnight shows as 00:00 AM; hours past a day go on
// counting ("13" PM).
QString SecondsToTimeText(qint64 seconds);
// The seconds of a time typed into the hour and minute boxes; a text that is
// empty or not a number counts as 0. Hour "12" is midnight with AM and noon
// with PM; neither box is limited to its usual range.
qint64 TimeTextToSeconds(const QString &hour, const QString &minute, bool am);
