#pragma once
// Pieces shared by the script windows: the dialog frame and the picture
// buttons, in the twips their design gives.
#include "scriptpictures.h"

#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// Twips of a window's design, 15 to a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

// Names the dialog and gives it the script windows' look: a title bar with
// only the close button, a fixed size, the button-face colour.
void setUpScriptDialog(QDialog *dialog, const QString &name, QSize size);
// A picture button of the given face, 615 twips square; role is its
// accessible name and tip.
QToolButton *faceButton(QWidget *parent, const char *name, const QString &role, ButtonFace face);
// A raised panel named name at where, the frame of a row of picture buttons.
QFrame *raisedPanel(QWidget *parent, const char *name, QRect where);
// Shows a hint in a one-line panel; a hint wider than the panel (the
// choosers' panels are as narrow as their button columns) is set smaller
// rather than cut off at both ends.
void showFittedHint(QLabel *panel, const QString &hint);

// The window's pointer is the hourglass while an action of it runs or a
// window it opened is up, and the arrow again afterwards on every path.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget *window);
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget *m_window;
};
