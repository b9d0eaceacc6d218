/*
 * Defines the state the mailbox windows share; its strings start empty.
 */
#include "mailboxglobals.h"

QString gSelectedMailbox;
QString gLocalChannel;
int gMailboxesChanged = 0;
QString gForwardMsgName;
QString gForwardMsgOrigName;
QString gForwardFaxName;
