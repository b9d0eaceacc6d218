#pragma once
// The boxes of the play and record options windows, each with its key
// filter (as a validator, so paste obeys it too) and its spin button.
#include <QString>

#include <array>
#include <functional>

class QDialog;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;
namespace plat {
class SpinButton;
}

// A volume box: digits 1 to 9, at most 2, and 11 at most once left.
QLineEdit *makeVolumeBox(QWidget *parent, const QString &name);
// The maximum message length box: digits, at most 3.
QLineEdit *makeMaxLengthBox(QWidget *parent, const QString &name);
// The modem speaker box: H, M or L; any other key brings up the box that
// lists them.
QLineEdit *makeModemSpeakerBox(QWidget *parent, const QString &name);

// Puts text into the box as code does, past its key filter: a spin can
// give a box a value that could not be typed (10 in a volume box).
void setBoxText(QLineEdit *box, const QString &text);

// A spin button that rewrites box by rule on each press; with beepAtBound
// a press that leaves the box as it was beeps.
plat::SpinButton *makeSpin(QWidget *parent, const QString &name, QLineEdit *box,
                           QString (*rule)(const QString &, bool), bool beepAtBound = false);

// One row of the grid: the caption (a label for box), the box and its spin.
void addBoxRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *box, QWidget *spin);

// The frame of the two devices to choose from, options[1] and options[2]
// (named prefix1 and prefix2), one under the other.
QGroupBox *makeDeviceFrame(QWidget *parent, const QString &title, const QString &name,
                           const QString &prefix, const QString &first, const QString &second,
                           std::array<QRadioButton *, 3> &options);

// Under the hourglass, fill puts the window's settings into gVoiceConfig
// and CONFIG.VOI is written. Written, the dialog closes; if not, the
// settings go back as they were and the box notSaved, title says so.
void SaveVoiceOptions(QDialog *dialog, const std::function<void()> &fill, const QString &notSaved,
                      const QString &title);
