#pragma once
// The group tables the engine reads: fax on demand (NAME.GFX), message group
// (NAME.GMG) and mailbox group (NAME.GMB). Each line is 32 bytes: the number
// (up to 20 digits) in columns 1-21 and the name (up to 8 characters) in
// columns 22-30, each ended by a NUL and padded with blanks, then CR LF.
#include <QByteArray>
#include <QList>
#include <QString>

struct GroupEntry
{
    QString number;
    QString name;
    bool operator==(const GroupEntry &o) const = default;
};

// Columns 1 to 30 of the editor's list line: the number padded to 20, two
// blanks, the name padded to 8.
QString GroupListKey(const GroupEntry &entry);
// The editor's list order, which is the file's: its lines sorted as text
// (without regard to case), so "10" comes before "2".
void SortGroupEntries(QList<GroupEntry> &entries);

// ".GFX", ".GMG", ".GMB" by list kind 1 to 3; "" for any other.
QString GroupFileExtension(int listKind);

// The entries of a table's bytes, in file order. A line is read up to the
// NUL of each field, trailing blanks removed; a short line gives what it
// holds. Line ends CR LF or LF.
QList<GroupEntry> ParseGroupTable(const QByteArray &bytes);
// The table's bytes; an empty table is an empty file. A number longer than
// 20 characters or a name longer than 8 is cut to its field.
QByteArray SerializeGroupTable(const QList<GroupEntry> &entries);

// Reads gProgramDir/NAME.EXT (the name found without regard to case); a
// missing file is an empty table. False when it exists but cannot be read.
bool ReadGroupTable(const QString &groupName, int listKind, QList<GroupEntry> *entries);
// Writes the table whole, beside the old file and renamed over it; false
// (old file kept) when it could not be written.
bool WriteGroupTable(const QString &groupName, int listKind, const QList<GroupEntry> &entries);
