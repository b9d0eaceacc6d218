#include "frmsingleline.h"

#include "frmfourline.h"
#include "setupwidgets.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

frmSingleLine::frmSingleLine(QWidget *parent) : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("\tChannel 1"), this);
    frame->setObjectName(QStringLiteral("fraChannel1"));
    // The title starts with a tab, which must not end up in the accessible name.
    frame->setAccessibleName(frame->title().trimmed());
    auto *g = new QGridLayout(frame);
    cmbLine1Com = makeComList(frame, QStringLiteral("cmbLine1Com"));
    cmbLine1Irq = makeIrqList(frame, QStringLiteral("cmbLine1Irq"));
    auto *comLabel = new QLabel(QStringLiteral("COM"), frame);
    comLabel->setBuddy(cmbLine1Com);
    auto *irqLabel = new QLabel(QStringLiteral("IRQ"), frame);
    irqLabel->setBuddy(cmbLine1Irq);
    g->addWidget(comLabel, 0, 0);
    g->addWidget(cmbLine1Com, 0, 1);
    g->addWidget(irqLabel, 1, 0);
    g->addWidget(cmbLine1Irq, 1, 1);
    top->addWidget(frame);

    const ButtonPanel buttons = makeButtonPanel(this, false, true);
    auto *panel = buttons.panel;
    Command3D1 = buttons.comAddresses;
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    top->addWidget(panel);

    connect(Command3D1, &QToolButton::clicked, this, [this] { OpenComAddresses(this); });
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmSingleLine::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmSingleLine"), QStringLiteral("Hardware Setup"));
    // This has to follow the creation of both lists, because it selects an entry in each.
    LoadLineHardware();
}

void frmSingleLine::LoadLineHardware()
{
    LineHardware file;
    file.load();
    // "2,3" gives port 2 and IRQ 3, while "0,0,2,3" gives none for both, since parseSingle does
    // not look behind the zeros.
    const LineHardwareEntry e = LineHardwareEntry::parseSingle(file.line(1));
    chooseNumber(cmbLine1Com, e.com);
    chooseNumber(cmbLine1Irq, e.irq);
}

LineHardwareEntry frmSingleLine::channel() const
{
    LineHardwareEntry e;
    // With enabled set, complete() insists on both values and format() writes the short form
    // "C,I".
    e.enabled = true;
    e.com = chosenNumber(cmbLine1Com);
    e.irq = chosenNumber(cmbLine1Irq);
    return e;
}

bool frmSingleLine::SaveLineHardware()
{
    LineHardware file;
    file.load();
    const LineHardwareEntry e = channel();
    // A line the user left alone goes back as it stood.
    if (LineHardwareEntry::parseSingle(file.line(1)) != e)
        file.setLine(1, e.format());
    return file.save();
}

void frmSingleLine::cmdSave_Click()
{
    // A list without a choice counts as 0, so the save stops here and the dialog stays open.
    if (!channel().complete()) {
        ShowChannelIncomplete(this, 1, false);
        cmbLine1Com->setFocus();
        return;
    }
    AcceptWhenSaved(this, [this] { return SaveLineHardware(); });
}
