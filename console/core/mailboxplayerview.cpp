/*
 * Holds the mailbox status values and a pointer to the current view, which is never deleted here.
 */
#include "mailboxplayerview.h"

QString gMailboxStatus1;
QString gMailboxStatus2;
int gMailboxButtonAction = 0;

namespace {
MailboxPlayerView *sView = nullptr;
}

void SetMailboxPlayerView(MailboxPlayerView *view)
{
    sView = view;
}

MailboxPlayerView *CurrentMailboxPlayerView()
{
    return sView;
}
