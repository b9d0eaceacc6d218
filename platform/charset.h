#pragma once
// The single-byte character set of every file the engine reads (profiles,
// data files, comments, names): Windows-1252. Reading never loses a byte:
// the five bytes the set leaves unassigned come back as the control
// characters of the same value and are written again as they were.
#include <QByteArray>
#include <QString>

#include <optional>

namespace plat {

QString fromWindows1252(const QByteArray &bytes);
// The bytes of text; false when text holds a character the set cannot hold
// (out is then empty). Nothing is ever written as "?".
bool toWindows1252(const QString &text, QByteArray *out);
// The same for text already checked (or that a caller refuses as a whole
// elsewhere): a character the set cannot hold becomes "?".
QByteArray windows1252Bytes(const QString &text);
// The index in text of the first character the set cannot hold.
std::optional<qsizetype> firstOutsideWindows1252(const QString &text);
// That character as text (a pair of surrogates kept together), "" when
// every character fits.
QString firstCharOutsideWindows1252(const QString &text);
inline bool fitsWindows1252(const QString &text)
{
    return !firstOutsideWindows1252(text);
}

} // namespace plat
