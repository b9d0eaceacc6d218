/*
 * Reads and writes the nine lines of COM.DAT, holding them as plain text and interpreting a line
 * only when asked. LineHardwareEntry converts between that text and the enabled, port and IRQ
 * values. A change means load, then setLine or setEntry, then save, because save writes all nine
 * lines from memory.
 */
#include "linehardware.h"

#include "globals.h"
#include "platform/datafile.h"

#include <QStringList>

// Reading stops at the first character that is not an ASCII digit: " 12,5" gives 12, "-3" gives -3
// and "x4" gives 0.
int leadingNumber(const QString &text)
{
    qsizetype p = 0;
    while (p < text.size() && (text[p] == QLatin1Char(' ') || text[p] == QLatin1Char('\t')))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == QLatin1Char('-') || text[p] == QLatin1Char('+'))) {
        negative = text[p] == QLatin1Char('-');
        ++p;
    }
    qint64 v = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the test against 128 ends the number there.
    while (p < text.size() && text[p].isDigit() && text[p].unicode() < 128) {
        v = v * 10 + (text[p].unicode() - '0');
        // Anything this large is out of every range the files use.
        if (v > 1000000)
            break;
        ++p;
    }
    return int(negative ? -v : v);
}

namespace {

// Cuts out a single character, so "12" read at position 0 gives 1, not 12.
int digitAt(const QString &text, qsizetype pos)
{
    return pos < text.size() ? leadingNumber(text.mid(pos, 1)) : 0;
}

int numberFrom(const QString &text, qsizetype pos)
{
    return pos < text.size() ? leadingNumber(text.mid(pos)) : 0;
}

int comOrNone(int c)
{
    return c >= 1 && c <= 8 ? c : 0;
}

int irqOrNone(int i)
{
    return i >= 2 && i <= 15 ? i : 0;
}

QString valueText(int v)
{
    return v ? QString::number(v) : QString();
}

} // namespace

// "3,5" is enabled with port 3 and IRQ 5; "0,0,3,5" is disabled, with the same port at position 4
// and IRQ at position 6.
LineHardwareEntry LineHardwareEntry::parse(const QString &text)
{
    LineHardwareEntry e;
    const int d = digitAt(text, 0);
    e.enabled = d != 0;
    if (e.enabled) {
        e.com = comOrNone(d);
        e.irq = irqOrNone(numberFrom(text, 2));
    } else {
        e.com = comOrNone(digitAt(text, 4));
        e.irq = irqOrNone(numberFrom(text, 6));
    }
    return e;
}

LineHardwareEntry LineHardwareEntry::parseSingle(const QString &text)
{
    LineHardwareEntry e;
    e.enabled = true;
    e.com = comOrNone(digitAt(text, 0));
    e.irq = irqOrNone(numberFrom(text, 2));
    return e;
}

QString LineHardwareEntry::format() const
{
    const QString pair = valueText(com) + QLatin1Char(',') + valueText(irq);
    return enabled ? pair : QStringLiteral("0,0,") + pair;
}

void LineHardware::parse(const QByteArray &data)
{
    const QStringList lines = plat::splitLines(data);
    m_linesRead = int(qMin<qsizetype>(lines.size(), kLines));
    // Every line is set, so nothing from an earlier parse survives when the new data is shorter.
    for (int n = 1; n <= kLines; ++n)
        setLine(n, n <= m_linesRead ? lines.at(n - 1) : QString());
}

QByteArray LineHardware::serialize() const
{
    return plat::crlfLines(QStringList(m_lines.begin(), m_lines.end()));
}

bool LineHardware::read(const QString &path)
{
    QByteArray data;
    const bool opened = plat::readFile(path, data);
    // A failed open still parses empty data, which clears the lines held before.
    parse(opened ? data : QByteArray());
    return opened;
}

bool LineHardware::write(const QString &path) const
{
    return plat::writeFileAtomically(path, serialize());
}

bool LineHardware::load()
{
    return read(programPath(kComDat));
}

bool LineHardware::save() const
{
    return write(programPath(kComDat));
}

void LineHardware::setEntry(int n, const LineHardwareEntry &e)
{
    // An empty line reads as disabled too, but is written in full, as the
    // engine has always found the disabled lines.
    if (line(n).isEmpty() || entry(n) != e)
        setLine(n, e.format());
}

int ReadConsoleLine()
{
    LineHardware file;
    if (!file.load() || file.linesRead() < LineHardware::kLines)
        return 0;
    const int n = leadingNumber(file.line(LineHardware::kConsoleLine));
    return n >= 1 && n <= 8 ? n : 0;
}

bool WriteConsoleLine(int line)
{
    LineHardware file;
    file.load();
    // A line outside 1 to 8 is stored as 9, which ReadConsoleLine gives back as 0.
    file.setLine(LineHardware::kConsoleLine, QString::number(line >= 1 && line <= 8 ? line : 9));
    return file.save();
}
