#include "frmrecordoptions.h"

#include "globals.h"
#include "linehardware.h"
#include "optionboxes.h"
#include "optionrules.h"
#include "setupwidgets.h"

#include "platform/spinbutton.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

frmRecordOptions::frmRecordOptions(QWidget *parent) : QDialog(parent)
{
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    top->addLayout(left);
    auto *upper = new QHBoxLayout;
    left->addLayout(upper);

    auto *volume = new QGroupBox(QStringLiteral("Volume"), this);
    volume->setObjectName(QStringLiteral("Frame3D1"));
    auto *g = new QGridLayout(volume);
    const QString captions[] = {QStringLiteral("Local Phone"), QStringLiteral("Phone Line")};
    // Row i serves one volume throughout: row 0 is the local phone and item 1, row 1 the phone
    // line and item 2. The object names carry the same i, so lblVolume0 belongs to spnVolume0.
    for (int i = 0; i < 2; ++i) {
        lblVolume[i] = makeVolumeBox(volume, QStringLiteral("lblVolume%1").arg(i));
        spnVolume[i]
            = makeSpin(volume, QStringLiteral("spnVolume%1").arg(i), lblVolume[i], SpinVolume);
        addBoxRow(g, i, captions[i], lblVolume[i], spnVolume[i]);
    }
    upper->addWidget(volume);

    // The buttons used below are 1 and 2, the same numbers item 3 stores, so the stored value can
    // pick its button directly.
    upper->addWidget(makeDeviceFrame(this, QStringLiteral("Record From"),
                                     QStringLiteral("Frame3D2"), QStringLiteral("optRecDevice"),
                                     QStringLiteral("Local Phone"), QStringLiteral("Mic"),
                                     optRecDevice));

    auto *bottom = new QGroupBox(this);
    bottom->setObjectName(QStringLiteral("Frame3D3"));
    auto *b = new QHBoxLayout(bottom);
    optCallScreening = new QCheckBox(QStringLiteral("Call Screening"), bottom);
    optCallScreening->setObjectName(QStringLiteral("optCallScreening"));
    b->addWidget(optCallScreening);
    b->addStretch(1);
    txtMaxMsgLength = makeMaxLengthBox(bottom, QStringLiteral("txtMaxMsgLength"));
    spnMaxMsgLen
        = makeSpin(bottom, QStringLiteral("spnMaxMsgLen"), txtMaxMsgLength, SpinMaxMessageLength);
    auto *lengthLabel = new QLabel(QStringLiteral("Max Message Length"), bottom);
    lengthLabel->setBuddy(txtMaxMsgLength);
    // The box and its spin button take their accessible names from the label, so rewording the
    // label renames both.
    txtMaxMsgLength->setAccessibleName(lengthLabel->text());
    spnMaxMsgLen->setAccessibleName(lengthLabel->text() + QStringLiteral(" spin button"));
    b->addWidget(lengthLabel);
    b->addWidget(txtMaxMsgLength);
    b->addWidget(spnMaxMsgLen);
    b->addWidget(new QLabel(QStringLiteral("Secs"), bottom));
    left->addWidget(bottom);

    const ButtonPanel buttons = makeButtonPanel(this, true);
    auto *panel = buttons.panel;
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    buttons.layout->addStretch(1);
    top->addWidget(panel);

    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmRecordOptions::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmRecordOptions"), QStringLiteral("Record Options"));

    plat::setProgramText(lblVolume[0], gVoiceConfig.item(1));
    plat::setProgramText(lblVolume[1], gVoiceConfig.item(2));
    // The window writes only 1 and 2; anything else shows the local phone,
    // the same reading the reply texts give it.
    optRecDevice[leadingNumber(gVoiceConfig.item(3)) == 2 ? 2 : 1]->setChecked(true);
    // Only a leading 2 clears the tick: an empty item reads as 0 and shows call screening as on,
    // just as 1 does.
    optCallScreening->setChecked(leadingNumber(gVoiceConfig.item(4)) != 2);
    // MaxMessageLengthBox turns the item into the box's text and MaxMessageLengthItem turns it
    // back on Save; change the two together.
    plat::setProgramText(txtMaxMsgLength, MaxMessageLengthBox(gVoiceConfig.item(5)));
}

void frmRecordOptions::cmdSave_Click()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    SaveVoiceOptions(
        this,
        [this] {
            for (QLineEdit *box : lblVolume)
                setBoxText(box, SavedVolume(box->text()));
            gVoiceConfig.item(1) = lblVolume[0]->text();
            gVoiceConfig.item(2) = lblVolume[1]->text();
            gVoiceConfig.item(3)
                = optRecDevice[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
            gVoiceConfig.item(4)
                = optCallScreening->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
            gVoiceConfig.item(5) = MaxMessageLengthItem(txtMaxMsgLength->text());
        },
        QStringLiteral("CONFIG.VOI could not be written, so the record options were "
                       "not saved."),
        QStringLiteral("Save Record Options"));
}
