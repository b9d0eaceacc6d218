#include "frmplayoptions.h"

#include "globals.h"
#include "optionboxes.h"
#include "optionrules.h"
#include "setupwidgets.h"
#include "voicefiles.h"

#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

frmPlayOptions::frmPlayOptions(QWidget *parent) : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    top->addLayout(row);

    auto *volume = new QGroupBox(QStringLiteral("Volume"), this);
    volume->setObjectName(QStringLiteral("Frame3D2"));
    auto *g = new QGridLayout(volume);
    // Made in the order shown, Phone Line, Local Phone, External Speakers,
    // so that the Tab key goes down the frame.
    for (int i : {0, 2, 1}) {
        lblVolume[i] = makeVolumeBox(volume, QStringLiteral("lblVolume%1").arg(i));
        // The spin button is given its box, so the box must exist first.
        spnVolume[i]
            = makeSpin(volume, QStringLiteral("spnVolume%1").arg(i), lblVolume[i], SpinVolume);
    }
    // The row is not the array index: row 1 shows lblVolume[2], which belongs to item 11, as box i
    // goes with item 9 + i.
    addBoxRow(g, 0, QStringLiteral("Phone Line"), lblVolume[0], spnVolume[0]);
    addBoxRow(g, 1, QStringLiteral("Local Phone"), lblVolume[2], spnVolume[2]);
    addBoxRow(g, 2, QStringLiteral("External Speakers"), lblVolume[1], spnVolume[1]);
    lblModemSpkVolume = makeModemSpeakerBox(volume, QStringLiteral("lblModemSpkVolume"));
    spnModemSpkVolume = makeSpin(volume, QStringLiteral("spnModemSpkVolume"), lblModemSpkVolume,
                                 SpinModemSpeaker);
    addBoxRow(g, 3, QStringLiteral("Modem Speaker"), lblModemSpkVolume, spnModemSpkVolume);
    row->addWidget(volume);

    QGroupBox *device = makeDeviceFrame(this, QStringLiteral("Play To"), QStringLiteral("Frame3D1"),
                                        QStringLiteral("optPlayDevice"), QStringLiteral("Speakers"),
                                        QStringLiteral("Local Phone"), optPlayDevice);
    // The cast is unchecked and relies on makeDeviceFrame giving the group a QVBoxLayout;
    // addStretch is not part of QLayout.
    static_cast<QVBoxLayout *>(device->layout())->addStretch(1);
    row->addWidget(device, 0, Qt::AlignTop);

    const ButtonPanel buttons = makeButtonPanel(this, false);
    auto *panel = buttons.panel;
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    top->addWidget(panel, 0, Qt::AlignRight);

    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmPlayOptions::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmPlayOptions"), QStringLiteral("Play Options"));

    // Must precede the item reads below, or the boxes would show what gVoiceConfig held before.
    ReadVoiceConfig();
    plat::setProgramText(lblVolume[0], gVoiceConfig.item(9));
    plat::setProgramText(lblVolume[1], gVoiceConfig.item(10));
    plat::setProgramText(lblVolume[2], gVoiceConfig.item(11));
    plat::setProgramText(lblModemSpkVolume, ModemSpeakerLetter(gVoiceConfig.item(12)));
    // Only "2" selects Local Phone. Any other value, an empty one included, selects Speakers and
    // is stored as "1" by the next save.
    optPlayDevice[gVoiceConfig.item(8) == QLatin1String("2") ? 2 : 1]->setChecked(true);
}

void frmPlayOptions::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    SaveVoiceOptions(
        this,
        [this] {
            for (QLineEdit *box : lblVolume)
                setBoxText(box, SavedVolume(box->text()));
            gVoiceConfig.item(9) = lblVolume[0]->text();
            gVoiceConfig.item(10) = lblVolume[1]->text();
            gVoiceConfig.item(11) = lblVolume[2]->text();
            gVoiceConfig.item(12)
                = ModemSpeakerItem(lblModemSpkVolume->text(), gVoiceConfig.item(12));
            gVoiceConfig.item(8)
                = optPlayDevice[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
        },
        QStringLiteral("CONFIG.VOI could not be written, so the play options were not "
                       "saved."),
        QStringLiteral("Save Play Options"));
}
