#pragma once
// Record Options: where the console records from, the recording volumes,
// call screening and the longest message (CONFIG.VOI items 1 to 5).
#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
namespace plat {
class SpinButton;
}

class frmRecordOptions : public QDialog
{
    Q_OBJECT
public:
    // Shows gVoiceConfig as held in memory.
    explicit frmRecordOptions(QWidget *parent = nullptr);

private:
    void cmdSave_Click();

    // (0) local phone, (1) phone line.
    std::array<QLineEdit *, 2> lblVolume {};
    std::array<plat::SpinButton *, 2> spnVolume {};
    std::array<QRadioButton *, 3> optRecDevice {}; // (1) Local Phone, (2) Mic
    QCheckBox *optCallScreening;
    QLineEdit *txtMaxMsgLength;
    plat::SpinButton *spnMaxMsgLen;
    QToolButton *cmdCancel;
    QToolButton *cmdSave;
};
