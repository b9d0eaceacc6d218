#include "ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>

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

CharFilter::CharFilter(const QString &allowed, int maxLength, QObject *parent)
    : QValidator(parent), m_allowed(allowed), m_maxLength(maxLength)
{
    if (auto *box = qobject_cast<QLineEdit *>(parent)) {
        m_before = box->text();
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_before = t; });
    }
}

QValidator::State CharFilter::validate(QString &input, int &) const
{
    // The box may already hold what code put there; only what the user adds
    // is judged against the filter.
    const QString &before = m_before;
    if (input.size() > before.size()) {
        if (m_maxLength > 0 && input.size() > m_maxLength) {
            QApplication::beep();
            return Invalid;
        }
        for (QChar c : input) {
            if (!m_allowed.contains(c) && input.count(c) > before.count(c)) {
                QApplication::beep();
                return Invalid;
            }
        }
    }
    return Acceptable;
}

CharFilter *setCharFilter(QLineEdit *box, const QString &allowed, int maxLength)
{
    auto *f = new CharFilter(allowed, maxLength, box);
    box->setValidator(f);
    return f;
}

namespace {
class LengthLimit : public QValidator
{
public:
    LengthLimit(int max, QLineEdit *box) : QValidator(box), m_max(max), m_before(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_before = t; });
    }
    State validate(QString &input, int &) const override
    {
        if (input.size() > m_max && input.size() > m_before.size()) {
            QApplication::beep();
            return Invalid;
        }
        return Acceptable;
    }

private:
    int m_max;
    QString m_before; // the box already holds the changed text meanwhile
};
} // namespace

void setTypingLimit(QLineEdit *box, int maxLength)
{
    box->setValidator(new LengthLimit(maxLength, box));
}

} // namespace plat
