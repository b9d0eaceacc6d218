#pragma once
// Answers every message box and modal window that the code under test opens,
// and records what was shown, so that no test waits on a modal loop.
#include "platform/messagebox.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <functional>

struct ShownBox
{
    QString title;
    QString text;
    plat::MsgIcon icon;
    plat::MsgButtons buttons;
    plat::MsgResult defaultButton;
};

class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();

    // Answers for the next boxes, in order; without one a box gets its
    // default button.
    void answer(plat::MsgResult r) { m_answers.enqueue(r); }
    // Runs for a box before it is answered (to act while the box is up).
    std::function<void(const ShownBox &)> onBox;

    QList<ShownBox> boxes;
    int count() const { return int(boxes.size()); }
    ShownBox last() const { return boxes.isEmpty() ? ShownBox {} : boxes.last(); }
    void clear() { boxes.clear(); }

private:
    QQueue<plat::MsgResult> m_answers;
    plat::MessageBoxHandler m_previous;
};

// Drives modal windows: each window opened modally is given to the next
// queued step (shown, not in a modal loop); the step works its controls and
// normally ends with a button that closes the window. The result is what
// exec() would have returned. A window with no step left is rejected.
class ModalDriver
{
public:
    using Step = std::function<void(QDialog &)>;
    ModalDriver();
    ~ModalDriver();
    void then(Step s) { m_steps.enqueue(std::move(s)); }
    QStringList opened; // objectNames of the windows opened, in order
    int pending() const { return int(m_steps.size()); }

private:
    QQueue<Step> m_steps;
    plat::ModalHandler m_previous;
};
