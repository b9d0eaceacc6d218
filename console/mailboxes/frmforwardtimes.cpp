/*
 * Shows and edits when the messages and faxes of the current mailbox are forwarded, in two frames
 * that one function builds. The choice in a frame is between forwarding upon receipt and using a
 * start and a stop time. load() fills the frames from the mailbox's schedule, and cmdExit_Click()
 * builds a fresh schedule from them and closes the window only when it could be written. The times
 * in effect are stored apart from the times as entered, so typed times survive a switch to upon
 * receive.
 */
#include "frmforwardtimes.h"

#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/setupwidgets.h"
#include "console/script/scriptwidgets.h"
#include "forwardschedule.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QRadioButton *option(QWidget *parent, const QString &name, const QString &caption)
{
    auto *o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

QLineEdit *timeBox(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFixedWidth(28);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// A pair of options that exclude each other within their frame only.
void pair(QWidget *parent, const std::array<QRadioButton *, 2> &options)
{
    // The mode pair and both AM/PM pairs of a frame share one parent, where Qt would let only one
    // of the six options be checked. A button group confines the exclusion to its own two.
    auto *g = new QButtonGroup(parent);
    g->addButton(options[0]);
    g->addButton(options[1]);
}

// Builds one frame; prefix names the controls ("" or "Fax"), receive is the
// upon-receive caption.
frmForwardTimes::Times makeFrame(QWidget *parent, const QString &title, const QString &prefix,
                                 const QString &receive)
{
    // Holds plain pointers to widgets that Qt's parent and child ownership keeps alive, so
    // returning it by value leaves the widgets where they are.
    frmForwardTimes::Times t;
    t.frame = new QGroupBox(title, parent);
    t.frame->setObjectName(prefix.isEmpty() ? QStringLiteral("Frame3D1")
                                            : QStringLiteral("Frame3D2"));
    auto *g = new QGridLayout(t.frame);
    const QString kind = prefix.isEmpty() ? QStringLiteral("Message") : QStringLiteral("Fax");
    // An empty prefix gives the name optStart0 and "Fax" gives optFaxStart0. Index 0 is upon
    // receive and index 1 the use of times, an order that loading and saving rely on.
    t.mode[0] = option(t.frame, QStringLiteral("opt%1Start0").arg(prefix), receive);
    t.mode[1]
        = option(t.frame, QStringLiteral("opt%1Start1").arg(prefix), QStringLiteral("Use Times"));
    pair(t.frame, t.mode);
    g->addWidget(t.mode[0], 0, 0, 1, 4);
    g->addWidget(t.mode[1], 0, 4, 1, 3);

    // Builds the start or the stop line in grid row r and hands its widgets back through boxes and
    // ampm, where index 0 is the hour or AM and index 1 the minute or PM. The names are put
    // together from the parts: txtFaxStop1 is the minute of the fax stop time and optFaxStopAMPM0
    // its AM option.
    const auto row = [&](int r, const QString &what, std::array<QLineEdit *, 2> &boxes,
                         std::array<QRadioButton *, 2> &ampm, const QString &boxName,
                         const QString &ampmName) {
        g->addWidget(new QLabel(QStringLiteral("%1 Time:").arg(what), t.frame), r, 0);
        boxes[0] = timeBox(t.frame, QStringLiteral("txt") + prefix + boxName + QLatin1Char('0'),
                           QStringLiteral("%1 %2 Hour").arg(kind, what));
        boxes[1] = timeBox(t.frame, QStringLiteral("txt") + prefix + boxName + QLatin1Char('1'),
                           QStringLiteral("%1 %2 Minute").arg(kind, what));
        ampm[0] = option(t.frame, QStringLiteral("opt") + prefix + ampmName + QLatin1Char('0'),
                         QStringLiteral("AM"));
        ampm[1] = option(t.frame, QStringLiteral("opt") + prefix + ampmName + QLatin1Char('1'),
                         QStringLiteral("PM"));
        ampm[0]->setAccessibleName(QStringLiteral("%1 %2 AM").arg(kind, what));
        ampm[1]->setAccessibleName(QStringLiteral("%1 %2 PM").arg(kind, what));
        pair(t.frame, ampm);
        // This preset remains when the mailbox has no schedule, since load() then sets the boxes
        // but not AM or PM.
        ampm[1]->setChecked(true);
        g->addWidget(boxes[0], r, 1);
        g->addWidget(new QLabel(QStringLiteral(":"), t.frame), r, 2);
        g->addWidget(boxes[1], r, 3);
        g->addWidget(ampm[0], r, 4);
        g->addWidget(ampm[1], r, 5);
        for (QLineEdit *b : boxes)
            plat::setCharFilter(b, plat::kDigits, 2);
    };
    // The start options are named with a bare "AMPM" and the stop options with "StopAMPM", so the
    // name is passed in rather than derived from the box name.
    row(1, QStringLiteral("Start"), t.start, t.startAmPm, QStringLiteral("Start"),
        QStringLiteral("AMPM"));
    row(2, QStringLiteral("Stop"), t.stop, t.stopAmPm, QStringLiteral("Stop"),
        QStringLiteral("StopAMPM"));
    return t;
}

// The time boxes and AM/PM options of a frame are in use only with "Use
// Times"; the boxes keep their texts either way.
void useTimes(const frmForwardTimes::Times &t, bool on)
{
    // The casts give the list a single element type, as it mixes boxes and options. The two mode
    // options are left out: disabling them would bar the way back to the other mode.
    for (QWidget *w :
         {static_cast<QWidget *>(t.start[0]), static_cast<QWidget *>(t.start[1]),
          static_cast<QWidget *>(t.startAmPm[0]), static_cast<QWidget *>(t.startAmPm[1]),
          static_cast<QWidget *>(t.stop[0]), static_cast<QWidget *>(t.stop[1]),
          static_cast<QWidget *>(t.stopAmPm[0]), static_cast<QWidget *>(t.stopAmPm[1])})
        w->setEnabled(on);
}

// Splits the text of SecondsToTimeText(): two characters of hour, the AM/PM mark at the end and
// the minutes between. 48600 seconds come as "01301" and show as 01, 30 and PM.
void showTime(const std::array<QLineEdit *, 2> &boxes, const std::array<QRadioButton *, 2> &ampm,
              qint64 seconds)
{
    const QString text = SecondsToTimeText(seconds);
    plat::setProgramText(boxes[0], text.left(2));
    plat::setProgramText(boxes[1], text.mid(2, text.size() - 3));
    ampm[text.endsWith(QLatin1Char('1')) ? 1 : 0]->setChecked(true);
}

// The inverse of showTime(); whatever is not marked AM counts as PM. The hour 12 with minute 30
// gives 1800 for AM and 45000 for PM.
qint64 enteredTime(const std::array<QLineEdit *, 2> &boxes,
                   const std::array<QRadioButton *, 2> &ampm)
{
    return TimeTextToSeconds(boxes[0]->text(), boxes[1]->text(), ampm[0]->isChecked());
}

// Shows one kind of the schedule: the times in effect when it has some,
// else the upon-receive option with the times as entered.
void showKind(const frmForwardTimes::Times &t, qint64 start, qint64 stop, qint64 enteredStart,
              qint64 enteredStop)
{
    // Only two zeros together mean upon receive. A single zero is a real time: start 0 with stop
    // 21600 runs from midnight to 6:00 AM.
    const bool upon = start == 0 && stop == 0;
    t.mode[upon ? 0 : 1]->setChecked(true);
    showTime(t.start, t.startAmPm, upon ? enteredStart : start);
    showTime(t.stop, t.stopAmPm, upon ? enteredStop : stop);
    useTimes(t, !upon);
}

} // namespace

frmForwardTimes::frmForwardTimes(QWidget *parent) : QDialog(parent)
{
    auto *top = new QHBoxLayout(this);
    auto *frames = new QVBoxLayout;
    top->addLayout(frames);
    messages = makeFrame(this, QStringLiteral("Message Forwarding Times"), QString(),
                         QStringLiteral("Upon Message Receive"));
    faxes = makeFrame(this, QStringLiteral("Fax Forwarding Times"), QStringLiteral("Fax"),
                      QStringLiteral("Upon Fax Receive"));
    frames->addWidget(messages.frame);
    frames->addWidget(faxes.frame);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *buttons = new QVBoxLayout(panel);
    cmdCancel = faceButton(panel, "cmdCancel", QStringLiteral("Cancel"), ButtonFace::Cancel);
    cmdExit = faceButton(panel, "cmdExit", QStringLiteral("Save and Exit"), ButtonFace::Exit);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    top->addWidget(panel);

    // The message boxes never stay empty: an emptied box shows "01", ready
    // to be typed over. The fax boxes may be emptied and then count as 0.
    for (QLineEdit *b :
         {messages.start[0], messages.start[1], messages.stop[0], messages.stop[1]}) {
        // Should the "01" set here report a change in turn, the text is no longer empty and the
        // handler does nothing, so it cannot go round in circles. Selecting it lets the next digit
        // replace it.
        connect(b, &QLineEdit::textChanged, this, [b](const QString &text) {
            if (text.isEmpty()) {
                plat::setProgramText(b, QStringLiteral("01"));
                b->selectAll();
            }
        });
    }
    // The handlers copy the pointer t, which leads to a member of this window and not to the loop
    // variable, so it stays valid as long as the window does.
    for (const Times *t : {&messages, &faxes}) {
        // The clicked signal comes from the user and not from setChecked(), so code that sets a
        // mode has to call useTimes() itself, as load() and showKind() do.
        connect(t->mode[0], &QRadioButton::clicked, this, [t] { useTimes(*t, false); });
        connect(t->mode[1], &QRadioButton::clicked, this, [t] { useTimes(*t, true); });
    }
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdExit, &QToolButton::clicked, this, &frmForwardTimes::cmdExit_Click);

    setUpSetupDialog(this, QStringLiteral("frmForwardTimes"),
                     QStringLiteral("Forwarding Schedule"));
    load();
}

