#pragma once
// "Local Paging": whether the engine pages locally for the mailbox
// gCurrentMailbox, the recorded page message it plays and how many tries it
// makes. Saves profile items 21 to 23 with the whole of gMailboxProfile.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace plat {
class SpinButton;
}

class frmLocalPaging : public QDialog
{
    Q_OBJECT
public:
    explicit frmLocalPaging(QWidget *parent = nullptr);

    QPushButton *cmdToggleLocalPage = nullptr;
    QLabel *txtOnOff = nullptr;
    QLineEdit *txtPageMessage = nullptr;
    QToolButton *cmdPlayRec = nullptr;
    QLineEdit *txtPageTries = nullptr;
    plat::SpinButton *spnPageTries = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void save();
};

// Registers "frmLocalPaging" and "frmCallForwarding".
void RegisterForwardingWindows();
