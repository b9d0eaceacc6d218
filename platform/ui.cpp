#include "ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace plat {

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

CharFilter::CharFilter(const QString &allowed, int maxLength, QObject *parent)
    : QValidator(parent), m_allowed(allowed), m_maxLength(maxLength)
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
    // A value that code puts into a box replaces its whole text while the
    // user is elsewhere; stored values stay whole even when the box's typing
    // rules would refuse them.
    auto *box = qobject_cast<QLineEdit *>(parent());
    if (prefix == 0 && suffix == 0 && box && !box->hasFocus())
        return Acceptable;
    if (!m_allowed.isEmpty()) {
        for (qsizetype i = prefix; i < input.size() - suffix; ++i) {
            if (!m_allowed.contains(input[i])) {
                QApplication::beep();
                return Invalid;
            }
        }
    }
    if (m_maxLength > 0 && input.size() > m_maxLength && input.size() > before.size()) {
        QApplication::beep();
        return Invalid;
    }
    return Acceptable;
}

CharFilter *setCharFilter(QLineEdit *box, const QString &allowed, int maxLength)
{
    auto *f = new CharFilter(allowed, maxLength, box);
    box->setValidator(f);
    return f;
}

void setTypingLimit(QLineEdit *box, int maxLength)
{
    box->setValidator(new CharFilter(QString(), maxLength, box));
}

} // namespace plat
