/*
 * Builds the boxes, spin buttons and device frame of the options windows, and saves what they
 * hold. Typed keys pass a filter, while spin steps and the volume leave rule write through
 * setBoxText, past that filter. A spin button takes its stepping rule as a function, so one maker
 * serves every kind of box. Saving works on the global settings first and puts them back if the
 * file could not be written.
 */
#include "optionboxes.h"

#include "globals.h"
#include "optionrules.h"
#include "voicefiles.h"

#include "platform/messagebox.h"
#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>

void setBoxText(QLineEdit *box, const QString &text)
{
    plat::setProgramText(box, text);
}

namespace {
// Runs the volume boxes' leave rule whenever the box loses the focus.
class VolumeLeaveRule : public QObject
{
public:
    // The box is both the watched object and the parent, so the rule lives as long as its box and
    // nobody has to delete it.
    explicit VolumeLeaveRule(QLineEdit *box) : QObject(box) { box->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto *box = static_cast<QLineEdit *>(watched);
            // The filter lets 45 be typed, as it checks digits and length but not the value;
            // leaving the box turns it into 11.
            setBoxText(box, LeftVolumeBox(box->text()));
        }
        // False passes the event on, so the box still does its own focus handling.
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
                           QString (*rule)(const QString &, bool), bool beepAtBound)
{
    auto *spin = new plat::SpinButton(parent);
    spin->setObjectName(name);
    spin->setFixedHeight(box->sizeHint().height());
    // Both connections keep a copy of this lambda after makeSpin has returned, so it captures by
    // value; references to the arguments would dangle.
    const auto step = [box, rule, beepAtBound](bool up) {
        const QString text = rule(box->text(), up);
        // Compared before the box is rewritten, since afterwards the two texts would match on
        // every press.
        if (beepAtBound && text == box->text())
            QApplication::beep();
        setBoxText(box, text);
    };
    // With box as the context object the connection ends when the box is destroyed, so a press
    // cannot reach a deleted box.
    QObject::connect(spin, &plat::SpinButton::spinUp, box, [step] { step(true); });
    QObject::connect(spin, &plat::SpinButton::spinDown, box, [step] { step(false); });
    return spin;
}

void addBoxRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *box, QWidget *spin)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(box);
    box->setAccessibleName(caption);
    spin->setAccessibleName(caption + QStringLiteral(" spin button"));
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(spin, row, 2);
}

QGroupBox *makeDeviceFrame(QWidget *parent, const QString &title, const QString &name,
                           const QString &prefix, const QString &first, const QString &second,
                           std::array<QRadioButton *, 3> &options)
{
    auto *device = new QGroupBox(title, parent);
    device->setObjectName(name);
    auto *v = new QVBoxLayout(device);
    auto *group = new QButtonGroup(device);
    // Index 0 is left as the caller had it, so that the index equals the number at the end of the
    // object name.
    options[1] = new QRadioButton(first, device);
    options[2] = new QRadioButton(second, device);
    for (int i = 1; i <= 2; ++i) {
        options[i]->setObjectName(prefix + QString::number(i));
        group->addButton(options[i]);
        v->addWidget(options[i]);
    }
    return device;
}

void SaveVoiceOptions(QDialog *dialog, const std::function<void()> &fill, const QString &notSaved,
                      const QString &title)
{
    bool saved = false;
    // Copied before fill runs, because fill writes straight into gVoiceConfig.
    const VoiceConfig before = gVoiceConfig;
    {
        // The inner block ends the hourglass before the dialog closes or the failure box appears.
        plat::Hourglass wait;
        fill();
        saved = WriteVoiceConfig();
    }
    if (saved) {
        dialog->accept();
        return;
    }
    // The console's own commands must not use settings the file does not hold.
    gVoiceConfig = before;
    plat::messageBox(dialog, notSaved, title, plat::MsgIcon::Critical);
}
