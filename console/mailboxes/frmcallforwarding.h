#pragma once
// "Call Forwarding": whether the engine forwards the calls of the mailbox
// gCurrentMailbox, to which number (or one the caller gives) and how.
// Saves profile items 24 to 26 with the whole of gMailboxProfile.
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class frmCallForwarding : public QDialog
{
    Q_OBJECT
public:
    explicit frmCallForwarding(QWidget *parent = nullptr);

    QRadioButton *optForwardingMode(int i) const { return m_mode.at(size_t(i)); }
    QRadioButton *optForwardNumber(int i) const { return m_number.at(size_t(i)); }
    QPushButton *cmdToggleCallFor = nullptr;
    QLabel *lblOnOff = nullptr;
    QLineEdit *txtForwardingNumber = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void save();

    std::array<QRadioButton *, 3> m_mode {};
    std::array<QRadioButton *, 2> m_number {};
};
