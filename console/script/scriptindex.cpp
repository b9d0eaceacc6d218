#include "scriptindex.h"

#include "console/core/globals.h"
#include "nodefile.h"
#include "platform/charset.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include "platform/folderlisting.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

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
    if (name.isEmpty() || m_set.contains(name))
        return false;
    m_set.insert(name);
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

namespace {

// The lines of a file as plat::splitLines gives them (CR LF, LF or CR alone
// end a line), without copying them.
class LineReader
{
public:
    explicit LineReader(QByteArrayView data) : m_data(data) { }
    bool next(QByteArrayView &line)
    {
        const qsizetype n = m_data.size();
        if (m_pos >= n)
            return false;
        qsizetype p = m_pos;
        while (p < n && m_data[p] != '\r' && m_data[p] != '\n')
            ++p;
        line = m_data.sliced(m_pos, p - m_pos);
        if (p < n)
            p += m_data[p] == '\r' && p + 1 < n && m_data[p + 1] == '\n' ? 2 : 1;
        m_pos = p;
        return true;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// The list of a code as stored text: only the plain decimal form is a code
// ("03", " 3" or "+3" name no list).
ScriptNameList *listOfCode(QByteArrayView code)
{
    if (code.isEmpty() || code.size() > 2 || (code.size() == 2 && code[0] == '0'))
        return nullptr;
    int n = 0;
    for (char c : code) {
        if (c < '0' || c > '9')
            return nullptr;
        n = n * 10 + (c - '0');
    }
    return ScriptListOf(FunctionList(n));
}

// The walk's reading of one key map: lines 2 to 14, each split at its first
// comma; a line without one ends the file's keys.
void indexKeyLines(QByteArrayView data)
{
    static const QByteArrayView noTarget("--------");
    LineReader lines(data);
    QByteArrayView line;
    if (!lines.next(line))
        return; // the header
    for (int k = 1; k <= kNodeKeys && lines.next(line); ++k) {
        const qsizetype comma = line.indexOf(',');
        if (comma < 0)
            break;
        const QByteArrayView target = line.sliced(comma + 1);
        if (target == noTarget)
            continue;
        const QByteArrayView code = line.first(comma);
        if (ScriptNameList *list = listOfCode(code)) {
            const QString name = plat::fromWindows1252(target.toByteArray());
            list->add(name);
            if (list == &gScriptPlayMessages || list == &gScriptPasswordPlays)
                QueueScriptNode(name);
        }
    }
}

// The scan's reading of a file: its first two comma-separated fields (empty
// lines hold none). False when it holds fewer than two.
bool headerPassword(QByteArrayView data, bool &hasPassword)
{
    LineReader lines(data);
    QByteArrayView line;
    int fields = 0;
    while (lines.next(line)) {
        if (line.isEmpty())
            continue;
        if (fields == 0) {
            const qsizetype comma = line.indexOf(',');
            if (comma < 0) {
                fields = 1;
                continue;
            }
            line = line.sliced(comma + 1);
        }
        const qsizetype comma = line.indexOf(',');
        hasPassword = !(comma < 0 ? line : line.first(comma)).isEmpty();
        return true;
    }
    return false;
}

bool isSystemDatFile(const QString &file)
{
    return file.size() <= 12 && SystemDatFiles().contains(file.toUpper());
}

// What one rebuild takes from the program folder: one listing, by which
// every name is resolved without regard to case, and each node file read
// once, for the walk and the scan alike.
class FolderSnapshot
{
public:
    explicit FolderSnapshot(const QString &folder)
        : m_folder(folder), m_listing(folder, QStringLiteral(".DAT"))
    {
        const QList<plat::FolderListing::Entry> &entries = m_listing.entries();
        m_data.resize(size_t(entries.size()));
        m_state.resize(size_t(entries.size()), State::NotRead);
        m_inBatch.resize(size_t(entries.size()), -1);
        // Every node file is read, so they are read on other threads, begun
        // at once, while the walk goes on; the system files only if the walk
        // comes to them.
        QStringList names;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const plat::FolderListing::Entry &e = entries.at(i);
            if (e.kind != plat::FolderListing::Kind::Folder && !isSystemDatFile(e.name)) {
                m_inBatch[size_t(i)] = names.size();
                names.append(e.name);
            }
        }
        m_batch = std::make_unique<plat::PlainFileBatch>(folder, names, kNodeFileReadLimit);
    }

    // The key map of a node, as NodeFilePath finds it; nullptr when there
    // is none or it cannot be read. A name holding "/" is no node of this
    // folder.
    const QByteArray *nodeData(const QString &node)
    {
        const QString file = WithoutMark(node) + QStringLiteral(".DAT");
        if (!m_listing.isListed()) {
            // Without a listing only the exact name can be tried.
            if (m_listing.findFile(file).isEmpty()
                || !ReadNodeFileBytes(plat::joinPath(m_folder, file), m_unlisted))
                return nullptr;
            return &m_unlisted;
        }
        const qsizetype i = m_listing.findFileIndex(file);
        return i < 0 ? nullptr : read(i);
    }
    // The files the scan looks at, in no particular order: names ending in
    // ".dat" in any case that are no folders.
    struct DatFile
    {
        QString name;
        qsizetype entry = -1; // in the listing
    };
    QList<DatFile> datFiles() const
    {
        QList<DatFile> files;
        if (!m_listing.isListed()) {
            for (const QString &name : plat::dirFiles(m_folder, QStringLiteral("*.dat")))
                files.append({name, -1});
            return files;
        }
        const QList<plat::FolderListing::Entry> &entries = m_listing.entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).kind != plat::FolderListing::Kind::Folder)
                files.append({entries.at(i).name, i});
        }
        return files;
    }
    // The start of a file that datFiles() gave; nullptr when it cannot be
    // read.
    const QByteArray *datData(const DatFile &file)
    {
        if (file.entry >= 0)
            return read(file.entry);
        return ReadNodeFileBytes(plat::joinPath(m_folder, file.name), m_unlisted) ? &m_unlisted
                                                                                  : nullptr;
    }

