/*
 * Joins two arrow buttons and the keyboard into one pair of signals, spinUp and spinDown. Mouse
 * clicks and pressUp or pressDown go through the arrows' clicked signal, while the keys emit
 * directly. Focus belongs to the widget as a whole, which draws its own frame.
 */
#include "spinbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace plat {

namespace {
QToolButton *makeArrow(QWidget *parent, Qt::ArrowType type, const QString &name,
                       const QString &accessible)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    // The arrows never take the focus, so the pair is a single Tab stop.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(accessible);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b->setFixedWidth(16);
    return b;
}
} // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    m_up = makeArrow(this, Qt::UpArrow, QStringLiteral("up"), tr("Up"));
    m_down = makeArrow(this, Qt::DownArrow, QStringLiteral("down"), tr("Down"));
    auto *v = new QVBoxLayout(this);
    // Room around the arrows for the focus frame.
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(0);
    v->addWidget(m_up);
    v->addWidget(m_down);
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::spinUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::spinDown);
}

void SpinButton::pressUp()
{
    // Goes through the button, so a disabled arrow gives no signal.
    m_up->click();
}

void SpinButton::pressDown()
{
    m_down->click();
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to the base class, which lets them travel on to the parent.
    if (event->key() == Qt::Key_Up)
        emit spinUp();
    else if (event->key() == Qt::Key_Down)
        emit spinDown();
    else
        QWidget::keyPressEvent(event);
}

void SpinButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    // The pen is 2 wide and the rectangle one pixel in, so the frame stays within the layout's
    // margin of 2.
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void SpinButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SpinButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace plat
