#include "datafile.h"

#include <QFile>
#include <QSaveFile>

namespace plat {

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toLatin1();
        out += "\r\n";
    }
    return out;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return writeFileAtomically(path, crlfLines(lines));
}

bool readFile(const QString &path, QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data = f.readAll();
    return true;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool FieldReader::open(const QString &path)
{
    m_pos = 0;
    m_data.clear();
    return readFile(path, m_data);
}

bool FieldReader::atEnd() const
{
    // Trailing line ends and blanks hold no further field.
    for (qsizetype i = m_pos; i < m_data.size(); ++i) {
        const char c = m_data[i];
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != 0x1a)
            return false;
    }
    return true;
}

namespace {
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Steps over one separator: a comma, or a line end (CR LF counted once).
void skipSeparator(const QByteArray &d, qsizetype &p)
{
    if (p >= d.size())
        return;
    if (d[p] == ',') {
        ++p;
        return;
    }
    if (d[p] == '\r') {
        ++p;
        if (p < d.size() && d[p] == '\n')
            ++p;
        return;
    }
    if (d[p] == '\n')
        ++p;
}
} // namespace

bool FieldReader::next(QString &field, bool *wasQuoted)
{
    const QByteArray &d = m_data;
    qsizetype p = m_pos;
    // A comma that ends its line delimits an empty field: "0," holds two.
    while (p < d.size() && (d[p] == ' ' || d[p] == '\t'))
        ++p;
    if (m_pos > 0 && d[m_pos - 1] == ',' && p < d.size() && isLineEnd(d[p])) {
        skipSeparator(d, p);
        m_pos = p;
        field.clear();
        if (wasQuoted)
            *wasQuoted = false;
        return true;
    }
    // Leading blanks, and empty lines before a field, are skipped.
    while (p < d.size() && (d[p] == ' ' || d[p] == '\t' || isLineEnd(d[p]))) {
        // A line end directly after a comma ends an empty field only when
        // the comma was the last thing read; blank lines are skipped.
        ++p;
    }
    if (p >= d.size() || d[p] == 0x1a) {
        m_pos = d.size();
        return false;
    }
    QByteArray value;
    bool q = false;
    if (d[p] == '"') {
        q = true;
        ++p;
        const qsizetype close = d.indexOf('"', p);
        const qsizetype end = close < 0 ? d.size() : close;
        value = d.mid(p, end - p);
        p = close < 0 ? d.size() : close + 1;
        // Whatever follows the closing quote up to the separator is dropped.
        while (p < d.size() && d[p] != ',' && !isLineEnd(d[p]))
            ++p;
    } else {
        const qsizetype start = p;
        while (p < d.size() && d[p] != ',' && !isLineEnd(d[p]))
            ++p;
        value = d.mid(start, p - start).trimmed();
    }
    skipSeparator(d, p);
    m_pos = p;
    field = QString::fromLatin1(value);
    if (wasQuoted)
        *wasQuoted = q;
    return true;
}

bool FieldReader::nextLine(QString &line)
{
    const QByteArray &d = m_data;
    if (m_pos >= d.size())
        return false;
    qsizetype p = m_pos;
    while (p < d.size() && !isLineEnd(d[p]))
        ++p;
    line = QString::fromLatin1(d.mid(m_pos, p - m_pos));
    if (p < d.size()) {
        if (d[p] == '\r' && p + 1 < d.size() && d[p + 1] == '\n')
            p += 2;
        else
            ++p;
    }
    m_pos = p;
    return true;
}

QStringList splitLines(const QByteArray &data)
{
    QStringList out;
    FieldReader r(data);
    QString l;
    while (r.nextLine(l))
        out.append(l);
    return out;
}

} // namespace plat
