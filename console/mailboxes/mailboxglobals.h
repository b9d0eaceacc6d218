#pragma once
// The shared state of the mailbox windows.
#include <QString>

// The mailbox the mailbox list hands to the messages, faxes and internet
// windows.
extern QString gSelectedMailbox;
// The line digit on which the mailbox messages window plays; "" until that
// window has been loaded in this run. The mailbox list releases it when it
// closes.
extern QString gLocalChannel;
// 1 after a forward has touched other mailboxes: the mailbox list then
// builds its whole list again.
extern int gMailboxesChanged;
// What the message and fax windows hand to the forwarding window.
extern QString gForwardMsgName;
extern QString gForwardMsgOrigName;
extern QString gForwardFaxName;
