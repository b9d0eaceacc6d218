/*
 * Turns group entries into lines of two fixed-width fields and back, and reads and writes the
 * files that hold them. Reading passes the file's bytes to ParseGroupTable, which cuts each line
 * with fieldText; writing takes its bytes from SerializeGroupTable, which builds each line with
 * field. Neither direction sorts, so a caller that wants the editor's order calls SortGroupEntries
 * before writing.
 */
#include "grouptable.h"

#include "console/core/globals.h"
#include "platform/charset.h"
#include "platform/datafile.h"
#include "platform/files.h"

#include <algorithm>

namespace {
constexpr int kNumberField = 21;
constexpr int kNameField = 9;

QString fieldText(const QByteArray &line, int from, int width)
{
    QByteArray f = line.mid(from, width);
    const int nul = f.indexOf('\0');
    if (nul >= 0)
        f.truncate(nul);
    while (f.endsWith(' '))
        f.chop(1);
    return plat::fromWindows1252(f);
}

QByteArray field(const QString &text, int width)
{
    // A longer text is cut to the field, and what the cut leaves at its end
    // goes the way of any trailing blank.
    QByteArray f = plat::windows1252Bytes(text.left(width - 1));
    while (f.endsWith(' '))
        f.chop(1);
    f.append('\0');
    // With the name "SALES" and width 9, five bytes and the NUL leave three blanks to add.
    f.append(QByteArray(width - int(f.size()), ' '));
    return f;
}

QString tablePath(const QString &groupName, int listKind)
{
    return plat::resolveNoCase(programPath(groupName + GroupFileExtension(listKind)));
}
} // namespace

QString GroupListKey(const GroupEntry &entry)
{
    return entry.number.leftJustified(20) + QStringLiteral("  ") + entry.name.leftJustified(8);
}

void SortGroupEntries(QList<GroupEntry> &entries)
{
    // A number of up to 20 characters fills the first 20 columns of the key, so names decide only
    // between equal numbers; "12" comes before "123" because a blank sorts before a digit. Entries
    // whose keys differ only in case keep their order.
    std::stable_sort(entries.begin(), entries.end(), [](const GroupEntry &a, const GroupEntry &b) {
        return GroupListKey(a).compare(GroupListKey(b), Qt::CaseInsensitive) < 0;
    });
}

QString GroupFileExtension(int listKind)
{
    switch (listKind) {
    case 1:
        return QStringLiteral(".GFX");
    case 2:
        return QStringLiteral(".GMG");
    case 3:
        return QStringLiteral(".GMB");
    default:
        return QString();
    }
}

QList<GroupEntry> ParseGroupTable(const QByteArray &bytes)
{
    QList<GroupEntry> out;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The split leaves an empty piece after the last line end, which must not become an entry.
        if (line.isEmpty())
            continue;
        out.append({fieldText(line, 0, kNumberField), fieldText(line, kNumberField, kNameField)});
    }
    return out;
}

QByteArray SerializeGroupTable(const QList<GroupEntry> &entries)
{
    QByteArray out;
    for (const GroupEntry &e : entries)
        out += field(e.number, kNumberField) + field(e.name, kNameField) + "\r\n";
    return out;
}

bool ReadGroupTable(const QString &groupName, int listKind, QList<GroupEntry> *entries)
{
    // Cleared first, so the list is empty after a missing or unreadable file as well.
    entries->clear();
    QByteArray bytes;
    switch (plat::readDataFile(tablePath(groupName, listKind), bytes)) {
    case plat::ReadStatus::Missing:
        return true;
    case plat::ReadStatus::Unreadable:
        return false;
    case plat::ReadStatus::Ok:
        break;
    }
    *entries = ParseGroupTable(bytes);
    return true;
}

bool WriteGroupTable(const QString &groupName, int listKind, const QList<GroupEntry> &entries)
{
    return plat::writeFileAtomically(tablePath(groupName, listKind), SerializeGroupTable(entries));
}
