#pragma once
// Hardware Setup for the multi-line engine: COM port and IRQ of lines 1 to 8.
#include "linehardware.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QRadioButton;
class QToolButton;

class frmFourLine : public QDialog
{
    Q_OBJECT
public:
    explicit frmFourLine(QWidget *parent = nullptr);

    // Fills the eight channels from COM.DAT lines 1 to 8.
    void LoadLineHardware();
    // Writes the eight channels into COM.DAT, keeping line 9 and every line
    // left as it was. False when the file could not be written.
    bool SaveLineHardware();
    // What channel n (1 to 8) shows.
    LineHardwareEntry channel(int n) const;

private:
    void cmdSave_Click();
    void Command3D1_Click();

    // Indexed by channel, 1 to 8.
    std::array<QRadioButton *, 9> m_enabled {};
    std::array<QRadioButton *, 9> m_disabled {};
    std::array<QComboBox *, 9> m_com {};
    std::array<QComboBox *, 9> m_irq {};
    QToolButton *Command3D1;
    QToolButton *cmdCancel;
    QToolButton *cmdSave;
};

// The box that refuses an enabled channel without a port or IRQ, and the
// one for a COM.DAT that could not be written; both windows use them.
void ShowChannelIncomplete(QWidget *parent, int channel, bool canDisable);
void ShowLineHardwareNotSaved(QWidget *parent);
// Saves under the hourglass; closes dialog when COM.DAT was written, and
// otherwise keeps it open and says so.
void AcceptWhenSaved(QDialog *dialog, const std::function<bool()> &save);
// Opens frmComAddress modally over parent.
void OpenComAddresses(QWidget *parent);
