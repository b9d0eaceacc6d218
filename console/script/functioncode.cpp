/*
 * Keeps one constant table that ties each stored function code to its label, chooser button and
 * name list, and answers lookups by scanning it. Codes have gaps, so they must never be used as
 * indexes. Searches by code go through find, whose null result the callers turn into an empty text
 * or ScriptList::None.
 */
#include "functioncode.h"

#include <array>

namespace {
using FC = ScriptList;
// Code, label, chooser button, list. The buttons do not follow the codes: PLAY MESSAGE is code 3
// and button 3, but VOICE MAILBOX is code 4 and button 2.
constexpr std::array<FunctionInfo, 18> kTable {{
    {FunctionCode::NotUsed, "NOT USED", 0, FC::None},
    {FunctionCode::HangUp, "HANG UP", 1, FC::HangUpMessages},
    {FunctionCode::PlayMessage, "PLAY MESSAGE", 3, FC::PlayMessages},
    {FunctionCode::VoiceMailbox, "VOICE MAILBOX", 2, FC::Mailboxes},
    {FunctionCode::SendFax, "SEND FAX", 5, FC::SendFaxes},
    {FunctionCode::PasswordPlay, "PASSWORD-PLAY", 8, FC::PasswordPlays},
    {FunctionCode::ReplayMessage, "REPLAY MESSAGE", 9, FC::None},
    {FunctionCode::MailboxGroup, "MAILBOX GROUP", 11, FC::MailboxGroups},
    {FunctionCode::ReceiveFaxInMbx, "RECEIVE FAX IN MBX", 17, FC::FaxMailboxes},
    {FunctionCode::FaxOnDemand, "FAX ON DEMAND", 7, FC::FaxOnDemandGroups},
    {FunctionCode::MessageGroup, "MESSAGE GROUP", 10, FC::MessageGroups},
    {FunctionCode::ReplaceFax, "REPLACE FAX", 6, FC::ReplaceFaxes},
    {FunctionCode::ReplaceMessage, "REPLACE MESSAGE", 4, FC::ReplaceMessages},
    {FunctionCode::RealEstate, "REAL ESTATE", 12, FC::RealEstateGroups},
    {FunctionCode::DatingModule, "DATING MODULE", 14, FC::DatingGroups},
    {FunctionCode::Referral, "REFERRAL", 16, FC::ReferralGroups},
    {FunctionCode::YellowPages, "YELLOW PAGES", 15, FC::YellowPagesGroups},
    {FunctionCode::BarHotel, "BAR/HOTEL", 13, FC::BarHotelGroups},
}};

const FunctionInfo *find(int code)
{
    for (const FunctionInfo &f : kTable) {
        if (f.code == code)
            return &f;
    }
    return nullptr;
}
} // namespace

// The span points into static storage, so it stays valid for the whole run.
std::span<const FunctionInfo> FunctionTable()
{
    return kTable;
}

QString FunctionLabel(int code)
{
    const FunctionInfo *f = find(code);
    return f ? QString::fromLatin1(f->label) : QString();
}

// Only 25 needs translating, to code 9; the other results are looked up as they are, and 24 finds
// no entry.
QString ChooserResultLabel(int chooserResult)
{
    if (chooserResult == FunctionCode::ChooserReceiveFaxInMbx)
        return FunctionLabel(FunctionCode::ReceiveFaxInMbx);
    return FunctionLabel(chooserResult);
}

// The match is exact, case and blanks included: "Hang Up" gives nothing.
std::optional<int> FunctionCodeOfLabel(const QString &label)
{
    for (const FunctionInfo &f : kTable) {
        if (label == QLatin1String(f.label))
            return f.code;
    }
    return std::nullopt;
}

ScriptList FunctionList(int code)
{
    const FunctionInfo *f = find(code);
    return f ? f->list : ScriptList::None;
}
