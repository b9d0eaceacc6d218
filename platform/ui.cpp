#include "ui.h"

#include "messagebox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

namespace {

// Screen readers on this desktop take a list box's name from its value
// unless told otherwise: a list that code has named ("COM", "IRQ") reads out
// that name, and its value as the value.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }
    QComboBox *box() const { return static_cast<QComboBox *>(object()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return box()->accessibleName();
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view())
                                           : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
};

QAccessibleInterface *namedComboBoxes(const QString &className, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (className == QLatin1String("QComboBox") && box && !box->isEditable()
        && !box->accessibleName().isEmpty())
        return new NamedComboBox(box);
    return nullptr;
}

void installAccessibleNames()
{
    QAccessible::installFactory(namedComboBoxes);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleNames)

} // namespace

namespace plat {

namespace {
// The text setProgramText last put into a box.
const char *const kProgramText = "plat_programText";
} // namespace

void doEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Hourglass::Hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    QGuiApplication::restoreOverrideCursor();
}

void useButtonFace(QWidget *window)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

CharFilter::CharFilter(const QString &allowed, int maxLength, QObject *parent, LengthLimit limit)
    : QValidator(parent), m_allowed(allowed), m_maxLength(maxLength), m_limit(limit)
{
    // While a change is validated the box already holds the new text, so the
    // last accepted text is kept here to tell what the change adds.
    if (auto *box = qobject_cast<QLineEdit *>(parent)) {
        m_accepted = box->text();
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_accepted = t; });
    }
}

QValidator::State CharFilter::validate(QString &input, int &) const
{
    const QString &before = m_accepted;
    qsizetype prefix = 0;
    while (prefix < input.size() && prefix < before.size() && input[prefix] == before[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < input.size() - prefix && suffix < before.size() - prefix
           && input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    if (!m_allowed.isEmpty()) {
        for (qsizetype i = prefix; i < input.size() - suffix; ++i) {
            if (!m_allowed.contains(input[i])) {
                QApplication::beep();
                return Invalid;
            }
        }
    }
    const qsizetype added = input.size() - prefix - suffix;
    const bool tooLong = input.size() > m_maxLength && input.size() > before.size();
    const bool full = m_limit == LengthLimit::Held && added > 0 && before.size() >= m_maxLength;
    if (m_maxLength > 0 && (tooLong || full)) {
        QApplication::beep();
        return Invalid;
    }
    return Acceptable;
}

CharFilter *setCharFilter(QLineEdit *box, const QString &allowed, int maxLength, LengthLimit limit)
{
    auto *f = new CharFilter(allowed, maxLength, box, limit);
    box->setValidator(f);
    return f;
}

void setTypingLimit(QLineEdit *box, int maxLength)
{
    box->setValidator(new CharFilter(QString(), maxLength, box));
}

void setProgramText(QLineEdit *box, const QString &text)
{
    if (text == box->text())
        return;
    // Without its validator the box takes the text whole and stays in an
    // accepted state, so the next key is judged against this value.
    const QValidator *filter = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(filter);
    box->setProperty(kProgramText, text);
}

void setRuledText(QLineEdit *box, const QString &text)
{
    const bool programs = box->text() == box->property(kProgramText).toString();
    setProgramText(box, text);
    if (!programs)
        box->setProperty(kProgramText, QVariant());
}

int typingLimit(const QLineEdit *box)
{
    const auto *filter = qobject_cast<const CharFilter *>(box->validator());
    return filter ? filter->maxLength() : 0;
}

bool overTypingLimit(const QLineEdit *box)
{
    const int limit = typingLimit(box);
    // A stored value longer than the box stays whole until the user changes it.
    return limit > 0 && box->text().size() > limit
        && box->text() != box->property(kProgramText).toString();
}

bool checkTypingLimits(QWidget *window, const QString &title)
{
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        if (!overTypingLimit(box))
            continue;
        messageBox(window,
                   QStringLiteral("%1 can have at most %2 characters.")
                       .arg(box->accessibleName())
                       .arg(typingLimit(box)),
                   title, MsgIcon::Exclamation);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

QString plainTextOf(const QPlainTextEdit *pane)
{
    // toPlainText's own conversion, less its turning 0xA0 into a blank.
    QString text = pane->document()->toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // start of a frame
        case 0xfdd1: // end of a frame
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace plat
