/*
 * Holds one table that links each picker button with its stored word, its place and the source of
 * its targets, and answers lookups in it by button or by word. VectorTargetNames follows a row to
 * the mailbox files or to a list of the script index; the last two functions convert a target
 * between its stored and shown form.
 */
#include "vectorfunction.h"

#include "console/core/filenamerule.h"
#include "filechooser.h"
#include "functioncode.h"
#include "scriptindex.h"

#include <algorithm>
#include <array>

namespace {
using T = VectorTargets;
namespace FC = FunctionCode;
// Rows are found by searching, not by position: button 15 is the last row but sits in column 2,
// row 2. The array size must match the rows, since too few would leave a zeroed row that the
// searches also visit.
constexpr std::array<VectorFunction, 17> kTable {{
    {0, false, 1, 1, "Voice Mailbox", "VOICE MAILBOX", FC::VoiceMailbox, T::MailboxFolders},
    {1, false, 1, 2, "Play Message", "PLAY MESSAGE", FC::PlayMessage, T::ScriptNames},
    {2, false, 1, 3, "Replace Message", "REPLACE MSG", FC::ReplaceMessage, T::ScriptNames},
    {3, false, 1, 4, "Send Fax", "SEND FAX", FC::SendFax, T::ScriptNames},
    {4, false, 1, 5, "Replace Fax", "REPLACE FAX", FC::ReplaceFax, T::ScriptNames},
    {5, false, 2, 1, "Fax on Demand", "FAX ON DEMAND", FC::FaxOnDemand, T::ScriptNames},
    {6, false, 2, 3, "Password-Play Message", "PASSWORD-PLAY", FC::PasswordPlay, T::ScriptNames},
    {7, false, 2, 4, "Message Group", "MESSAGE GROUP", FC::MessageGroup, T::ScriptNames},
    {8, false, 2, 5, "Mailbox Group", "MAILBOX GROUP", FC::MailboxGroup, T::ScriptNames},
    {9, false, 3, 1, "Real Estate", "REAL ESTATE", FC::RealEstate, T::ScriptNames},
    {10, false, 3, 2, "Bar/Hotel", "BAR/HOTEL", FC::BarHotel, T::ScriptNames},
    {11, false, 3, 3, "Dating Module", "DATING", FC::DatingModule, T::ScriptNames},
    {12, false, 3, 4, "Yellow Pages", "YELLOW PAGES", FC::YellowPages, T::ScriptNames},
    {13, false, 3, 5, "Referral", "REFERRAL", FC::Referral, T::ScriptNames},
    {14, false, 3, 6, "No Vector", "NO VECTOR", 0, T::None},
    {14, true, 3, 6, "Hang Up", "HANG UP", FC::HangUp, T::NoMessageAndScriptNames},
    {15, false, 2, 2, "Receive Fax In MBX", "RECV FAX IN MBX", FC::ReceiveFaxInMbx, T::ScriptNames},
}};

bool noCaseLess(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}
} // namespace

std::span<const VectorFunction> VectorFunctions()
{
    return kTable;
}

const VectorFunction *VectorFunctionOfButton(int button, bool hangUpMode)
{
    for (const VectorFunction &f : kTable) {
        // The mode counts only for button 14: with hangUpMode true it gives HANG UP, while button
        // 3 still gives SEND FAX although its row says false.
        if (f.button == button && (button != 14 || f.hangUpMode == hangUpMode))
            return &f;
    }
    return nullptr;
}

const VectorFunction *VectorFunctionOfWord(const QString &word)
{
    for (const VectorFunction &f : kTable) {
        // The match is exact, so "hang up" or a word with trailing blanks gives nullptr.
        if (word == QLatin1String(f.word))
            return &f;
    }
    return nullptr;
}

QString NodeLabelOfVector(const VectorFunction &f)
{
    return FunctionLabel(f.nodeCode);
}

QStringList VectorTargetNames(const VectorFunction &f)
{
    QStringList names;
    switch (f.targets) {
    case T::None:
        return names;
    case T::MailboxFolders:
        // Returned as it comes, without the sorting and name check below.
        return ExistingFileNames(kListMailboxes);
    case T::ScriptNames:
    case T::NoMessageAndScriptNames:
        if (const ScriptNameList *list = ScriptListOf(FunctionList(f.nodeCode))) {
            // Entries from 1 up to the first empty one.
            for (int i = 1; !list->entry(i).isEmpty(); ++i) {
                if (PassesNameRule(list->entry(i)))
                    names.append(list->entry(i));
            }
        }
        break;
    }
    // Stable, so names that differ only in case keep their index order.
    std::stable_sort(names.begin(), names.end(), noCaseLess);
    // Added after sorting so that it stays first, and also when no names were found.
    if (f.targets == T::NoMessageAndScriptNames)
        names.prepend(kNoMessage);
    return names;
}

QString StoredVectorTarget(const QString &function, const QString &target)
{
    return function == kRecvFaxInMbx ? target + QLatin1Char('*') : target;
}

QString ShownVectorTarget(const QString &function, const QString &stored)
{
    // Removes one star at most: "A**" becomes "A*", which undoes exactly what StoredVectorTarget
    // added.
    if (function == kRecvFaxInMbx && stored.endsWith(QLatin1Char('*')))
        return stored.chopped(1);
    return stored;
}
