#pragma once
// Small user-interface helpers: letting pending events run, the hourglass,
// and typing filters for boxes.
#include <QString>
#include <QValidator>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace plat {

// Lets pending window events run (replies, timers, clicks), as the original
// DoEvents did.
void doEvents();

// The hourglass pointer for the lifetime of the guard.
class Hourglass
{
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

// Paints the window's background in the desktop's button-face colour, the
// face every console window has.
void useButtonFace(QWidget *window);

// How a box's length limit is judged.
enum class LengthLimit {
    // The text a change leaves may not be longer (typing over a selection
    // of a full box is taken).
    Result,
    // A full box drops every key that adds a character, also over a
    // selection, as key filters that look at the held text do.
    Held,
};

// A typing filter: only the listed characters are accepted (letters are
// matched as listed; pass both cases where both are allowed; an empty list
// allows any), at most maxLength characters (0: no limit). A refused key
// beeps. It judges only what a change adds, and every change a user makes
// (typing, paste, drop); a value the program itself puts into the box goes
// through setProgramText, which shows it whole.
class CharFilter : public QValidator
{
    Q_OBJECT
public:
    CharFilter(const QString &allowed, int maxLength, QObject *parent = nullptr,
               LengthLimit limit = LengthLimit::Result);
    State validate(QString &input, int &pos) const override;
    QString allowed() const { return m_allowed; }
    int maxLength() const { return m_maxLength; }

private:
    QString m_allowed;
    int m_maxLength;
    LengthLimit m_limit;
    QString m_accepted;
};

// Installs a CharFilter on the box (owned by the box).
CharFilter *setCharFilter(QLineEdit *box, const QString &allowed, int maxLength = 0,
                          LengthLimit limit = LengthLimit::Result);
// A length limit for typing only (setMaxLength would cut stored values).
void setTypingLimit(QLineEdit *box, int maxLength);
// Puts a value of the program's own into the box (a stored setting, a name
// read from a file or handed back by a chooser): it is shown whole even
// where the box's typing rules would refuse it. Any other change, also a
// plain setText, is judged by the rules.
void setProgramText(QLineEdit *box, const QString &text);
// Puts the box's own text back changed by a rule of the program (upper
// case), past its filters as setProgramText does; a value the user set
// stays the user's, so a Save still judges it.
void setRuledText(QLineEdit *box, const QString &text);
// The box's typing limit (0: none).
int typingLimit(const QLineEdit *box);
// True when the box holds more than its typing limit through a path around
// its filter (UI automation, a screen reader's text interface) rather than
// as the program put it there: a Save refuses such a value.
bool overTypingLimit(const QLineEdit *box);
// At the first box of window that is over its typing limit, a box titled
// title says "<the box's accessible name> can have at most N characters."
// and the box takes the focus; false then. The windows' Saves call it
// before they write anything.
bool checkTypingLimits(QWidget *window, const QString &title);

// The pane's text as typed, paragraphs ended by "\n". Unlike
// QPlainTextEdit::toPlainText, a non-breaking space stays one.
QString plainTextOf(const QPlainTextEdit *pane);

inline const QString kDigits = QStringLiteral("0123456789");
// Dial strings: digits, the pause comma, ! # and *.
inline const QString kDialChars = QStringLiteral("0123456789,!#*");

} // namespace plat
