#pragma once
// "Mailboxes": every voice mailbox of the program folder with its counts of
// new and saved messages and faxes. Opens a mailbox's messages, faxes and
// options, deletes a mailbox, and releases the line the messages window
// played on when it closes.
#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class frmMBXMsgs : public QDialog
{
    Q_OBJECT
public:
    explicit frmMBXMsgs(QWidget *parent = nullptr);

    QFrame *Panel3D2 = nullptr;
    QListWidget *lstMailboxes = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdMsgs = nullptr;
    QToolButton *cmdFaxes = nullptr;
    QToolButton *cmdEdit = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdExit = nullptr;
    QPushButton *cmdInternet = nullptr;

    // The mailbox a list line stands for (kept with the line, so a long
    // folder name is served whole).
    static QString mailboxOf(const QListWidgetItem *item);

    // Every way the window closes (Exit, the close box, Escape) releases the
    // line.
    void done(int result) override;

private:
    void buildList();
    void cmdMsgs_Click();
    void cmdFaxes_Click();
    void cmdInternet_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void openMailboxWindow(const QString &window, const QString &caption, bool refresh);
    void releaseLine();
};

// Registers "frmMBXMsgs"; main() calls it once with the other mailbox
// windows.
void RegisterMailboxWindows();
