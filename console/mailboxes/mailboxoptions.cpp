/*
 * Translates between the stored form of a mailbox's options and the words its windows show. The
 * action after a message is kept in two places, a key in kMbxVectorsCfg and two profile items, so
 * loading joins both and saving writes both. StoreMailboxAction has to run on gMailboxProfile
 * before SaveMailboxOptions, which writes the profile as it stands.
 */
#include "mailboxoptions.h"

#include "console/core/configfiles.h"
#include "console/script/vectorfunction.h"

QString ReadMailboxVector(const QString &name)
{
    const QString word = ReadConfigValue(name, kMbxVectorsCfg);
    return word.isEmpty() ? kHangUpVector : word;
}

MailboxAction LoadMailboxAction(const QString &name, const MailboxProfile &profile)
{
    const QString target = profile.item(29);
    // The function comes from the key alone; item 28 is not read back.
    return {ReadMailboxVector(name), target.isEmpty() ? kNoMessage : target};
}

void StoreMailboxAction(MailboxProfile &profile, const MailboxAction &action)
{
    profile.item(29) = action.vector == kNoMessage ? QString() : action.vector;
    profile.item(28) = action.function == kHangUpVector ? QStringLiteral("0") : QStringLiteral("2");
}

bool SaveMailboxOptions(const QString &name, const QString &function, ProfileFile which)
{
    // The raw value: an absent key is put back as absent.
    const QString before = ReadConfigValue(name, kMbxVectorsCfg);
    if (!WriteConfigValue(name, function, kMbxVectorsCfg))
        return false;
    if (WriteMailboxProfile(name, which))
        return true;
    WriteConfigValue(name, before, kMbxVectorsCfg);
    return false;
}

QString LocalPagingWord(const MailboxProfile &profile)
{
    return profile.item(21) == QLatin1String("2") ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString CallForwardingWord(const MailboxProfile &profile)
{
    return profile.item(24) == QLatin1String("2") ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString MessageForwardingWord(const MailboxProfile &profile)
{
    // Only "1" means off here, so an empty item 7 goes on to item 10, and an empty item 10 gives
    // PAGER. The paging and call forwarding words work the other way round and need "2" to be ON.
    if (profile.item(7) == QLatin1String("1"))
        return QStringLiteral("OFF");
    return profile.item(10) == QLatin1String("1") ? QStringLiteral("VOICE")
                                                  : QStringLiteral("PAGER");
}

QString FaxForwardingWord(const MailboxProfile &profile)
{
    if (profile.item(14) == QLatin1String("1"))
        return QStringLiteral("OFF");
    return profile.item(17) == QLatin1String("1") ? QStringLiteral("FAX") : QStringLiteral("PAGER");
}
