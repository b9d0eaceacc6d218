#pragma once
// Small user-interface helpers: letting pending events run, the hourglass,
// and typing filters for boxes.
#include <QString>
#include <QValidator>

class QLineEdit;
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

// A typing filter: only the listed characters are accepted (letters are
// matched as listed; pass both cases where both are allowed; an empty list
// allows any), at most maxLength characters may be typed (0: no limit). A
// refused key beeps. Text that code puts into the box is never cut; pasted
// text must pass as a whole.
class CharFilter : public QValidator
{
    Q_OBJECT
public:
    CharFilter(const QString &allowed, int maxLength, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    QString allowed() const { return m_allowed; }
    int maxLength() const { return m_maxLength; }

private:
    QString m_allowed;
    int m_maxLength;
    QString m_accepted;
};

// Installs a CharFilter on the box (owned by the box).
CharFilter *setCharFilter(QLineEdit *box, const QString &allowed, int maxLength = 0);
// A length limit for typing only (setMaxLength would cut stored values).
void setTypingLimit(QLineEdit *box, int maxLength);

inline const QString kDigits = QStringLiteral("0123456789");
// Dial strings: digits, the pause comma, ! # and *.
inline const QString kDialChars = QStringLiteral("0123456789,!#*");

} // namespace plat
