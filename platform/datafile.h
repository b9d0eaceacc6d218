#pragma once
// The console's line-oriented data files: single-byte text, lines ended by
// CR LF when written (CR LF or LF accepted when read), replaced whole so that
// the engine never sees a half-written file.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plat {

// Writes data to path through a file beside it that is then renamed over
// it; on failure the old file stays whole and false is returned.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// Joins the lines, each followed by CR LF, in Latin-1.
QByteArray crlfLines(const QStringList &lines);
// writeFileAtomically(path, crlfLines(lines)).
bool writeLines(const QString &path, const QStringList &lines);

// Reads a whole file; false when it cannot be opened.
bool readFile(const QString &path, QByteArray &data);

// Text between double quotes, as the comma-separated writers put it.
QString quoted(const QString &s);

// Reads fields the way the original list-input statement did: fields are
// separated by commas or line ends, wherever the line breaks fall; a field
// that starts with a double quote runs to the next double quote (it may hold
// commas) and anything after it up to the separator is dropped; an unquoted
// field loses its surrounding blanks. Also reads whole lines.
class FieldReader
{
public:
    FieldReader() = default;
    explicit FieldReader(const QByteArray &data) : m_data(data) { }
    // False when the file cannot be opened (the reader is then at its end).
    bool open(const QString &path);

    bool atEnd() const;
    // The next field; false at the end of the data (field left untouched).
    bool next(QString &field, bool *wasQuoted = nullptr);
    // The next line without its ending; false at the end.
    bool nextLine(QString &line);

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// Splits text into lines, accepting CR LF, LF or CR alone.
QStringList splitLines(const QByteArray &data);

} // namespace plat
