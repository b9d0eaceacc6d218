/*
 * Builds the call forwarding dialog, fills it from the global mailbox profile and writes the
 * choices back on Save. The constructor does all the loading, so gMailboxProfile must hold the
 * right mailbox before the dialog is made. The text of lblOnOff is the on/off state itself, which
 * save reads back from the label. save changes the global profile first and then passes a copy of
 * its earlier state to SaveForwardingProfile; the dialog closes only when that reports success.
 */
#include "frmcallforwarding.h"

#include "console/core/globals.h"
#include "console/core/mailboxstore.h"
#include "console/script/scriptwidgets.h"
#include "mailboxwidgets.h"
#include "platform/ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
constexpr int kDesignWidth = px(2895);
constexpr int kHeight = px(4560);
const QString kStateCaption = QStringLiteral("Call Forwarding is");
// The order is fixed by the code below: button 0 is stored as "*", button 1 as the typed number.
const char *const kNumberOptions[] = {"Ask Caller for Number", "Dial Number Below"};
} // namespace

frmCallForwarding::frmCallForwarding(QWidget *parent) : QDialog(parent)
{
    setUpMailboxDialog(this, QStringLiteral("frmCallForwarding"), QStringLiteral("Call Forwarding"),
                       QSize(kDesignWidth, kHeight));
    // Wider where the font needs it, so no caption is cut off.
    int windowWidth = qMax(kDesignWidth, TogglePanelWidth(this, kStateCaption));
    // The 32 is what the layout takes from an option's width: 12 for the margins of the group box
    // and 20 for those of the button inside it.
    for (const char *text : kNumberOptions)
        windowWidth = qMax(windowWidth, OptionWidth(this, QLatin1String(text)) + 32);
    const int inner = windowWidth - 12;
    setFixedSize(windowWidth, kHeight);
    const TogglePanel toggle = makeTogglePanel(
        this, QStringLiteral("cmdToggleCallFor"), QStringLiteral("Toggle Call Forwarding"),
        kStateCaption, QStringLiteral("lblOnOff"), windowWidth);
    cmdToggleCallFor = toggle.button;
    lblOnOff = toggle.state;

    auto *modes = new QGroupBox(QStringLiteral("Forwarding Mode"), this);
    modes->setObjectName(QStringLiteral("fraForwardingMode"));
    modes->setGeometry(6, 76, inner, 88);
    const char *modeNames[] = {"Centrex", "Call Conference", "Query-Conference"};
    // Radio buttons exclude each other within one parent, so the separate group boxes keep the
    // choice of mode and the choice of number independent.
    for (int i = 0; i < 3; ++i) {
        m_mode[size_t(i)] = new QRadioButton(QLatin1String(modeNames[i]), modes);
        m_mode[size_t(i)]->setObjectName(QStringLiteral("optForwardingMode%1").arg(i));
        m_mode[size_t(i)]->setGeometry(10, 20 + 22 * i, inner - 20, 20);
    }

    auto *number = new QGroupBox(QStringLiteral("Forwarding Number"), this);
    number->setObjectName(QStringLiteral("fraForwardingNumber"));
    number->setGeometry(6, 170, inner, 76);
    for (int i = 0; i < 2; ++i) {
        m_number[size_t(i)] = new QRadioButton(QLatin1String(kNumberOptions[i]), number);
        m_number[size_t(i)]->setObjectName(QStringLiteral("optForwardNumber%1").arg(i));
        m_number[size_t(i)]->setGeometry(10, 18 + 18 * i, inner - 20, 18);
    }
    captionLabel(number, QStringLiteral("Number"), QRect(10, 52, 56, 20));
    txtForwardingNumber = new QLineEdit(number);
    txtForwardingNumber->setObjectName(QStringLiteral("txtForwardingNumber"));
    txtForwardingNumber->setAccessibleName(QStringLiteral("Forwarding number"));
    txtForwardingNumber->setGeometry(68, 50, inner - 78, 22);
    plat::setCharFilter(txtForwardingNumber, QStringLiteral("0123456789,() -*#"));

    cmdSave = makeCancelSavePanel(this, QRect(6, 252, inner, px(615) + 10), &cmdCancel);
    connect(cmdSave, &QToolButton::clicked, this, &frmCallForwarding::save);

    // Any value other than "2" shows as OFF, and a Save then stores "0" in its place.
    lblOnOff->setText(gMailboxProfile.item(24) == QLatin1String("2") ? QStringLiteral("ON")
                                                                     : QStringLiteral("OFF"));
    if (gMailboxProfile.item(25) == QLatin1String("*")) {
        // The number box stays empty in this case, since "*" is a marker and not a number to show.
        m_number[0]->setChecked(true);
    } else {
        m_number[1]->setChecked(true);
        plat::setProgramText(txtForwardingNumber, gMailboxProfile.item(25));
    }
    // A mode outside 1 to 3 (a damaged profile) selects none; Save then
    // keeps the item as it is.
    bool isNumber = false;
    const int mode = gMailboxProfile.item(26).toInt(&isNumber);
    // The profile counts modes from 1 and the buttons from 0: "3" checks button 2,
    // Query-Conference.
    if (isNumber && mode >= 1 && mode <= 3)
        m_mode[size_t(mode - 1)]->setChecked(true);
}

void frmCallForwarding::save()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    // Taken before the first item changes; a copy made any later would already hold new values.
    const MailboxProfile before = gMailboxProfile;
    const bool on = lblOnOff->text() == QLatin1String("ON");
    gMailboxProfile.item(24) = on ? QStringLiteral("2") : QStringLiteral("0");
    // With "Ask Caller for Number" chosen, a number still standing in the box is not stored.
    gMailboxProfile.item(25)
        = m_number[0]->isChecked() ? QStringLiteral("*") : txtForwardingNumber->text();
    for (int i = 0; i < 3; ++i) {
        if (m_mode[size_t(i)]->isChecked())
            gMailboxProfile.item(26) = QString::number(i + 1);
    }
    // On failure the dialog stays open with the entries as they are, so Save can be pressed again.
    if (SaveForwardingProfile(this, before,
                              QStringLiteral("The call forwarding of the mailbox ")
                                  + gCurrentMailbox + QStringLiteral(" could not be saved."),
                              QStringLiteral("Call Forwarding")))
        accept();
}
