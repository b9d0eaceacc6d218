#pragma once
// Internet messages of a mailbox (INETMSG.nnn, text written by a program
// outside the console): their list line, and the summary of the header
// lines that stands as a message's first comment.
#include <QByteArray>
#include <QDateTime>
#include <QString>

inline const QString kInternetMessagePattern = QStringLiteral("INETMSG.*");

// The file name padded to 11, two blanks, the date padded to 10, the time
// "hh:mma/p", two blanks.
QString InternetListLine(const QString &file, const QDateTime &changed);

// The header lines named DATE, FROM, REPLY-TO, SUBJECT and TO (the text
// before the first colon, without regard to case; a later line of a name
// replaces an earlier one), in that order, each followed by CR LF. The
// header ends at the first empty line or the end of the text.
QByteArray InternetHeaderSummary(const QByteArray &message);
