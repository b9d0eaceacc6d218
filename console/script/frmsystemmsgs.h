#pragma once
// "System Messages": the recorded messages of the program folder for one
// extension, played and recorded through the Play/Record window, added,
// deleted, and each given a comment that all its language variants share.
// "Add Message" names and records a new one.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QToolButton;

class frmSystemMsgs : public QDialog
{
    Q_OBJECT
public:
    explicit frmSystemMsgs(QWidget *parent = nullptr);

    QListWidget *lstMessages = nullptr;
    QToolButton *cmdPlayRecord = nullptr;
    QToolButton *cmdNewMsg = nullptr;
    QToolButton *cmdDelMsg = nullptr;
    QToolButton *cmdExtensions = nullptr;
    QToolButton *cmdExit = nullptr;
    QLabel *lblComments = nullptr;
    QPlainTextEdit *txtComments = nullptr;

    // The comment file whose text the pane shows; "" before the first
    // selection and after a delete.
    QString commentFile() const { return mCommentFile; }

    // Lists the messages of extension (files "*.<extension>") and selects
    // the first.
    void listMessages(const QString &extension);
    // Adds a message file just recorded and selects it; comment, when not
    // empty, goes into the pane as the new message's comment.
    void addRecordedMessage(const QString &fileName, const QString &comment);

    // Every way out (Exit, the close box, Escape) saves a changed comment
    // first; a comment that cannot be saved keeps the window open.
    void done(int result) override;

private:
    void lstMessages_Click(QListWidgetItem *item, QListWidgetItem *previous);
    bool saveComment();
    void cmdPlayRecord_Click();
    void cmdNewMsg_Click();
    void cmdDelMsg_Click();
    void cmdExtensions_Click();

    QString mCommentFile;
    // Set while the window itself puts a selection back.
    bool mReselecting = false;
};

class frmAddSysMsg : public QDialog
{
    Q_OBJECT
public:
    frmAddSysMsg(frmSystemMsgs *messages, QWidget *parent = nullptr);

    QLineEdit *txtMsgToAdd = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdAdd = nullptr;
    QPlainTextEdit *txtComments = nullptr;

private:
    void cmdAdd_Click();

    frmSystemMsgs *mMessages;
};
