#include "callerid.h"

#include "console/core/configfiles.h"
#include "console/core/globals.h"
#include "platform/charset.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "vectorfunction.h"

#include <QFileInfo>

namespace {
// Both widths count the closing NUL. The whole record is 10 + 1 + 9 + 10 + 2 = 32 bytes, which
// must stay equal to kCallerIdRecordSize.
constexpr int kNameField = 9;
constexpr int kTargetField = 10;
constexpr int kFieldLength = 8;
// Far beyond any caller table (half a million callers); a bigger file is
// not read as one, so that an Exit does not write back part of it.
constexpr qint64 kReadLimit = 16 << 20;

QString trimmedRight(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The characters of a field up to its NUL.
QString field(const QByteArray &line, int from, int length)
{
    QByteArray f = line.mid(from, length);
    if (const qsizetype nul = f.indexOf('\0'); nul >= 0)
        f.truncate(nul);
    return trimmedRight(plat::fromWindows1252(f));
}

QByteArray fixedField(const QString &text, int length)
{
    QByteArray f = plat::windows1252Bytes(text.left(length - 1)) + '\0';
    return f.leftJustified(length, ' ');
}
} // namespace

bool IsCallerNumber(const QString &number)
{
    if (number.size() != kCallerNumberLength)
        return false;
    for (QChar c : number) {
        if (!kCallerNumberChars.contains(c))
            return false;
    }
    return true;
}

QString CallerNumberText(const QString &number)
{
    return number.left(3) + QLatin1Char('-') + number.mid(3, 3) + QLatin1Char('-')
        + number.mid(6, 4);
}

QByteArray CallerIdRecord(const CallerIdEntry &entry)
{
    QByteArray r
        = plat::windows1252Bytes(entry.number.left(kCallerNumberLength)
                                     .leftJustified(kCallerNumberLength, QLatin1Char(' ')));
    r += '\0';
    r += fixedField(trimmedRight(entry.name.left(kFieldLength)), kNameField);
    r += fixedField(
        StoredVectorTarget(entry.function, trimmedRight(entry.target.left(kFieldLength))),
        kTargetField);
    r += "\r\n";
    return r;
}

std::optional<CallerIdEntry> ParseCallerIdRecord(const QByteArray &line)
{
    CallerIdEntry e;
    e.number = plat::fromWindows1252(line.left(kCallerNumberLength));
    if (!IsCallerNumber(e.number))
        return std::nullopt;
    // A field without its NUL (a damaged record) gives no more than a name
    // or target can hold.
    e.name = field(line, 11, kNameField).left(kFieldLength);
    e.target = field(line, 20, kTargetField);
    return e;
}

QString CallerIdListLine(const CallerIdEntry &entry)
{
    const QString gap = QStringLiteral("  ");
    return CallerNumberText(entry.number) + gap + entry.name.leftJustified(kFieldLength) + gap
        + entry.target.leftJustified(kFieldLength) + gap + entry.function;
}

CallerIdRead ReadCallerIdTable(QList<CallerIdEntry> &entries)
{
    entries.clear();
    // The engine finds the table in any case, and so does the console.
    const QString path = plat::resolveNoCase(programPath(kCallerIdFile));
    const QFileInfo info(path);
    if (!info.exists())
        return CallerIdRead::Missing;
    QByteArray data;
    if (info.size() > kReadLimit || !plat::readPlainFile(path, kReadLimit, data))
        return CallerIdRead::Failed;
    for (const QString &text : plat::splitLines(data)) {
        std::optional<CallerIdEntry> e = ParseCallerIdRecord(plat::windows1252Bytes(text));
        if (!e)
            continue;
        e->function = ReadConfigValue(e->number, kCidVectorsCfg);
        e->target = ShownVectorTarget(e->function, e->target).left(kFieldLength);
        entries.append(*e);
    }
    return CallerIdRead::Read;
}

bool WriteCallerIdTable(const QList<CallerIdEntry> &entries, const QStringList &deletedNumbers)
{
    QByteArray table;
    table.reserve(entries.size() * kCallerIdRecordSize);
    for (const CallerIdEntry &e : entries)
        table += CallerIdRecord(e);
    if (!plat::writeFileAtomically(plat::resolveNoCase(programPath(kCallerIdFile)), table))
        return false;
    // The deleted numbers go first, so a number deleted and entered again
    // keeps its key; an entry without a function has none.
    QList<QPair<QString, QString>> keys;
    for (const QString &number : deletedNumbers)
        keys.append({number, QString()});
    for (const CallerIdEntry &e : entries)
        keys.append({e.number, e.function});
    return WriteConfigValues(keys, kCidVectorsCfg);
}

bool IsCallerIdOn()
{
    return ReadConfigValue(QStringLiteral("CID"), kMlCfg) == QLatin1String("CID");
}

bool WriteCallerIdSwitch(bool on)
{
    return WriteConfigValue(QStringLiteral("CID"), on ? QStringLiteral("CID") : QString(), kMlCfg);
}
