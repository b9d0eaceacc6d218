#pragma once
// The vector picker ("Vector To"): the owner chooses where a call goes, a
// function word and a target, for a telephone line, a caller number, or
// the caller who has left a message in a mailbox or a message-group entry.
//
// The hand-over: the caller copies its current word and target into
// gChosenFunction and gChosenVector, opens the picker (ChooseVector, or
// ChooseVectorForLabels for a pair of labels) and copies them back. Save
// replaces both (the target is empty for NO VECTOR); Cancel, Escape and the
// close box leave them as the caller set them. The picker never reads them.
#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QToolButton;
struct VectorFunction;

// A VectorFunction word.
extern QString gChosenFunction;
// The target: a name of at most 8 characters, "NO MESSAGE", or empty.
extern QString gChosenVector;

enum class VectorMode {
    // Lines and caller numbers: button 14 is NO VECTOR, the picker opens
    // with "NO VECTOR" chosen and an empty list.
    Vector,
    // The action after a voice mailbox or a message-group entry: button 14
    // is HANG UP, the picker opens with "HANG UP" chosen and "NO MESSAGE"
    // (then the script's hang-up messages) listed and selected. NO VECTOR
    // cannot be chosen.
    HangUp,
};

class frmVectorChoices : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kButtons = 16;
    explicit frmVectorChoices(QWidget *parent = nullptr);

    // Puts the picker into hang-up mode; call before it is shown.
    void setHangUpMode();
    bool isHangUpMode() const { return mHangUpMode; }

    QToolButton *cmdFunction(int i) const { return m_cmdFunction.at(size_t(i)); }
    QFrame *Panel3D1 = nullptr; // the function buttons
    QFrame *Panel3D4 = nullptr; // the empty squares of the bottom row
    QFrame *Panel3D5 = nullptr;
    QLabel *pnlWhichFunction = nullptr;
    QFrame *Panel3D3 = nullptr;
    QLabel *lblChosenFunction = nullptr;
    QListWidget *lstFilename = nullptr;
    QFrame *Panel3D2 = nullptr;
    QToolButton *Command3D1 = nullptr; // Cancel
    QToolButton *cmdSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void functionClicked(int button);
    void fillTargets(const VectorFunction &f);
    void save();

    std::array<QToolButton *, kButtons> m_cmdFunction {};
    QLabel *imgHangUp = nullptr;
    bool mHangUpMode = false;
};

// Shows the picker modally in the mode. True after Save, when
// gChosenFunction and gChosenVector hold the choice.
bool ChooseVector(QWidget *parent, VectorMode mode = VectorMode::Vector);

// The round trip of the windows that show a vector in two labels: the
// labels' texts go into the globals, the picker is shown with the opener's
// pointer as the hourglass, and the labels take the globals back (so they
// are unchanged after Cancel). True after Save.
bool ChooseVectorForLabels(QLabel *function, QLabel *vector, QWidget *opener,
                           VectorMode mode = VectorMode::Vector);

// Registers "frmVectorChoices" (vector mode) and "frmVectorChoicesHangUp"
// (hang-up mode) with the window registry.
void RegisterVectorChoices();
