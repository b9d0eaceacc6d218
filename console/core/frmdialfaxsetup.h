#pragma once
// System Setup: the system greeting, the multilingual menu, the message
// file type, the dialling prefixes, the fax-on-demand limits and the rings
// before answering (CONFIG.VOI items 13 to 21 and 23, three ML.CFG keys).
#include "voiceconfig.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace plat {
class SpinButton;
}

class frmDialFaxSetup : public QDialog
{
    Q_OBJECT
public:
    // Reads CONFIG.VOI again; the window works on a copy of the settings,
    // which reaches gVoiceConfig only when a Save completes.
    explicit frmDialFaxSetup(QWidget *parent = nullptr);

    QLineEdit *txtSysGreeting;
    QLineEdit *txtMultiFilename;
    QLineEdit *txtMsgFileType;
    QLabel *lblMultiStatus;
    QPushButton *cmdToggleMulti;
    QToolButton *cmdGreeting;
    QToolButton *cmdMulti;
    QToolButton *cmdMultiExt;
    QLineEdit *txtLDPrefix;
    QLineEdit *txtLocalAC;
    QLineEdit *txtDialingPrefix;
    QLineEdit *txtDialingSuffix;
    // (0) most documents, (1) retries.
    std::array<QLineEdit *, 2> txtOptions {};
    std::array<plat::SpinButton *, 2> Spin1 {};
    QCheckBox *chkAllow900;
    QCheckBox *chkAllowDialOut;
    QLineEdit *txtRingsTillAns;
    plat::SpinButton *spnRingsTillAns;
    QToolButton *cmdAdvancedOpts;
    QToolButton *cmdCancel;
    QToolButton *cmdSave;

private:
    void cmdGreeting_Click();
    void cmdMulti_Click();
    void cmdMultiExt_Click();
    void cmdAdvancedOpts_Click();
    void cmdSave_Click();
    // The steps of Save; false where it stops.
    bool save();
    // Plays or records name.type of the program folder.
    void playOrRecord(QLineEdit *nameBox, bool noExtensions);

    VoiceConfig m_config;
};