private:
    enum class State : quint8 { NotRead, Read, Failed };
    const QByteArray *read(qsizetype index)
    {
        if (index < 0)
            return nullptr;
        const size_t i = size_t(index);
        if (m_inBatch[i] >= 0)
            return m_batch->take(m_inBatch[i]);
        if (m_state[i] == State::NotRead) {
            const QString path = plat::joinPath(m_folder, m_listing.entries().at(index).name);
            m_state[i] = ReadNodeFileBytes(path, m_data[i]) ? State::Read : State::Failed;
        }
        return m_state[i] == State::Read ? &m_data[i] : nullptr;
    }

    QString m_folder;
    plat::FolderListing m_listing;
    std::unique_ptr<plat::PlainFileBatch> m_batch; // the node files
    std::vector<qsizetype> m_inBatch; // by entry: its place in the batch, or -1
    std::vector<QByteArray> m_data; // by entry, for the files not in the batch
    std::vector<State> m_state;
    QByteArray m_unlisted;
};

void walk(FolderSnapshot &folder)
{
    // A node file that is missing or breaks off is passed over: stopping
    // there would hide the mailboxes of every later node from the index.
    // The queue grows while it is read, so the nodes are read breadth-first.
    for (int i = 1; i <= gScriptNodes.count(); ++i) {
        if (const QByteArray *data = folder.nodeData(gScriptNodes.entry(i)))
            indexKeyLines(*data);
    }
}

bool beginWalk()
{
    ClearFunctionNames();
    gScriptPlayMessages.add(gSystemGreeting);
    gScriptNodes.add(gSystemGreeting);
    if (!plat::canEnterFolder(gProgramDir)) {
        plat::messageBox(nullptr, NodeFilePath(gSystemGreeting),
                         QStringLiteral("PutFunctionNames"));
        return false;
    }
    return true;
}

void scan(FolderSnapshot &folder)
{
    // The files are taken in the order of the folder listings (without
    // regard to case). Only the order of the names the scan adds depends on
    // it, so only the files whose node is not listed yet are sorted.
    struct Unreached
    {
        QString file;
        QString node;
        ScriptNameList *list;
    };
    QList<Unreached> unreached;
    for (const FolderSnapshot::DatFile &file : folder.datFiles()) {
        if (isSystemDatFile(file.name))
            continue;
        const QByteArray *data = folder.datData(file);
        bool hasPassword = false;
        if (!data || !headerPassword(*data, hasPassword))
            continue;
        // One file is one node whatever the case of its name on disk, as on
        // the engine's file system; node names are upper case.
        QString node = file.name.toUpper().chopped(4);
        ScriptNameList *list = hasPassword ? &gScriptPasswordPlays : &gScriptPlayMessages;
        if (!node.isEmpty() && !list->contains(node))
            unreached.append({file.name, std::move(node), list});
    }
    std::sort(unreached.begin(), unreached.end(), [](const Unreached &a, const Unreached &b) {
        const int c = a.file.compare(b.file, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.file < b.file;
    });
    for (const Unreached &u : std::as_const(unreached))
        u.list->add(u.node);
}

} // namespace

int ReadNodeFunctionNames(const QString &path, int index)
{
    QByteArray data;
    if (ReadNodeFileBytes(path, data))
        indexKeyLines(data);
    // Evaluated after reading: the node's own children lengthen the queue.
    return index < gScriptNodes.count() ? index + 1 : -1;
}

void PutFunctionNames()
{
    if (!beginWalk())
        return;
    FolderSnapshot folder(gProgramDir);
    walk(folder);
}

void AddUnreachedNodes()
{
    FolderSnapshot folder(gProgramDir);
    scan(folder);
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
    FolderSnapshot folder(gProgramDir);
    if (beginWalk())
        walk(folder);
    scan(folder);
}

void BuildScriptIndexAtStartup()
{
    RebuildScriptIndex();
    FindAddOnModules();
}
