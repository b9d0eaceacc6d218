#pragma once
// The words that a line vector, a caller-ID entry and the action after a
// mailbox store for where a call goes next (the engine reads them in ML.CFG,
// CIDVCTRS.CFG and MBXVCTRS.CFG), with what the vector picker offers for
// each. The words differ in places from the node editor's labels ("REPLACE
// MSG", "DATING", "RECV FAX IN MBX"); "NO VECTOR" exists only here.
#include <QString>
#include <QStringList>

#include <span>

inline const QString kNoVector = QStringLiteral("NO VECTOR");
inline const QString kHangUpVector = QStringLiteral("HANG UP");
inline const QString kRecvFaxInMbx = QStringLiteral("RECV FAX IN MBX");
// The hang-up target that plays no message before hanging up.
inline const QString kNoMessage = QStringLiteral("NO MESSAGE");

// Where the picker finds the targets of a function.
enum class VectorTargets {
    None, // NO VECTOR: the target is empty
    MailboxFolders, // the voice mailboxes of the program folder
    ScriptNames, // the function's list of the script name index
    NoMessageAndScriptNames, // "NO MESSAGE", then the hang-up messages
};

struct VectorFunction
{
    int button; // cmdFunction(button) of the picker
    bool hangUpMode; // the meaning of button 14 in hang-up mode
    int column, row; // 1-based place on the picker
    const char *hint; // shown in the picker's hint panel
    const char *word; // stored
    int nodeCode; // the node editor's FunctionCode; 0 for NO VECTOR
    VectorTargets targets;
};

// Sixteen buttons; button 14 has a row for each mode.
std::span<const VectorFunction> VectorFunctions();
// The function of a picker button in a mode (nullptr for no such button).
const VectorFunction *VectorFunctionOfButton(int button, bool hangUpMode);
// The function a stored word names, nullptr for any other text.
const VectorFunction *VectorFunctionOfWord(const QString &word);
// The node editor's label for the same function; empty for NO VECTOR.
QString NodeLabelOfVector(const VectorFunction &f);

// The names the picker offers for a function, as its list shows them:
// sorted without regard to case, "NO MESSAGE" first in hang-up mode. Only
// names that pass the name rule are offered, since the index may hold
// names from hand-edited node files and callers store the target in
// fixed columns and profile files.
QStringList VectorTargetNames(const VectorFunction &f);

// The target as a vector file stores it: a RECV FAX IN MBX target carries a
// trailing "*".
QString StoredVectorTarget(const QString &function, const QString &target);
// The target as shown and handed to the picker: the trailing "*" of a
// RECV FAX IN MBX target removed, and nothing else.
QString ShownVectorTarget(const QString &function, const QString &stored);
