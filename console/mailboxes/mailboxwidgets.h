#pragma once
// Pieces shared by the mailbox options windows: the bold dialog frame,
// captions, bordered labels, the blue status words and the message-file
// paths they hand to the Play/Record window.
#include <QFont>
#include <QRect>
#include <QString>

#include <initializer_list>

class QDialog;
class QLabel;
class QToolButton;
class QWidget;

// The script dialogs' frame (close box only, fixed size, button face) with
// the bold font of these windows.
void setUpMailboxDialog(QDialog *dialog, const QString &name, const QString &title, QSize size);
// The fixed-pitch face of the mailbox windows' lists, whose lines are laid
// out in columns.
QFont MailboxListFont();
QLabel *captionLabel(QWidget *parent, const QString &text, QRect where);
// The width text needs in window's font, alone or beside a check or option
// mark. The windows keep their design sizes and grow only where the
// desktop's font needs more, so no caption is cut off.
int CaptionWidth(const QWidget *window, const QString &text);
int OptionWidth(const QWidget *window, const QString &text);
// A bordered label that shows a value; accessible says what it is.
QLabel *valueLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where);
// A status word in blue.
QLabel *statusLabel(QWidget *parent, const QString &name, const QString &accessible, QRect where);
// The buttons one below the other in the middle of panel, the first at top
// and each step lower than the one before.
void stackButtons(QWidget *panel, std::initializer_list<QToolButton *> buttons, int top, int step);

// Points gMessageFolder at the mailbox folder and gMessageFileName at
// base.<message file type> and shows the Play/Record window, the opener
// under the hourglass meanwhile. The base is checked by the name rule
// first: a refused name shows its box and nothing is played.
void PlayRecordInMailbox(QWidget *opener, const QString &mailbox, const QString &base);

// How recording a forward's spoken annotation ended.
enum class Annotation {
    Recorded, // _ANNTMP.MSG lies in the mailbox folder
    NotRecorded,
    Failed, // an earlier annotation could not be deleted (after a box)
};
// Records the annotation of a forward as _ANNTMP.MSG in folder through the
// Play/Record window (its extensions button disabled). An annotation left
// by an earlier forward is deleted first; when it cannot be, a box titled
// title says so and nothing is recorded.
Annotation RecordForwardAnnotation(QWidget *window, const QString &folder, const QString &title);
// Nothing of a forward is left for a later one to carry: the three
// forwarding names are emptied and gNoExtensionsButton is 0 again.
void EndForward();

class QPushButton;

// The top panel of the forwarding windows: the toggle button over "caption"
// and its blue ON/OFF word. The button turns the word over; nothing else
// changes until Save.
struct TogglePanel
{
    QPushButton *button = nullptr;
    QLabel *state = nullptr;
};
TogglePanel makeTogglePanel(QWidget *window, const QString &buttonName, const QString &buttonText,
                            const QString &caption, const QString &stateName, int width);
// The least window width whose toggle panel shows caption whole.
int TogglePanelWidth(const QWidget *window, const QString &caption);
// The bottom panel "Panel3D2" with cmdCancel on the left and cmdSave on the
// right; Cancel rejects the window.
QToolButton *makeCancelSavePanel(QDialog *window, QRect where, QToolButton **cancel);

// Saves gMailboxProfile into the mailbox's PROFILE.DAT. If it cannot be
// written, gMailboxProfile goes back to before and the box notSaved, title
// says so; false then.
bool SaveForwardingProfile(QWidget *window, const class MailboxProfile &before,
                           const QString &notSaved, const QString &title);
