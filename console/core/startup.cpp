#include "startup.h"

#include "enginelink.h"
#include "frmmainscreen.h"
#include "globals.h"
#include "platform/datafile.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "platform/windowbus.h"
#include "voicefiles.h"

#include <QFile>

#include <memory>
#include <sys/stat.h>

namespace {

// A static inside a function is built on first use, so registering works whatever the order in
// which other static objects start. It stays empty until then, and RunStartup tests it before the
// call.
std::function<void()> &scriptIndexer()
{
    static std::function<void()> f;
    return f;
}

std::function<void()> &crashRecovery()
{
    static std::function<void()> f;
    return f;
}

// Held for the whole run once taken.
std::unique_ptr<plat::SingleCopy> &singleCopy()
{
    static std::unique_ptr<plat::SingleCopy> s;
    return s;
}

// The lock of the program folder, held for the whole run: the bus name
// alone lets a console on another bus, or on none, run on the same folder.
std::unique_ptr<plat::LockFile> &folderLock()
{
    static std::unique_ptr<plat::LockFile> l;
    return l;
}

// A folder of the program folder itself, not a link to one elsewhere.
bool isOwnFolder(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isMailboxFolder(const QString &path)
{
    return plat::fileExistsNoCase(path, QStringLiteral("PROFILE.DAT"))
        || plat::fileExistsNoCase(path, QStringLiteral("MPROFILE.DAT"));
}

struct StartupError
{
    bool pathNotFound = false;
};

} // namespace

void SetStartupScriptIndexer(std::function<void()> indexer)
{
    scriptIndexer() = std::move(indexer);
}

void SetStartupRecovery(std::function<void()> recovery)
{
    crashRecovery() = std::move(recovery);
}

// A depth-first search with backtracking. Short components are kept, long ones try "~1" to "~9",
// and a dead end goes back to the nearest earlier long component for its next digit.
// "/opt/longfolder" thus tries "/opt/longfo~1" first. When no digits are left anywhere, the folder
// comes back unchanged.
QString GetShortProgramDir(const QString &folder, const QString &programFileName)
{
    if (folder == QLatin1String("/") || folder.isEmpty())
        return folder;
    // Drops the leading "/" first, as it would otherwise give an empty first component; every
    // candidate adds it again.
    const QStringList comps = folder.mid(1).split(QLatin1Char('/'));
    bool anyLong = false;
    for (const QString &c : comps)
        anyLong = anyLong || c.size() > 8;
    if (!anyLong)
        return folder;

    const qsizetype n = comps.size();
    // The last digit tried for each component. It survives a success, so that a later step back
    // goes on with the next digit instead of repeating this one.
    QList<int> digit(n, 0);
    QStringList before(n); // the rebuilt path in front of each component
    QString path;
    qsizetype i = 0;
    // Walks back to the nearest earlier long component; false when there is none.
    auto stepBack = [&](qsizetype from) {
        // Short components have just one spelling, so going back to one of them could not change
        // the outcome.
        for (qsizetype j = from - 1; j >= 0; --j) {
            if (comps[j].size() > 8) {
                i = j;
                // Cuts the path back to what stood in front of component j, dropping all that was
                // chosen from there on.
                path = before[j];
                return true;
            }
        }
        return false;
    };
    while (i < n) {
        const QString &c = comps[i];
        if (c.size() <= 8) {
            const QString cand = path + QLatin1Char('/') + c;
            if (plat::canEnterFolder(cand)) {
                before[i] = path;
                path = cand;
                ++i;
                continue;
            }
            if (!stepBack(i))
                return folder;
            continue;
        }
        bool placed = false;
        while (digit[i] < 9) {
            ++digit[i];
            const QString cand = path + QLatin1Char('/') + c.left(6) + QLatin1Char('~')
                + QString::number(digit[i]);
            if (plat::canEnterFolder(cand)) {
                before[i] = path;
                path = cand;
                placed = true;
                break;
            }
        }
        if (placed) {
            ++i;
            continue;
        }
        // An earlier component will now change, which gives this one a new parent folder, so its
        // digits start again from 1.
        digit[i] = 0;
        if (!stepBack(i))
            return folder;
    }
    // The short path must really be the program's folder.
    const QStringList found = plat::dirFiles(path, programFileName);
    if (found.contains(programFileName))
        return path;
    return folder;
}

void RemoveCrashLeftovers(const QString &programDir)
{
    plat::removeStaleTemporaries(programDir);
    const QString comments = QStringLiteral("_MSGTXT");
    // The folders are told by the listing itself: nothing is asked of the
    // thousands of prompts and key maps beside them. Only the program's own
    // comment folder and the mailboxes are ours; links lead elsewhere.
    for (const QString &sub : plat::folderNames(programDir)) {
        const QString folder = plat::joinPath(programDir, sub);
        if (!isOwnFolder(folder))
            continue;
        const bool ownComments = sub.compare(comments, Qt::CaseInsensitive) == 0;
        if (!ownComments && !isMailboxFolder(folder))
            continue;
        plat::removeStaleTemporaries(folder);
        if (ownComments)
            continue;
        const QString inner = plat::resolveNoCase(plat::joinPath(folder, comments));
        if (isOwnFolder(inner))
            plat::removeStaleTemporaries(inner);
    }
}

namespace {
// True when the first line that is neither blank nor a comment is the
// header of the section, in any case, blanks inside its brackets dropped,
// as the profile readers find it. Such a file is in its sectioned form; a
// second header in front would hide its keys from every reader.
bool holdsCallOraSection(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        return t.startsWith(QLatin1Char('[')) && close > 0
            && t.mid(1, close - 1).trimmed().compare(QLatin1String("CALLORA"), Qt::CaseInsensitive)
            == 0;
    }
    return false;
}
} // namespace

