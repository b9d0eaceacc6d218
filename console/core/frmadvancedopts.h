#pragma once
// Advanced Options: the engine's dialling, fax, conference and silence
// settings, twelve keys of ML.CFG, and the fax-on-demand override.
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace plat {
class SpinButton;
}
struct AdvancedOptions;

class frmAdvancedOpts : public QDialog
{
    Q_OBJECT
public:
    // Shows what ML.CFG holds; nothing is written until Save.
    explicit frmAdvancedOpts(QWidget *parent = nullptr);

    QPushButton *cmdToggleTS;
    QLabel *lblTollSaverOnOff;
    QPushButton *cmdToggleVerification;
    QLabel *lblVerificationStatus;
    QPushButton *cmdToggleDialMode;
    QLabel *lblDialModeStatus;
    QPushButton *cmdTogglePPD;
    QLabel *lblPagerPulseStatus;
    QPushButton *cmdSD;
    QLabel *lblSDetection;
    QLineEdit *txtSTime;
    plat::SpinButton *Spin2;
    QLineEdit *txtSLevel;
    plat::SpinButton *Spin3;
    // (0) fax receive and (1) fax send time-out in minutes, (2) the
    // conference beep in seconds.
    std::array<QLineEdit *, 3> txtOptions {};
    std::array<plat::SpinButton *, 3> Spin1 {};
    QLineEdit *txtCFCode;
    QLabel *txtFODOverride;
    QToolButton *cmdFunction5; // cmdFunction(5): choose the override
    QToolButton *cmdCancel;
    QToolButton *cmdSave;

private:
    void cmdFunction5_Click();
    void cmdSave_Click();
    AdvancedOptions shown() const;
};
