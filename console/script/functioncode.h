#pragma once
// The numbers that a key map stores for a key's function, the node editor's
// labels for them, the function chooser's buttons and the name lists of the
// script name index that each function's target goes into.
#include <QString>

#include <optional>
#include <span>

namespace FunctionCode {
enum : int {
    NotUsed = 1,
    HangUp = 2,
    PlayMessage = 3,
    VoiceMailbox = 4,
    SendFax = 5,
    PasswordPlay = 6,
    ReplayMessage = 7,
    MailboxGroup = 8,
    ReceiveFaxInMbx = 9,
    FaxOnDemand = 11,
    MessageGroup = 12,
    ReplaceFax = 13,
    ReplaceMessage = 14,
    RealEstate = 19,
    DatingModule = 20,
    Referral = 21,
    YellowPages = 22,
    BarHotel = 23,
    // Results of the function chooser only, never stored.
    ChooserCancelled = 24,
    ChooserReceiveFaxInMbx = 25,
};
} // namespace FunctionCode

// Which of the sixteen lists of the name index a function's target enters.
enum class ScriptList {
    None,
    HangUpMessages,
    PlayMessages,
    Mailboxes,
    SendFaxes,
    PasswordPlays,
    MailboxGroups,
    FaxMailboxes,
    FaxOnDemandGroups,
    MessageGroups,
    ReplaceFaxes,
    ReplaceMessages,
    RealEstateGroups,
    DatingGroups,
    ReferralGroups,
    YellowPagesGroups,
    BarHotelGroups,
};

struct FunctionInfo
{
    int code;
    const char *label; // the node editor's label, upper case
    int chooserButton; // index of frmFunctions.cmdFunction
    ScriptList list;
};

// The eighteen stored functions in code order.
std::span<const FunctionInfo> FunctionTable();

inline const QString kNotUsedLabel = QStringLiteral("NOT USED");
// What a NOT USED key stores as its target, and what readers pass over.
inline const QString kNoTarget = QStringLiteral("--------");

// The label of a stored code, or an empty text for a code that no window
// writes (10, 15 to 18, anything else).
QString FunctionLabel(int code);
// The label of a function chooser result: 25 gives "RECEIVE FAX IN MBX";
// 24 and unknown values give an empty text.
QString ChooserResultLabel(int chooserResult);
// The code stored for a label; nothing for a text that is no label.
std::optional<int> FunctionCodeOfLabel(const QString &label);
// The list a code's targets enter (ScriptList::None for 1, 7 and unknown).
ScriptList FunctionList(int code);
