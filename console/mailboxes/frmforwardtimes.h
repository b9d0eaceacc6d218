#pragma once
// "Forwarding Schedule": when the engine forwards the mailbox's new messages
// and faxes, upon receive or between a start and a stop time, in 12-hour
// form. Exit writes FTIMES.DAT in the mailbox folder; Cancel writes nothing.
#include <QDialog>

#include <array>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class frmForwardTimes : public QDialog
{
    Q_OBJECT
public:
    // Shows the schedule of gCurrentMailbox.
    explicit frmForwardTimes(QWidget *parent = nullptr);

    // One frame's controls: the upon-receive / use-times pair, the start and
    // stop boxes (0 hour, 1 minute) and their AM/PM pairs (0 AM, 1 PM).
    struct Times
    {
        QGroupBox *frame = nullptr;
        std::array<QRadioButton *, 2> mode {};
        std::array<QLineEdit *, 2> start {};
        std::array<QRadioButton *, 2> startAmPm {};
        std::array<QLineEdit *, 2> stop {};
        std::array<QRadioButton *, 2> stopAmPm {};
    };
    Times messages; // optStart, txtStart, optAMPM, txtStop, optStopAMPM
    Times faxes; // optFaxStart, txtFaxStart, optFaxAMPM, txtFaxStop, optFaxStopAMPM
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdExit = nullptr;

private:
    void load();
    void cmdExit_Click();
};

// Registers "frmForwardTimes".
void RegisterForwardTimesWindow();
