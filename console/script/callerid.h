#pragma once
// The caller-ID table that the engine looks each caller's number up in:
// CID.GCD (one fixed-column record per caller: number, name, target) and
// CIDVCTRS.CFG (the VectorFunction word of each number), and the switch
// "CID" of ML.CFG.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString kCallerIdFile = QStringLiteral("CID.GCD");
// Area code (3), prefix (3) and line number (4), each a digit or "*".
inline constexpr int kCallerNumberLength = 10;
inline constexpr int kCallerIdRecordSize = 32;
inline const QString kCallerNumberChars = QStringLiteral("0123456789*");

struct CallerIdEntry
{
    QString number;
    QString name; // up to 8 characters, no trailing blanks
    QString target; // up to 8 characters, without the "*" of RECV FAX IN MBX
    QString function; // a VectorFunction word, "" when none was chosen
    bool operator==(const CallerIdEntry &) const = default;
};

bool IsCallerNumber(const QString &number);
// "AAA-PPP-NNNN".
QString CallerNumberText(const QString &number);

// The record of an entry: the number, a NUL, the name field (the name, a
// NUL, blanks to 9), the target field (the target with its "*" for RECV FAX
// IN MBX, a NUL, blanks to 10), CR LF.
QByteArray CallerIdRecord(const CallerIdEntry &entry);
// One line of CID.GCD without its line end, read by its columns: the name
// and the target up to their NUL, trailing blanks removed; the target keeps
// a "*" (the function, and so the mark, is in CIDVCTRS.CFG). A line whose
// first 10 characters are no caller number is damaged: nothing.
std::optional<CallerIdEntry> ParseCallerIdRecord(const QByteArray &line);

// The line of the caller-ID list: number, name padded to 8, target padded
// to 8, function, two blanks between them.
QString CallerIdListLine(const CallerIdEntry &entry);

enum class CallerIdRead { Read, Missing, Failed };
// Reads CID.GCD and each number's function. Damaged lines are passed over;
// entries with one number all load. Failed: the file is there but cannot
// be read (entries then empty).
CallerIdRead ReadCallerIdTable(QList<CallerIdEntry> &entries);
// Writes CID.GCD whole, then CIDVCTRS.CFG in one replacement: the keys of
// the deleted numbers removed, then each entry's function key in list order
// (no function removes the key). False when either write fails; each file
// is then as it was before that write.
bool WriteCallerIdTable(const QList<CallerIdEntry> &entries, const QStringList &deletedNumbers);

// Caller-ID routing is on while ML.CFG holds CID=CID.
bool IsCallerIdOn();
bool WriteCallerIdSwitch(bool on);
