#pragma once
// Starting other programs, with results numbered as the original WinExec
// gave them.
#include <QString>
#include <QStringList>

namespace plat {

enum WinExecResult {
    ExecFileNotFound = 2,
    ExecPathNotFound = 3,
    ExecAccessDenied = 5,
    ExecBadFormat = 11,
    ExecStarted = 33, // anything above 31 is success
};

struct StartResult
{
    int code = ExecFileNotFound;
    qint64 pid = 0; // the started process, when code > 31
};

// Starts program detached with the arguments passed as they are (no shell).
StartResult startProgram(const QString &program, const QStringList &args = {});
// startProgram(...).code.
int winExec(const QString &program, const QStringList &args = {});
// True while the process of that id runs (and is not a zombie).
bool processAlive(qint64 pid);

// Opens a text file in the desktop's text editor ($VISUAL, $EDITOR when it
// is a windowed program, else the desktop's handler). Returns a WinExec code.
int openInTextEditor(const QString &path);

} // namespace plat
