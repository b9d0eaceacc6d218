#pragma once
// The date of the console's fixed-column list lines (messages, faxes,
// internet messages, the fax-on-demand group list).
#include <QLocale>
#include <QString>

class QDate;

// Always 8 characters, so the columns after it stay under their headings
// in every locale: the locale's own short order and separator with two
// digits for day, month and year ("01/03/27" in the United States,
// "03.01.27" in Germany, "03/01/27" in Britain), or MM/DD/YY where the
// locale's short form is not three such numbers (month names, several
// separators, other digits).
QString FixedListDate(const QDate &date, const QLocale &locale = QLocale());
