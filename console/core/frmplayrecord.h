#pragma once
// "Play / Record": plays or records gMessageFolder/gMessageFileName through
// the engine on a chosen line, and carries the engine link (text1, List1)
// for the whole run. Created once; Exit only hides it.
#include <QDialog>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

class frmPlayRecord : public QDialog
{
    Q_OBJECT
public:
    explicit frmPlayRecord(QWidget *parent = nullptr);
    ~frmPlayRecord() override;

    // The window gains activation among the console's windows (it is shown,
    // or a nested window it opened has closed): the load runs again.
    void activate();
    // It loses activation (a nested window opens, or Exit hides it): the
    // line is released.
    void deactivate();

    // The load: buttons, extension button, the line from COM.DAT line 9,
    // the file name.
    void load();

    QString channel() const { return mChannel; }
    QString lastCommand() const { return mCommand; }
    int buttonAction() const { return mButtonAction; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdPlay_Click(int index);
    void cmdButton_Click();
    void cmdExit_Click();
    void cmdExtensions_Click();
    void openOptions(const QString &window);
    void optChan_Click(int n);
    void tmrTimer_Timer();
    void text1_Change(const QString &reply);
    void mailboxReply(const QString &reply);

    // Sends mCommand (the poke button); false when the link could not be
    // repaired within the bound.
    bool cmdPoke_Click();
    bool sendOwn(const QString &command);
    // The engine's line is released ("00") when its window exists.
    void releaseLine();
    // Sends command again on a 5B or 99 unless it was sent again too often.
    bool resendAgain(const QString &command);

    void showStatusLines();
    void setStatusColour(const QColor &colour);
    void idleButtons();
    // The status panel and its button hidden, Play and Record idle.
    void closeStatusPanel();

    QLabel *lblFilename;
    QFrame *Panel3D1;
    std::array<QToolButton *, 2> cmdPlay {};
    QLabel *pnlPRButton;
    QGroupBox *Frame3D1;
    std::array<QRadioButton *, 9> optChan {}; // (1) to (8)
    QFrame *pnlStatus;
    QLabel *lblStatus1;
    QLabel *lblStatus2;
    QPushButton *cmdButton;
    QFrame *Panel3D2;
    QToolButton *cmdPlayOptions;
    QToolButton *cmdRecordOptions;
    QToolButton *cmdExtensions;
    QToolButton *cmdExit;
    QTimer *tmrTimer;
    QLineEdit *text1;
    QListWidget *List1;
    QPushButton *Command1;
    QPushButton *cmdPoke;

    QString mChannel;
    QString mCommand;
    QString mStatus1;
    QString mStatus2;
    int mButtonAction = 0;
    // Which button started the voice-mode set-up (1 Play, 2 Record).
    int mStartAction = 0;
    // How often the current command was sent again on 5B or 99.
    QString mResentCommand;
    int mResends = 0;
};
