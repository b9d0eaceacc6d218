#pragma once
// The messages of one mailbox, new or saved: plays them on a line through
// the engine (Previous, Play, Next), records a new one, saves, deletes,
// shows the fax that came with one, keeps a comment on each, and prepares
// a forward with an optional spoken annotation.
#include "console/core/mailboxplayerview.h"
#include "mailboxitemswindow.h"

#include <array>

class QColor;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

class frmPlayMBXMsgs : public MailboxItemsWindow, public MailboxPlayerView
{
    Q_OBJECT
public:
    explicit frmPlayMBXMsgs(QWidget *parent = nullptr);
    ~frmPlayMBXMsgs() override;

    QListWidget *lstMessages = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QGroupBox *SSFrame1 = nullptr;
    std::array<QRadioButton *, 9> optChan {}; // (1) to (8)
    QFrame *Panel3D2 = nullptr;
    QToolButton *cmdPrevious = nullptr;
    QToolButton *cmdPlay = nullptr;
    QToolButton *cmdNext = nullptr;
    QLabel *pnlPRButton = nullptr;
    QFrame *pnlNotes = nullptr;
    QLabel *Label5 = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QFrame *pnlStatus = nullptr;
    QLabel *lblStatus1 = nullptr;
    QLabel *lblStatus2 = nullptr;
    QPushButton *cmdButton = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr;
    QTimer *tmrTimer = nullptr;
    QLineEdit *Text1 = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdWhichMsgs = nullptr;
    QToolButton *cmdForward = nullptr;
    QToolButton *cmdStore = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdNew = nullptr;
    QToolButton *cmdPlayOptions = nullptr;
    QToolButton *cmdExit = nullptr;

    // The message file a list line stands for.
    static QString messageOf(const QListWidgetItem *item) { return itemOf(item); }

    // The player's view, served by the Play/Record window's reply handler.
    void setTimerEnabled(bool enabled) override;
    void setButtonCaption(const QString &caption) override;
    void setButtonVisible(bool visible) override;
    void showStatus(const QString &line1, const QString &line2) override;
    void setStatusPanelVisible(bool visible) override;
    void showIdleButtons() override;
    int initialisedFor() const override { return 1; }
    QString lastCommand() const override { return mLastCommand; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList(const QString &pattern) override;
    void selectionMoved() override;
    void unload() override;
    void lstMessages_Click();
    void cmdNew_Click();
    void cmdStore_Click();
    void cmdDelete_Click();
    void cmdView_Click();
    void cmdForward_Click();
    bool forwardMessage(const QString &message, bool hasFax);
    void cmdExit_Click();

    void cmdPlay_Click();
    void playStep(int step);
    void cmdButton_Click();
    void sendToEngine(const QString &command);
    void setPlayButtonsEnabled(bool enabled);
    void setStatusColour(const QColor &colour);
    void tmrTimer_Timer();
    void engineGone();

    void setPicture(QToolButton *button, MessagePicture which, bool on);

    QString mLastCommand;
    bool mUnloading = false;
};

// Registers "frmPlayMBXMsgs" (the mailbox list's Messages) and the internet
// messages window.
void RegisterMessageWindows();
