#pragma once
// "Voice Mailbox Options - NAME": the greeting, password and record options
// of the voice mailbox gCurrentMailbox, the action after the caller's
// message, and at a glance its paging and forwarding, with the windows that
// edit those.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

class frmVMBXOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmVMBXOptions(QWidget *parent = nullptr);
    // False when the mailbox has no PROFILE.DAT: the window is then not shown.
    bool loaded() const { return mLoaded; }

    QGroupBox *fraSetup = nullptr;
    QLineEdit *txtGreeting = nullptr;
    QToolButton *cmdPlayRec = nullptr;
    QLineEdit *txtPassword = nullptr; // masked; the profile keeps it plain
    QCheckBox *chkShowPassword = nullptr;
    QGroupBox *fraAction = nullptr;
    QToolButton *cmdVector = nullptr;
    QLabel *lblFunction = nullptr;
    QLabel *lblVector = nullptr;
    QGroupBox *fraRecordOptions = nullptr;
    QCheckBox *chkRecMessage = nullptr;
    QCheckBox *chkRecInstructions = nullptr;
    QCheckBox *chkPostRecInst = nullptr;
    QGroupBox *fraStatus = nullptr;
    QLabel *lblPageOnOff = nullptr;
    QLabel *lblCallForwardOnOff = nullptr;
    QLabel *lblMsgForwardOnOff = nullptr;
    QLabel *lblFaxForwardOnOff = nullptr;
    // The second and third buttons' names are crossed with the windows they
    // open: cmdMsgFaxForward opens Call Forwarding and cmdCallForwarding
    // Message - Fax Forwarding, as the status lines are ordered.
    QToolButton *cmdLocalPaging = nullptr;
    QToolButton *cmdMsgFaxForward = nullptr;
    QToolButton *cmdCallForwarding = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void showStatus();
    void playRecord();
    void openForwarding(const QString &window, const QString &caption);
    void save();

    bool mLoaded = false;
};

// Registers "frmVMBXOptions" and the other options windows of the mailboxes.
void RegisterMailboxOptionsWindows();
