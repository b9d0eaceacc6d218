#pragma once
// What the Play/Record window's reply handler changes on the mailbox
// messages window while that window drives the engine (gMailboxPlayerMode
// = 1). The mailbox window implements this view and installs itself; the
// core never includes the mailbox windows.
#include <QString>

// The texts of the mailbox window's two status lines.
extern QString gMailboxStatus1;
extern QString gMailboxStatus2;
// What the mailbox window's status button does when pressed: 1 start
// playing, 2 start recording, 3 stop, 4 reset the line and close the panel,
// 5 close the panel.
extern int gMailboxButtonAction;

class MailboxPlayerView
{
public:
    virtual ~MailboxPlayerView() = default;

    // tmrTimer: stopped on 5A, started on 87 (the mailbox window gives it no
    // action of its own).
    virtual void setTimerEnabled(bool enabled) = 0;
    // cmdButton.
    virtual void setButtonCaption(const QString &caption) = 0;
    virtual void setButtonVisible(bool visible) = 0;
    // lblStatus1 and lblStatus2.
    virtual void showStatus(const QString &line1, const QString &line2) = 0;
    // pnlStatus.
    virtual void setStatusPanelVisible(bool visible) = 0;
    // cmdPlay, cmdNext and cmdPrevious enabled with their idle pictures
    // imgPlay, imgNext and imgPrevious.
    virtual void showIdleButtons() = 0;

    // What the player started its voice-mode set-up for: 1 a play, 2 a
    // record. A link repair clears gVoiceModeState, so the answer 5A cannot
    // be read from it.
    virtual int initialisedFor() const = 0;
    // The last command the player sent; the handler sends it again on 5B
    // after a reset and on 99 after a voice-mode set-up.
    virtual QString lastCommand() const = 0;
};

// The view the handler serves while gMailboxPlayerMode = 1 (nullptr: the
// mailbox globals are still kept, nothing is shown).
void SetMailboxPlayerView(MailboxPlayerView *view);
MailboxPlayerView *CurrentMailboxPlayerView();
