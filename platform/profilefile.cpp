#include "profilefile.h"

#include "charset.h"
#include "datafile.h"
#include "files.h"

#include <QFileInfo>
#include <QList>

#include <cerrno>

namespace plat {

namespace {

struct Line
{
    QByteArray text; // without its ending
    QByteArray ending; // "\r\n", "\n", "\r" or "" for a last line without one
};

QList<Line> splitRawLines(const QByteArray &data)
{
    QList<Line> lines;
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && data[j] != '\r' && data[j] != '\n')
            ++j;
        Line l;
        l.text = data.mid(i, j - i);
        if (j < n) {
            if (data[j] == '\r' && j + 1 < n && data[j + 1] == '\n') {
                l.ending = "\r\n";
                j += 2;
            } else {
                l.ending = data.mid(j, 1);
                ++j;
            }
        }
        lines.append(l);
        i = j;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed(const QByteArray &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The section name of a header line "[name]", blanks inside the brackets
// dropped; nullopt for any other line.
std::optional<QByteArray> sectionOf(const QByteArray &line)
{
    const QByteArray t = trimmed(line);
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmed(t.mid(1, close - 1));
}

struct KeyValue
{
    QByteArray key;
    QByteArray value;
};

std::optional<KeyValue> keyOf(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    KeyValue kv;
    kv.key = trimmed(line.left(eq));
    kv.value = trimmed(line.mid(eq + 1));
    if (kv.value.size() >= 2) {
        const char q = kv.value.front();
        if ((q == '"' || q == '\'') && kv.value.back() == q)
            kv.value = kv.value.mid(1, kv.value.size() - 2);
    }
    return kv;
}

bool sameName(const QByteArray &a, const QString &b)
{
    return fromWindows1252(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString getProfileString(const QString &section, const QString &key, const QString &def,
                         const QString &path)
{
    QString result = def;
    QByteArray data;
    if (readDataFile(path, data) == ReadStatus::Ok) {
        const QList<Line> lines = splitRawLines(data);
        bool inSection = false;
        for (const Line &l : lines) {
            if (auto s = sectionOf(l.text)) {
                // The first matching section is the one read, as the
                // original calls do.
                if (inSection)
                    break;
                inSection = sameName(*s, section);
                continue;
            }
            if (!inSection)
                continue;
            if (auto kv = keyOf(l.text)) {
                if (sameName(kv->key, key)) {
                    result = fromWindows1252(kv->value);
                    break;
                }
            }
        }
    }
    return result.left(254);
}

namespace {

bool breaksLine(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// A line break would put a line of its own into the file (a key or a
// section the caller never wrote), an "=" in the key another key, and a "]"
// in the section another section. Text the file's character set cannot hold
// is refused rather than written as something else.
bool storable(const QString &section, const ProfileChange &c)
{
    return !section.isEmpty() && !breaksLine(section) && !section.contains(QLatin1Char(']'))
        && !c.key.trimmed().isEmpty() && !breaksLine(c.key) && !c.key.contains(QLatin1Char('='))
        && !(c.value && breaksLine(*c.value)) && fitsWindows1252(section) && fitsWindows1252(c.key)
        && !(c.value && !fitsWindows1252(*c.value));
}

QByteArray bytesOf(const QString &text)
{
    QByteArray out;
    toWindows1252(text, &out); // storable() has checked it
    return out;
}

// Applies one change to the lines of a file that use eol for new lines.
void applyChange(QList<Line> &lines, const QString &section, const ProfileChange &c,
                 const QByteArray &eol)
{
    qsizetype sectionLine = -1;
    qsizetype lastKeyLine = -1;
    // Every line of the key in the section: a hand-edited file may hold one
    // twice, and a removal that left the second would have it read back.
    QList<qsizetype> keyLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i].text)) {
            if (sectionLine >= 0)
                break;
            if (sameName(*s, section)) {
                sectionLine = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (auto kv = keyOf(lines[i].text)) {
            lastKeyLine = i;
            if (sameName(kv->key, c.key))
                keyLines.append(i);
        }
    }

    const std::optional<QString> &value = c.value;
    const QByteArray newLine = value ? bytesOf(c.key) + '=' + bytesOf(*value) : QByteArray();
    if (!value) {
        for (qsizetype k = keyLines.size() - 1; k >= 0; --k)
            lines.removeAt(keyLines[k]);
    } else if (!keyLines.isEmpty()) {
        // The first line is the one read; a later one is left as it was.
        lines[keyLines.first()].text = newLine;
    } else if (sectionLine >= 0) {
        if (lines[lastKeyLine].ending.isEmpty())
            lines[lastKeyLine].ending = eol;
        lines.insert(lastKeyLine + 1, Line {newLine, eol});
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = eol;
        lines.append(Line {'[' + bytesOf(section) + ']', eol});
        lines.append(Line {newLine, eol});
    }
}

} // namespace

bool writeProfileString(const QString &section, const QString &key,
                        const std::optional<QString> &value, const QString &path)
{
    return writeProfileStrings(section, {ProfileChange {key, value}}, path);
}

bool writeProfileStrings(const QString &section, const QList<ProfileChange> &changes,
                         const QString &path)
{
    for (const ProfileChange &c : changes) {
        if (!storable(section, c))
            return false;
    }
    // Another writer may make the file between the read and the write; the
    // changes are then made again on what it wrote.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FolderLock lock(QFileInfo(path).absolutePath());
        const QString target = resolveNoCase(path);
        QByteArray data;
        const ReadStatus read = readDataFile(target, data);
        // A file that exists but cannot be read is never replaced by one
        // holding only these keys.
        if (read == ReadStatus::Unreadable)
            return false;
        const bool existed = read == ReadStatus::Ok;
        QList<Line> lines = splitRawLines(data);
        // Lines written anew take the ending the file already uses.
        QByteArray eol = "\r\n";
        for (const Line &l : lines) {
            if (!l.ending.isEmpty()) {
                eol = l.ending;
                break;
            }
        }
        for (const ProfileChange &c : changes)
            applyChange(lines, section, c, eol);

        QByteArray out;
        for (const Line &l : lines)
            out += l.text + l.ending;
        if (out == data && (existed || out.isEmpty()))
            return true; // nothing to change: the file stays as it is
        WriteOptions options;
        options.createOnly = !existed;
        if (writeFileAtomically(target, out, options))
            return true;
        if (existed || errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace plat