void frmForwardTimes::load()
{
    ForwardSchedule s;
    if (!s.read(gCurrentMailbox)) {
        // No schedule yet: both upon receive, every box "00", PM as designed.
        for (const Times *t : {&messages, &faxes}) {
            t->mode[0]->setChecked(true);
            for (QLineEdit *b : {t->start[0], t->start[1], t->stop[0], t->stop[1]})
                plat::setProgramText(b, QStringLiteral("00"));
            useTimes(*t, false);
        }
        return;
    }
    using L = ForwardSchedule;
    const auto &v = s.seconds;
    showKind(messages, v[L::MsgStart], v[L::MsgStop], v[L::MsgStartEntered], v[L::MsgStopEntered]);
    showKind(faxes, v[L::FaxStart], v[L::FaxStop], v[L::FaxStartEntered], v[L::FaxStopEntered]);
}

void frmForwardTimes::cmdExit_Click()
{
    using L = ForwardSchedule;
    // All eight values start as 0, so a kind set to upon receive needs no code of its own: its
    // start and stop in effect just stay 0.
    ForwardSchedule s;
    auto &v = s.seconds;
    // The entered times are taken in either mode, from disabled boxes too, so that the next
    // opening can show them again.
    v[L::MsgStartEntered] = enteredTime(messages.start, messages.startAmPm);
    v[L::MsgStopEntered] = enteredTime(messages.stop, messages.stopAmPm);
    v[L::FaxStartEntered] = enteredTime(faxes.start, faxes.startAmPm);
    v[L::FaxStopEntered] = enteredTime(faxes.stop, faxes.stopAmPm);
    // With Use Times and 6:00 PM to 11:00 PM entered, 64800 and 82800 end up both as the times
    // entered and as the times in effect.
    if (messages.mode[1]->isChecked()) {
        v[L::MsgStart] = v[L::MsgStartEntered];
        v[L::MsgStop] = v[L::MsgStopEntered];
    }
    if (faxes.mode[1]->isChecked()) {
        v[L::FaxStart] = v[L::FaxStartEntered];
        v[L::FaxStop] = v[L::FaxStopEntered];
    }
    // After a failure the window stays open with the entries in place, so they can be saved again
    // or given up with Cancel.
    if (!s.write(gCurrentMailbox)) {
        plat::messageBox(this,
                         QStringLiteral("%1 could not be written, so the forwarding schedule was "
                                        "not saved.")
                             .arg(kForwardScheduleFile),
                         QStringLiteral("Save Forwarding Schedule"), plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}

void RegisterForwardTimesWindow()
{
    // Each opening makes a new window, whose constructor reads the schedule again, so nothing
    // carries over from a cancelled edit.
    RegisterWindowOpener(QStringLiteral("frmForwardTimes"), [](QWidget *parent) {
        frmForwardTimes w(parent);
        plat::execModal(&w);
    });
}
