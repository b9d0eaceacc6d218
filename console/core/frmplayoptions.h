#pragma once
// Play Options: where the console plays a message, the engine's play
// volumes on each path, and the modem speaker (CONFIG.VOI items 8 to 12).
#include <QDialog>

#include <array>

class QLineEdit;
class QRadioButton;
class QToolButton;
namespace plat {
class SpinButton;
}

class frmPlayOptions : public QDialog
{
    Q_OBJECT
public:
    // Reads CONFIG.VOI again, so that changes made elsewhere show.
    explicit frmPlayOptions(QWidget *parent = nullptr);

private:
    void cmdSave_Click();

    // (0) phone line, (1) external speakers, (2) local phone.
    std::array<QLineEdit *, 3> lblVolume {};
    std::array<plat::SpinButton *, 3> spnVolume {};
    QLineEdit *lblModemSpkVolume;
    plat::SpinButton *spnModemSpkVolume;
    std::array<QRadioButton *, 3> optPlayDevice {}; // (1) Speakers, (2) Local Phone
    QToolButton *cmdCancel;
    QToolButton *cmdSave;
};
