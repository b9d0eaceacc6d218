#pragma once
// The console's start: where its files are, the single copy, the engine
// choice, the ML.CFG conversion, the system settings and the script index.
#include <QString>
#include <functional>

class frmMainScreen;

// The script walk's part of the start-up (building the name index, the
// unreached nodes and the add-on flags). The script library registers it;
// until then the start-up has nothing to run there.
void SetStartupScriptIndexer(std::function<void()> indexer);

// Completes or undoes what a crash cut short in the mailboxes and the
// forward queue; the mailbox library registers it. It runs after the
// clean-up of temporaries, before anything else reads the folders.
void SetStartupRecovery(std::function<void()> recovery);

struct StartupOptions
{
    QString programFolder; // the folder of the running console
    QString programFileName; // its file name, for the short-form check
    // The single copy: the bus name, and the lock file in the program
    // folder that keeps a second console off the folder whatever its bus.
    bool checkSingleCopy = true;
};

// The file in the program folder that a running console holds locked.
inline constexpr char kProgramFolderLockFile[] = ".kalw.lock";

// Runs the start-up sequence on the main window before it is first shown.
// Returns false when the process must end at once (a second copy).
bool RunStartup(frmMainScreen *window, const StartupOptions &options);

// The short form of a folder path, each component longer than 8 characters
// replaced by its first 6 characters, "~" and a digit, where that path can
// be entered and holds the console's program file.
QString GetShortProgramDir(const QString &folder, const QString &programFileName);

// Removes what writes and copies cut short by a crash left in the program
// folder, its comment folder, its mailbox folders and their comment
// folders: only the writers' own temporaries, never through a link.
void RemoveCrashLeftovers(const QString &programDir);

// Brings ML.CFG into its sectioned form when its first line is not exactly
// "[CALLORA]"; the old file is kept as ML.BAK. Returns false on a file error.
// ML.BAK is written first and ML.CFG replaced by one rename, so the folder
// always holds an ML.CFG, the old or the converted one.
bool ConvertMlCfg(const QString &programDir);
