#include "filenamerule.h"

#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
const QString kRefused = QStringLiteral(" .\"[]=<>*?/|\\:;+");

class FocusOutRule : public QObject
{
public:
    FocusOutRule(QLineEdit *box, NameRule rule) : QObject(box), m_rule(rule) { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            QPointer<QLineEdit> box = static_cast<QLineEdit *>(watched);
            const NameRule rule = m_rule;
            QTimer::singleShot(0, box, [box, rule] {
                // By now the window may have closed (its close box takes the
                // focus as it goes) or given way to another window.
                if (box && box->isVisible() && box->window()->isActiveWindow())
                    CheckFileNameBox(box, rule);
            });
        }
        return false;
    }

private:
    NameRule m_rule;
};
} // namespace

// What a name written into the single-byte data files can hold.
bool storable(QChar c)
{
    return c.unicode() <= 0xff;
}

QString UpperFileName(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        const QChar u = c.toUpper();
        if (storable(u))
            c = u;
    }
    return upper;
}

std::optional<QChar> FirstBadFileNameChar(const QString &text, NameRule rule)
{
    for (QChar c : text) {
        // A pasted line break or tab would split the line of the comma- or
        // line-separated file the name is written into. A name is also a
        // file or folder on disk, whose name is UTF-8, while the data files
        // that name it (key maps, MBXVCTRS.CFG, the forward queue) are
        // single-byte: only ASCII is written the same in both, so the
        // engine finds the folder by the name it reads.
        if (kRefused.contains(c) || c.unicode() < 0x20 || c.unicode() >= 0x7f)
            return c;
        if (rule != NameRule::Plain && c == QLatin1Char(','))
            return c;
    }
    return std::nullopt;
}

bool PassesNameRule(const QString &name)
{
    return !name.isEmpty() && name.size() <= 8 && !FirstBadFileNameChar(name, NameRule::NoComma);
}

QString BadFileNameMessage(QChar c, NameRule rule)
{
    if (rule == NameRule::KeyBox)
        return QStringLiteral("Invalid character,  '") + c + QStringLiteral("' , in filename.");
    return QStringLiteral("Invalid character, \" ") + c + QStringLiteral(" \", in filename.");
}

bool CheckFileName(const QString &text, NameRule rule, QWidget *parent)
{
    const auto bad = FirstBadFileNameChar(text, rule);
    if (!bad)
        return true;
    plat::messageBox(parent, BadFileNameMessage(*bad, rule), kBadFilenameTitle);
    return false;
}

bool CheckFileNameBox(QLineEdit *box, NameRule rule)
{
    plat::setRuledText(box, UpperFileName(box->text()));
    const QString upper = box->text();
    if (CheckFileName(upper, rule, box->window()))
        return true;
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void InstallFileNameRule(QLineEdit *box, NameRule rule)
{
    box->installEventFilter(new FocusOutRule(box, rule));
}
