#pragma once
// "Message - Fax Forwarding": where the engine passes the mailbox's new
// messages (a voice number or a pager) and faxes (a fax number or a pager).
// Edits gMailboxProfile, which the voice mailbox options window read, and
// writes the whole profile on Save. Also records the outgoing forwarding
// message and opens the forwarding schedule.
#include <QDialog>

#include <array>

class QLineEdit;
class QRadioButton;
class QToolButton;
namespace plat {
class SpinButton;
}

class frmMsgFaxForwarding : public QDialog
{
    Q_OBJECT
public:
    explicit frmMsgFaxForwarding(QWidget *parent = nullptr);

    // (0) Off, (1) Voice, (2) Pager.
    std::array<QRadioButton *, 3> optMsgForwardMode {};
    // (0) Off, (1) Fax, (2) Pager.
    std::array<QRadioButton *, 3> optFaxForwardMode {};
    QLineEdit *txtMsgPagerNum = nullptr;
    QLineEdit *txtMsgPagerMsg = nullptr;
    QLineEdit *txtMsgVoiceNum = nullptr;
    QLineEdit *txtFaxPagerNum = nullptr;
    QLineEdit *txtFaxPagerMsg = nullptr;
    QLineEdit *txtFaxFaxNumber = nullptr;
    // (0) messages, (1) faxes.
    std::array<QLineEdit *, 2> txtPagerDelay {};
    std::array<plat::SpinButton *, 2> spnPagerDelay {};
    QToolButton *SSCommand1 = nullptr; // the outgoing forwarding message
    QToolButton *SSCommand2 = nullptr; // the forwarding schedule
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void SSCommand1_Click();
    void SSCommand2_Click();
    void cmdSave_Click();
    void spnPagerDelay_Spin(int index, int step);
};

// The pager delay as a box leaves it: above 60 becomes "60"; anything else
// (0, an empty box) stays.
QString LimitedPagerDelay(const QString &text);
// The delay after an arrow: one less above 1 (down), one more below 60 (up);
// otherwise unchanged.
QString SpunPagerDelay(const QString &text, int step);

// Registers "frmMsgFaxForwarding".
void RegisterMsgFaxForwardingWindow();
