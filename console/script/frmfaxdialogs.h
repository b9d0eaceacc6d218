#pragma once
// The dialogs of the SEND FAX and REPLACE FAX keys: the owner views the
// document named in the key's box, picks another existing one, or (replace
// only) deletes its pages. Exit hands the name back in gChosenFileName.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

class FaxDocumentDialog : public QDialog
{
    Q_OBJECT
public:
    QLabel *Label1 = nullptr;
    QLineEdit *txtFilename = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdChange = nullptr;
    QToolButton *cmdExit = nullptr;

protected:
    FaxDocumentDialog(QWidget *parent, const QString &name, const QString &caption,
                      const QString &label, QSize size);
    // Lays the buttons out in panel.
    void addButtons(QFrame *panel);
    void deletePages();
    // The name in the box passes the file-name rule (upper-cased) and the
    // box's length; otherwise a box has said why and false.
    bool nameUsable();

private:
    void view();
    void change();
    void exitDialog();
};

class frmSendFax : public FaxDocumentDialog
{
    Q_OBJECT
public:
    explicit frmSendFax(QWidget *parent = nullptr);
    QFrame *Panel3D2 = nullptr;
};

class frmReceiveFax : public FaxDocumentDialog
{
    Q_OBJECT
public:
    explicit frmReceiveFax(QWidget *parent = nullptr);
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdDelete = nullptr;
};

// Registers "frmSendFax" and "frmReceiveFax"; they open with
// gFaxDialogFileName in their box.
void RegisterFaxDialogs();
