#pragma once
// The file-name rule of the name boxes.
#include <QChar>
#include <QString>
#include <optional>

class QLineEdit;

enum class NameRule {
    // blank . " [ ] = < > * ? / | \ : ; +, control characters and every
    // character outside ASCII (the one set written the same in the file
    // names on disk and in the single-byte data files that name them)
    Plain,
    NoComma, // the same and the comma, for names written into comma-separated files
    KeyBox, // the node editor's key boxes: the comma too, and its own wording
};

// The upper-case form of a name as the rule gives it: letter by letter, and
// a letter whose capital the data files cannot hold (ÿ), or that has no
// single capital (ß), stays as it is, so the name keeps its length.
QString UpperFileName(const QString &text);
// The first character of text that the rule refuses.
std::optional<QChar> FirstBadFileNameChar(const QString &text, NameRule rule);
// True for a name of 1 to 8 characters that the no-comma rule passes: what a
// chooser may offer from names found on disk or in hand-edited files, since
// a caller stores it in a comma-separated file or a fixed column.
bool PassesNameRule(const QString &name);
// The "Bad Filename" box's text for that character.
QString BadFileNameMessage(QChar c, NameRule rule);
inline const QString kBadFilenameTitle = QStringLiteral("Bad Filename");

// Upper-cases the box and, at a refused character, shows the "Bad Filename"
// box and gives the focus back to the box. Returns true when the name
// passes (an empty text passes).
bool CheckFileNameBox(QLineEdit *box, NameRule rule = NameRule::Plain);
// The same check for a name used elsewhere (Save, building a path): shows
// the box and returns false at a refused character; the text is not changed.
bool CheckFileName(const QString &text, NameRule rule, class QWidget *parent);

// Applies CheckFileNameBox whenever the focus moves from the box to another
// control of its window. The check runs just after the focus has moved, so
// its box does not re-enter focus handling; a window that closes or loses
// activation is not checked (its Save applies the rule again).
void InstallFileNameRule(QLineEdit *box, NameRule rule = NameRule::Plain);
