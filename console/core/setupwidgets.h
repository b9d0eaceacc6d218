#pragma once
// Pieces shared by the console's dialogs: the setup dialogs' frame,
// panels, picture buttons and the COM/IRQ lists.
#include <QFrame>
#include <QString>
#include <QStyle>

class QBoxLayout;
class QColor;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Names and captions the dialog and gives it the console's look: fixed
// size, no minimise or maximise button, bold font, button-face colour.
void setUpSetupDialog(QDialog *dialog, const QString &name, const QString &caption);
// A picture button without a caption; role is its accessible name and tip.
QToolButton *makePictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                               const QString &role);

// The colour of the control's text.
void setTextColour(QWidget *w, const QColor &colour);
// A named panel with a raised or sunken edge.
QFrame *makeFramePanel(QWidget *parent, const QString &name,
                       QFrame::Shadow shadow = QFrame::Raised);

// The play windows' status panel "pnlStatus": two centred status lines
// "lblStatus1" and "lblStatus2" and the hidden button "cmdButton". It fills
// its background, as it lies over other controls; the caller places them.
struct StatusPanel
{
    QFrame *panel = nullptr;
    QLabel *line1 = nullptr;
    QLabel *line2 = nullptr;
    QPushButton *button = nullptr;
};
StatusPanel makeStatusPanel(QWidget *parent);

// The raised panel "Panel3D1" holding a dialog's picture buttons: the COM
// addresses button "Command3D1" (when asked for), Cancel and Save, in that
// order, laid out vertically or in a row.
struct ButtonPanel
{
    QFrame *panel = nullptr;
    QBoxLayout *layout = nullptr;
    QToolButton *comAddresses = nullptr;
    QToolButton *cancel = nullptr;
    QToolButton *save = nullptr;
};
ButtonPanel makeButtonPanel(QWidget *parent, bool vertical, bool withComAddresses = false);

// Drop-down lists of the COM ports "1" to "8" and the IRQs "2" to "15".
QComboBox *makeComList(QWidget *parent, const QString &name);
QComboBox *makeIrqList(QWidget *parent, const QString &name);
// The number chosen in such a list, 0 when nothing is chosen.
int chosenNumber(const QComboBox *list);
// Chooses the item showing value, or nothing when the list has none.
void chooseNumber(QComboBox *list, int value);
