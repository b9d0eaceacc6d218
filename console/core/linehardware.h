#pragma once
// COM.DAT: which COM port and IRQ each of the eight telephone lines uses,
// and (line 9) the line on which the console itself plays and records.
#include <QByteArray>
#include <QString>

#include <array>

inline const QString kComDat = QStringLiteral("COM.DAT");

// One of lines 1 to 8: "C,I" when enabled, "0,0,C,I" when disabled (the
// port and IRQ are kept so that enabling the line again shows them).
struct LineHardwareEntry
{
    bool enabled = false;
    int com = 0; // 1 to 8; 0 when none is chosen
    int irq = 0; // 2 to 15; 0 when none is chosen

    // The eight-line window's reading: the first character decides enabled
    // (non-zero) or disabled; the port is character 1 or 5, the IRQ the
    // number from position 3 or 7. Values outside the lists read as none.
    static LineHardwareEntry parse(const QString &text);
    // The single-line window's reading: always enabled, port character 1
    // and IRQ from position 3, whatever the first character says.
    static LineHardwareEntry parseSingle(const QString &text);
    // The line as written; a port or IRQ of none is an empty value.
    QString format() const;
    // An enabled line must name both a port and an IRQ.
    bool complete() const { return !enabled || (com != 0 && irq != 0); }

    bool operator==(const LineHardwareEntry &) const = default;
};

class LineHardware
{
public:
    static constexpr int kLines = 9;
    static constexpr int kConsoleLine = 9;

    // Reads the lines of the file; lines it lacks are empty. False when the
    // file cannot be opened (every line is then empty).
    bool read(const QString &path);
    // The nine lines, each ended by CR LF, replacing the file whole. False
    // when it could not be written (the old file is then left whole).
    bool write(const QString &path) const;
    // The same on gProgramDir's COM.DAT.
    bool load();
    bool save() const;

    void parse(const QByteArray &data);
    QByteArray serialize() const;

    // How many lines the file held (at most kLines are kept).
    int linesRead() const { return m_linesRead; }

    // Line n (1 to 9) exactly as it stands in the file.
    const QString &line(int n) const { return m_lines.at(size_t(n - 1)); }
    void setLine(int n, const QString &text) { m_lines.at(size_t(n - 1)) = text; }

    LineHardwareEntry entry(int n) const { return LineHardwareEntry::parse(line(n)); }
    // Writes e into line n unless the line already reads as e, so that a
    // line the user left alone goes back to the file byte for byte (an empty
    // line is always written out).
    void setEntry(int n, const LineHardwareEntry &e);

private:
    std::array<QString, kLines> m_lines;
    int m_linesRead = 0;
};

// The console's own line from COM.DAT line 9: 1 to 8, or 0 when the file is
// missing, has fewer than nine lines or line 9 names no line.
int ReadConsoleLine();
// Rewrites COM.DAT with lines 1 to 8 as they stand (missing ones empty) and
// line 9 := line (1 to 8, or 9 when no line is chosen). False when the file
// could not be written.
bool WriteConsoleLine(int line);

// The leading number of text (blanks before it skipped), 0 when there is
// none: how the console reads numbers out of its line files.
int leadingNumber(const QString &text);
