#pragma once
// Log File: call logging on or off, the base name of the lines' logs, and
// each line's log opened in the desktop's text editor (ML.CFG LOGGING and
// LOGFILENAME; the engine writes the logs <base>n.TXT).
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmLogFile : public QDialog
{
    Q_OBJECT
public:
    explicit frmLogFile(QWidget *parent = nullptr);

    QPushButton *cmdLogFileOnOff;
    QLabel *lblLogFileStatus;
    // (0) to (7): the logs of lines 1 to 8.
    std::array<QToolButton *, 8> cmdLineOne {};
    QLineEdit *txtLogFileName;
    QToolButton *cmdExit;

private:
    void cmdLineOne_Click(int index);
    void cmdExit_Click();
};

// The log file of a line (1 to 8) for a base name: CALLS and 3 give
// CALLS3.TXT.
QString CallLogFileName(const QString &baseName, int line);