bool ConvertMlCfg(const QString &programDir)
{
    const QString cfg = plat::resolveNoCase(plat::joinPath(programDir, QStringLiteral("ML.CFG")));
    QByteArray data;
    switch (plat::readDataFile(cfg, data)) {
    case plat::ReadStatus::Missing:
        return true;
    case plat::ReadStatus::Unreadable:
        return false;
    case plat::ReadStatus::Ok:
        break;
    }
    const QStringList lines = plat::splitLines(data);
    if (holdsCallOraSection(lines))
        return true;
    QStringList converted = lines;
    converted.prepend(QStringLiteral("[CALLORA]"));
    // ML.BAK takes the old bytes before ML.CFG changes, and each file is
    // replaced by a single rename: there is never a moment without ML.CFG.
    if (!plat::writeFileAtomically(plat::joinPath(programDir, QStringLiteral("ML.BAK")), data))
        return false;
    return plat::writeLines(cfg, converted);
}

bool RunStartup(frmMainScreen *window, const StartupOptions &options)
{
    window->mOpeningForm = 0;
    gEngineLinkOpen = 0;
    gDdeNoResponseCount = 0;
    gWindowsDir = plat::windowsDirectory().left(143);
    gProgramDir = options.programFolder;

    if (options.checkSingleCopy && !singleCopy()) {
        auto lock = std::make_unique<plat::LockFile>(
            plat::joinPath(gProgramDir, QLatin1String(kProgramFolderLockFile)));
        auto copy = lock->acquired() ? std::make_unique<plat::SingleCopy>() : nullptr;
        if (!copy || !copy->acquired()) {
            plat::messageBox(window, QStringLiteral("Cannot run more than one copy of Callora."),
                             QStringLiteral("Callora Is Already Running"));
            return false;
        }
        folderLock() = std::move(lock);
        singleCopy() = std::move(copy);
    }

    // The path addressed last, named by the box of a failed step.
    QString addressed;
    auto fail = [&](bool pathNotFound) {
        if (pathNotFound)
            plat::messageBox(window, addressed + QStringLiteral(" EXEDir=") + gProgramDir,
                             QStringLiteral("Error 76"));
        else
            plat::messageBox(window, addressed, QStringLiteral("Other Error"));
        return true;
    };

    gProgramDir = GetShortProgramDir(gProgramDir, options.programFileName);
    if (!plat::canEnterFolder(gProgramDir))
        return fail(true);

    RemoveCrashLeftovers(gProgramDir);
    if (crashRecovery())
        crashRecovery()();

    addressed = programPath(QStringLiteral("KALMWENG.EXE"));
    gMultiLineEngine = plat::fileExistsNoCase(gProgramDir, QStringLiteral("KALMWENG.EXE")) ? 1 : 0;

    gVoiceModeState = 0;
    gViewerLinkOpen = 0;

    addressed = programPath(QStringLiteral("ML.CFG"));
    if (!ConvertMlCfg(gProgramDir))
        return fail(false);

    addressed = programPath(QStringLiteral("CONFIG.VOI"));
    ReadSystemGreeting();
    if (scriptIndexer())
        scriptIndexer()();
    ReadVoiceConfig();

    if (plat::activateWindow(kEngineWindowTitle)) {
        plat::doEvents();
        window->showLineButtons(true);
    }
    return true;
}
