#include "optionboxes.h"

#include "optionrules.h"

#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QEvent>
#include <QLineEdit>
#include <QValidator>

void setBoxText(QLineEdit *box, const QString &text)
{
    if (text == box->text())
        return;
    const QValidator *filter = box->validator();
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(filter);
}

namespace {
// Runs the volume boxes' leave rule whenever the box loses the focus.
class VolumeLeaveRule : public QObject
{
public:
    explicit VolumeLeaveRule(QLineEdit *box) : QObject(box) { box->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto *box = static_cast<QLineEdit *>(watched);
            setBoxText(box, LeftVolumeBox(box->text()));
        }
        return false;
    }
};
} // namespace

QLineEdit *makeVolumeBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(32);
    plat::setCharFilter(box, kVolumeKeys, 2);
    new VolumeLeaveRule(box);
    return box;
}

QLineEdit *makeMaxLengthBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(40);
    plat::setCharFilter(box, plat::kDigits, 3);
    return box;
}

QLineEdit *makeModemSpeakerBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(32);
    plat::setCharFilter(box, kModemSpeakerKeys, 0);
    // The filter has beeped and dropped the key; this box also says why.
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        plat::messageBox(box->window(), ModemSpeakerRefusal(), kModemSpeakerTitle);
    });
    return box;
}

plat::SpinButton *makeSpin(QWidget *parent, const QString &name, QLineEdit *box,
                           QString (*rule)(const QString &, bool))
{
    auto *spin = new plat::SpinButton(parent);
    spin->setObjectName(name);
    spin->setFixedHeight(box->sizeHint().height());
    const auto step = [box, rule](bool up) { setBoxText(box, rule(box->text(), up)); };
    QObject::connect(spin, &plat::SpinButton::spinUp, box, [step] { step(true); });
    QObject::connect(spin, &plat::SpinButton::spinDown, box, [step] { step(false); });
    return spin;
}
