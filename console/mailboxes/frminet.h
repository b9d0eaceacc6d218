#pragma once
// "Internet Messages": the internet messages of a mailbox with their date,
// a comment on each (at first the summary of its header), and the whole
// message shown in frmShowInet.
#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

class frmInet : public QDialog
{
    Q_OBJECT
public:
    explicit frmInet(QWidget *parent = nullptr);

    QFrame *Panel3D2 = nullptr;
    QListWidget *lstFaxes = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label5 = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdWhichFaxes = nullptr;
    QToolButton *cmdForward = nullptr;
    QToolButton *cmdStore = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdNew = nullptr;
    QToolButton *cmdExit = nullptr;

    void done(int result) override;

private:
    QString folder() const;
    void lstFaxes_Click();
    bool saveInetMessageComments();
    void cmdView_Click();

    QString mCommentFile;
};

class frmShowInet : public QDialog
{
    Q_OBJECT
public:
    explicit frmShowInet(QWidget *parent = nullptr);

    QFrame *SSPanel1 = nullptr;
    QPlainTextEdit *txtMsg = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// Registers "frmInet" (the mailbox list's Internet).
void RegisterInternetWindows();
