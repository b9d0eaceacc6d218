#pragma once
// The faxes of one mailbox, new or saved, one line per fax with its page
// count: shows a fax in the viewer, saves or deletes it, copies a fax
// document of the program folder in as a new fax, keeps a comment on each,
// and prepares a forward with an optional spoken annotation.
#include "mailboxitemswindow.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QToolButton;

class frmViewMBXFaxes : public MailboxItemsWindow
{
    Q_OBJECT
public:
    explicit frmViewMBXFaxes(QWidget *parent = nullptr);

    QFrame *Panel3D2 = nullptr;
    QListWidget *lstFaxes = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdWhichFaxes = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdForward = nullptr;
    QToolButton *cmdStore = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdNew = nullptr;
    QToolButton *cmdExit = nullptr;

    // The fax base (RECVnnn or RESTnnn) a list line stands for.
    static QString faxOf(const QListWidgetItem *item) { return itemOf(item); }

private:
    void fillList(const QString &pattern) override;
    void unload() override;
    void cmdView_Click();
    void cmdStore_Click();
    void cmdDelete_Click();
    void cmdNew_Click();
    void cmdForward_Click();
    bool forwardFax(const QString &faxBase);
};

// Registers "frmViewMBXFaxes" (the mailbox list's Faxes; in:
// gSelectedMailbox).
void RegisterMailboxFaxesWindow();
