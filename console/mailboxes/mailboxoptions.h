#pragma once
// What the options windows of a voice mailbox and of a message-group entry
// read and write besides their boxes: the action after the message, whose
// function word is the folder's key in MBXVCTRS.CFG and whose target is
// profile item 29 (item 28 "0" for HANG UP, "2" for any other function), and
// the status words of paging and forwarding that the profile gives.
#include "console/core/mailboxstore.h"

#include <QString>

// The action after the message as the two labels show it: the function word
// ("HANG UP" when the folder has no key) and the target ("NO MESSAGE" for
// none).
struct MailboxAction
{
    QString function;
    QString vector;
    bool operator==(const MailboxAction &) const = default;
};

// MBXVCTRS.CFG's word for the folder name; "HANG UP" when the key is absent.
QString ReadMailboxVector(const QString &name);
// The action of the folder: its key and item 29 of profile.
MailboxAction LoadMailboxAction(const QString &name, const MailboxProfile &profile);
// Items 28 and 29 of profile for the action.
void StoreMailboxAction(MailboxProfile &profile, const MailboxAction &action);

// Writes the folder's key (the function word, never empty) and then
// gMailboxProfile into its profile file. When the profile cannot be written
// the key is put back as it was, so the two files never disagree; false
// then, and when the key could not be written.
bool SaveMailboxOptions(const QString &name, const QString &function, ProfileFile which);

// The status words of the voice mailbox options window.
QString LocalPagingWord(const MailboxProfile &profile); // "ON" / "OFF"
QString CallForwardingWord(const MailboxProfile &profile); // "ON" / "OFF"
QString MessageForwardingWord(const MailboxProfile &profile); // "OFF" / "VOICE" / "PAGER"
QString FaxForwardingWord(const MailboxProfile &profile); // "OFF" / "FAX" / "PAGER"
