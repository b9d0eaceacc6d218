#pragma once
// The faces of the script windows' picture buttons, drawn in code so that
// they scale cleanly and need no image plug-in.
#include <QIcon>
#include <QPixmap>

// The function chooser's button faces, by button index 0 to 17; missing
// gives the face of an add-on that is not installed (buttons 12 to 16).
QPixmap FunctionPicture(int button, bool missing = false);

enum class ButtonFace {
    Save,
    Cancel,
    Exit,
    Back,
    PlayRecord,
    Password,
    New,
    Delete,
    Extensions,
    Messages,
    Faxes,
    Edit,
    Route, // choose where a call goes
    Paging, // local paging
    CallForward, // forward calls to a number
    Forward, // pass messages and faxes on
};
QPixmap ButtonPicture(ButtonFace face);

// Pictures are drawn on a square of this many pixels.
inline constexpr int kPictureSize = 32;
