#include "filenamerule.h"

#include "platform/messagebox.h"

#include <QEvent>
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
            QPointer<QLineEdit> box = static_cast<QLineEdit *>(watched);
            const NameRule rule = m_rule;
            QTimer::singleShot(0, box, [box, rule] {
                if (box)
                    CheckFileNameBox(box, rule);
            });
        }
        return false;
    }

private:
    NameRule m_rule;
};
} // namespace

std::optional<QChar> FirstBadFileNameChar(const QString &text, NameRule rule)
{
    for (QChar c : text) {
        // A pasted line break or tab would split the line of the comma- or
        // line-separated file the name is written into.
        if (kRefused.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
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
    const QString upper = box->text().toUpper();
    if (upper != box->text())
        box->setText(upper);
    if (CheckFileName(upper, rule, box->window()))
        return true;
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void InstallFileNameRule(QLineEdit *box, NameRule rule)
{
    box->installEventFilter(new FocusOutRule(box, rule));
}
