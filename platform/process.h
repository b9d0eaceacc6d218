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

// The desktop's text editor as a program and its first arguments: $VISUAL
// (a command line, split as a shell would split it, run without one) when
// its program is found, else xdg-open, the desktop's handler. An editor
// that needs a terminal (vi, nano, or one whose desktop entry says so) runs
// in a terminal window ($TERMINAL, x-terminal-emulator or xterm, with -e).
// Empty when no editor can be started or shown.
QStringList textEditorCommand();
// Opens a text file in that editor, the path as one more argument, without
// waiting for it. Returns a WinExec code: 2 when the file or the editor is
// missing.
int openInTextEditor(const QString &path);

} // namespace plat
