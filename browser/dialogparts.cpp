/*
 * Builds the widgets that small dialogs have in common and a label that copes with long names. The
 * factory functions give each widget a parent, which then owns it, and leave placing it to the
 * caller. In NameLabel the size hints cap the width the layout is asked for, while painting and
 * the tip both ask fits(), so they agree on whether the name is shortened.
 */
#include "dialogparts.h"

#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

namespace {
// The widest a name is shown, in average characters of the label's font.
constexpr int kNameChars = 80;
} // namespace

void setDialogFrame(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    // Replaces all the window's flags, so the Qt::Dialog type has to be named again; call it
    // before the dialog is shown, as changing flags hides a visible window.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
}

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption,
                          const QString &hint, QStyle::StandardPixmap picture)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    // SP_CustomBase stands for no picture.
    if (picture != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(picture));
    return b;
}

QPushButton *okButton(QDialog *dialog, const char *name, const QString &hint)
{
    QPushButton *b
        = dialogButton(dialog, name, QStringLiteral("&OK"), hint, QStyle::SP_DialogOkButton);
    b->setDefault(true);
    return b;
}

QPushButton *cancelButton(QDialog *dialog, const char *name, const QString &hint)
{
    QPushButton *b = dialogButton(dialog, name, QStringLiteral("&Cancel"), hint,
                                  QStyle::SP_DialogCancelButton);
    // An auto-default button with the focus would take Enter; this leaves Enter to the default
    // button.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QLineEdit *dialogEdit(QWidget *parent, const char *name, const QString &hint, int minimumWidth)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(hint);
    e->setAccessibleName(hint);
    e->setMinimumWidth(minimumWidth);
    return e;
}

NameLabel::NameLabel(QWidget *parent) : QLabel(parent) { }

QSize NameLabel::sizeHint() const
{
    QSize s = QLabel::sizeHint();
    // With an average character of 6 pixels the cap is 480: a name of 700 asks for 480, one of 200
    // keeps 200.
    s.setWidth(qMin(s.width(), fontMetrics().averageCharWidth() * kNameChars));
    return s;
}

QSize NameLabel::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    // Kept no larger than the hint, or a long unwrapped name would force the dialog wider.
    s.setWidth(qMin(s.width(), sizeHint().width()));
    return s;
}

bool NameLabel::fits() const
{
    return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

void NameLabel::paintEvent(QPaintEvent *e)
{
    if (fits()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool NameLabel::event(QEvent *e)
{
    // A tip set by the caller takes precedence and goes to QLabel.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(e);
        if (fits())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

NameLabel *nameLabel(QWidget *parent, const char *name)
{
    auto *l = new NameLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Otherwise a name that looks like markup would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
