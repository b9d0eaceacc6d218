/*
 * Edits the enabled state, COM port and IRQ of eight channels, and supplies helpers for messages,
 * saving and opening the COM address window. LoadLineHardware fills the controls from a
 * LineHardware object, and channel() reads one channel back from them. Save first checks that the
 * channels are complete, then lets AcceptWhenSaved run SaveLineHardware and close the dialog only
 * if the write succeeded.
 */
#include "frmfourline.h"

#include "frmcomaddress.h"
#include "setupwidgets.h"

#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The empty first word lets the channel number index the table directly.
const char *const kNumberWords[]
    = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
const QString kHardwareTitle = QStringLiteral("Hardware Setup");
} // namespace

// canDisable picks the second line: it offers disabling the channel only where the calling window
// has such a choice.
void ShowChannelIncomplete(QWidget *parent, int channel, bool canDisable)
{
    QString text
        = QStringLiteral("Channel %1 is enabled but has no COM port or IRQ selected.").arg(channel);
    text += canDisable ? QStringLiteral("\nSelect both, or disable the channel.")
                       : QStringLiteral("\nSelect both before saving.");
    plat::messageBox(parent, text, kHardwareTitle, plat::MsgIcon::Exclamation);
}

void ShowLineHardwareNotSaved(QWidget *parent)
{
    plat::messageBox(parent,
                     QStringLiteral("COM.DAT could not be written, so the hardware settings were "
                                    "not saved."),
                     QStringLiteral("Save Hardware Settings"), plat::MsgIcon::Critical);
}

// The save function runs under the wait pointer, which ends with the inner block before any
// message appears. On failure the dialog stays open with its entries.
void AcceptWhenSaved(QDialog *dialog, const std::function<bool()> &save)
{
    bool saved = false;
    {
        plat::Hourglass wait;
        saved = save();
    }
    if (saved)
        dialog->accept();
    else
        ShowLineHardwareNotSaved(dialog);
}

// The address window lives on the stack, so the call must stay modal: it returns once the window
// is closed, and only then is the parent's own pointer restored.
void OpenComAddresses(QWidget *parent)
{
    parent->setCursor(Qt::WaitCursor);
    frmComAddress addresses(parent);
    plat::execModal(&addresses);
    parent->unsetCursor();
}

frmFourLine::frmFourLine(QWidget *parent) : QDialog(parent)
{
    auto *top = new QHBoxLayout(this);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    for (int n = 1; n <= 8; ++n) {
        auto *frame = new QGroupBox(QStringLiteral("\tChannel %1").arg(n), this);
        frame->setObjectName(QStringLiteral("fraChannel%1").arg(n));
        // The title starts with a tab, which is trimmed off for the accessible name.
        frame->setAccessibleName(frame->title().trimmed());
        auto *v = new QVBoxLayout(frame);
        // Channel 2 gives optLineTwoCom1 for Enabled and optLineTwoCom0 for Disabled.
        const QString option = QStringLiteral("optLine%1Com").arg(QLatin1String(kNumberWords[n]));
        m_enabled[n] = new QRadioButton(QStringLiteral("Enabled"), frame);
        m_enabled[n]->setObjectName(option + QLatin1Char('1'));
        m_disabled[n] = new QRadioButton(QStringLiteral("Disabled"), frame);
        m_disabled[n]->setObjectName(option + QLatin1Char('0'));
        // Starts each pair with one button checked, so a channel is never without a state before
        // the file is loaded.
        m_disabled[n]->setChecked(true);
        auto *pair = new QButtonGroup(frame);
        pair->addButton(m_enabled[n]);
        pair->addButton(m_disabled[n]);
        v->addWidget(m_enabled[n]);
        v->addWidget(m_disabled[n]);

        auto *inner = new QFrame(frame);
        inner->setFrameShape(QFrame::StyledPanel);
        auto *g = new QGridLayout(inner);
        m_com[n] = makeComList(inner, QStringLiteral("cmbLine1Com%1").arg(n));
        m_irq[n] = makeIrqList(inner, QStringLiteral("cmbLine1Irq%1").arg(n));
        auto *comLabel = new QLabel(QStringLiteral("COM"), inner);
        comLabel->setBuddy(m_com[n]);
        auto *irqLabel = new QLabel(QStringLiteral("IRQ"), inner);
        irqLabel->setBuddy(m_irq[n]);
        g->addWidget(comLabel, 0, 0);
        g->addWidget(m_com[n], 0, 1);
        g->addWidget(irqLabel, 1, 0);
        g->addWidget(m_irq[n], 1, 1);
        v->addWidget(inner);
        // Four channels to a row: n = 6 lands in row 1, column 1.
        grid->addWidget(frame, (n - 1) / 4, (n - 1) % 4);
    }

    const ButtonPanel buttons = makeButtonPanel(this, true, true);
    auto *panel = buttons.panel;
    Command3D1 = buttons.comAddresses;
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    buttons.layout->addStretch(1);
    top->addWidget(panel);

    connect(Command3D1, &QToolButton::clicked, this, &frmFourLine::Command3D1_Click);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmFourLine::cmdSave_Click);

    setUpSetupDialog(this, QStringLiteral("frmFourLine"), kHardwareTitle);
    LoadLineHardware();
}

void frmFourLine::LoadLineHardware()
{
    LineHardware file;
    file.load();
    // Each line on its own: a damaged line shows as disabled with nothing
    // chosen and does not stop the lines after it.
    for (int n = 1; n <= 8; ++n) {
        const LineHardwareEntry e = file.entry(n);
        if (e.enabled)
            m_enabled[n]->setChecked(true);
        else
            m_disabled[n]->setChecked(true);
        chooseNumber(m_com[n], e.com);
        chooseNumber(m_irq[n], e.irq);
    }
}

LineHardwareEntry frmFourLine::channel(int n) const
{
    LineHardwareEntry e;
    // Taken from the Disabled button, so anything other than a checked Disabled counts as enabled.
    e.enabled = !m_disabled[n]->isChecked();
    e.com = chosenNumber(m_com[n]);
    e.irq = chosenNumber(m_irq[n]);
    return e;
}

// Loads the file afresh and replaces its eight entries from the controls, so the object used for
// loading need not be kept while the dialog is open.
bool frmFourLine::SaveLineHardware()
{
    LineHardware file;
    file.load();
    for (int n = 1; n <= 8; ++n)
        file.setEntry(n, channel(n));
    return file.save();
}

void frmFourLine::cmdSave_Click()
{
    // All channels are checked before anything is written. The first incomplete one stops the save
    // and gets the focus in its COM list, even when only the IRQ is missing.
    for (int n = 1; n <= 8; ++n) {
        if (!channel(n).complete()) {
            ShowChannelIncomplete(this, n, true);
            m_com[n]->setFocus();
            return;
        }
    }
    AcceptWhenSaved(this, [this] { return SaveLineHardware(); });
}

void frmFourLine::Command3D1_Click()
{
    OpenComAddresses(this);
}
