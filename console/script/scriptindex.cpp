#include "scriptindex.h"

#include "console/core/globals.h"
#include "nodefile.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QFileInfo>

ScriptNameList gScriptHangUpMessages;
ScriptNameList gScriptPlayMessages;
ScriptNameList gScriptMailboxes;
ScriptNameList gScriptSendFaxes;
ScriptNameList gScriptPasswordPlays;
ScriptNameList gScriptMailboxGroups;
ScriptNameList gScriptFaxMailboxes;
ScriptNameList gScriptFaxOnDemandGroups;
ScriptNameList gScriptMessageGroups;
ScriptNameList gScriptReplaceFaxes;
ScriptNameList gScriptReplaceMessages;
ScriptNameList gScriptRealEstateGroups;
ScriptNameList gScriptDatingGroups;
ScriptNameList gScriptReferralGroups;
ScriptNameList gScriptYellowPagesGroups;
ScriptNameList gScriptBarHotelGroups;
ScriptNameList gScriptNodes;

int gHasRealEstateModule = 0;
int gHasYellowPagesModule = 0;
int gHasBarHotelModule = 0;
int gHasReferralModule = 0;
int gHasDatingModule = 0;

QString ScriptNameList::entry(int i) const
{
    return i >= 1 && i <= count() ? m_names.at(i - 1) : QString();
}

bool ScriptNameList::add(const QString &name)
{
    if (name.isEmpty() || m_names.contains(name))
        return false;
    m_names.append(name);
    return true;
}

ScriptNameList *ScriptListOf(ScriptList which)
{
    switch (which) {
    case ScriptList::None:
        return nullptr;
    case ScriptList::HangUpMessages:
        return &gScriptHangUpMessages;
    case ScriptList::PlayMessages:
        return &gScriptPlayMessages;
    case ScriptList::Mailboxes:
        return &gScriptMailboxes;
    case ScriptList::SendFaxes:
        return &gScriptSendFaxes;
    case ScriptList::PasswordPlays:
        return &gScriptPasswordPlays;
    case ScriptList::MailboxGroups:
        return &gScriptMailboxGroups;
    case ScriptList::FaxMailboxes:
        return &gScriptFaxMailboxes;
    case ScriptList::FaxOnDemandGroups:
        return &gScriptFaxOnDemandGroups;
    case ScriptList::MessageGroups:
        return &gScriptMessageGroups;
    case ScriptList::ReplaceFaxes:
        return &gScriptReplaceFaxes;
    case ScriptList::ReplaceMessages:
        return &gScriptReplaceMessages;
    case ScriptList::RealEstateGroups:
        return &gScriptRealEstateGroups;
    case ScriptList::DatingGroups:
        return &gScriptDatingGroups;
    case ScriptList::ReferralGroups:
        return &gScriptReferralGroups;
    case ScriptList::YellowPagesGroups:
        return &gScriptYellowPagesGroups;
    case ScriptList::BarHotelGroups:
        return &gScriptBarHotelGroups;
    }
    return nullptr;
}

const QStringList &SystemDatFiles()
{
    static const QStringList files {QStringLiteral("COM.DAT"),      QStringLiteral("PROFILE.DAT"),
                                    QStringLiteral("MPROFILE.DAT"), QStringLiteral("PRINTERS.DAT"),
                                    QStringLiteral("NUMBERS.DAT"),  QStringLiteral("PRINT.DAT")};
    return files;
}

void ClearFunctionNames()
{
    gScriptNodes.clear();
    for (int l = int(ScriptList::HangUpMessages); l <= int(ScriptList::BarHotelGroups); ++l)
        ScriptListOf(ScriptList(l))->clear();
}

void QueueScriptNode(const QString &name)
{
    gScriptNodes.add(name);
}

int ReadNodeFunctionNames(const QString &path, int index)
{
    // A node file that is missing or breaks off is passed over: stopping
    // there would hide the mailboxes of every later node from the index.
    // Evaluated after reading: the node's own children lengthen the queue.
    const auto next = [index] { return index < gScriptNodes.count() ? index + 1 : -1; };
    QByteArray data;
    if (!ReadNodeFileBytes(path, data))
        return next();
    const QStringList lines = plat::splitLines(data);
    for (int k = 1; k <= kNodeKeys && k < lines.size(); ++k) {
        const QString &line = lines.at(k);
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            break;
        const QString code = line.left(comma);
        const QString target = line.mid(comma + 1);
        if (target == kNoTarget)
            continue;
        bool ok = false;
        const int n = code.toInt(&ok, 10);
        // Codes are compared as text: "03" or " 3" is no code.
        if (!ok || QString::number(n) != code)
            continue;
        if (ScriptNameList *list = ScriptListOf(FunctionList(n))) {
            list->add(target);
            if (n == FunctionCode::PlayMessage || n == FunctionCode::PasswordPlay)
                QueueScriptNode(target);
        }
    }
    return next();
}

void PutFunctionNames()
{
    ClearFunctionNames();
    gScriptPlayMessages.add(gSystemGreeting);
    gScriptNodes.add(gSystemGreeting);
    if (!plat::canEnterFolder(gProgramDir)) {
        plat::messageBox(nullptr, NodeFilePath(gSystemGreeting),
                         QStringLiteral("PutFunctionNames"));
        return;
    }
    int i = gScriptNodes.count() > 0 ? 1 : -1;
    while (i != -1)
        i = ReadNodeFunctionNames(NodeFilePath(gScriptNodes.entry(i)), i);
}

void AddUnreachedNodes()
{
    for (const QString &file : plat::dirFiles(gProgramDir, QStringLiteral("*.dat"))) {
        const QString upper = file.toUpper();
        if (SystemDatFiles().contains(upper))
            continue;
        QByteArray data;
        if (!ReadNodeFileBytes(plat::joinPath(gProgramDir, file), data))
            continue;
        const QStringList fields = NodeFileFields(data);
        if (fields.size() < 2)
            continue;
        // One file is one node whatever the case of its name on disk, as on
        // the engine's file system; node names are upper case.
        const QString node = upper.chopped(4);
        if (!fields.at(1).isEmpty())
            gScriptPasswordPlays.add(node);
        else
            gScriptPlayMessages.add(node);
    }
}

int IsModuleInstalled(const QString &overlayFile)
{
    const QString path = programPath(overlayFile);
    if (!plat::canEnterFolder(gProgramDir)) {
        // 76: the original look-up's "path not found".
        plat::messageBox(nullptr, QStringLiteral("76 ") + path,
                         QStringLiteral("IsModuleInstalled"));
        return 0;
    }
    return QFileInfo(path).isFile() ? 1 : 0;
}

void FindAddOnModules()
{
    gHasRealEstateModule = IsModuleInstalled(QStringLiteral("REAL.OVL"));
    gHasYellowPagesModule = IsModuleInstalled(QStringLiteral("YELLOW.OVL"));
    gHasBarHotelModule = IsModuleInstalled(QStringLiteral("BARHOTEL.OVL"));
    gHasReferralModule = IsModuleInstalled(QStringLiteral("REFERRAL.OVL"));
    gHasDatingModule = IsModuleInstalled(QStringLiteral("DATING.OVL"));
}

void RebuildScriptIndex()
{
    PutFunctionNames();
    AddUnreachedNodes();
}

void BuildScriptIndexAtStartup()
{
    RebuildScriptIndex();
    FindAddOnModules();
}
