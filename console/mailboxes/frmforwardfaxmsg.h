#pragma once
// "Forwarding": passes the message and/or fax that the messages or faxes
// window prepared (gForwardMsgName, gForwardFaxName from gCurrentMailbox)
// on to the voice mailboxes the owner picks, each under a new number, and
// queues the notices for the engine. Closing it in any way empties the
// three forwarding globals.
#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class ForwardRun;

class frmForwardFaxMsg : public QDialog
{
    Q_OBJECT
public:
    explicit frmForwardFaxMsg(QWidget *parent = nullptr);

    // The choice of targets, hidden once forwarding begins.
    QFrame *pnlList = nullptr;
    QLabel *Label1 = nullptr; // "Mailboxes"
    QListWidget *lstExistingFaxes = nullptr; // the target mailboxes
    QPushButton *cmdAll = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdAdd = nullptr; // Forward
    // The progress display in the same place.
    QLabel *lblMsgOrFax = nullptr;
    QLabel *lblMsgFaxName = nullptr;
    QLabel *Label3 = nullptr; // "to"
    QLabel *lblMailbox = nullptr;

    void done(int result) override;

private:
    void load();
    void cmdAll_Click();
    void cmdAdd_Click();
    // Appends the run's notices to the queue, and says so when it cannot.
    void ForwardDDEToEngine(ForwardRun &run);
};

// Registers "frmForwardFaxMsg".
void RegisterForwardFaxMsgWindow();
