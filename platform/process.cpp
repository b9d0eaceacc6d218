/*
 * Starts programs detached and reports the outcome as a WinExec code. Failures that can be seen
 * beforehand are told apart by looking at the path; only then is a start tried. Opening a text
 * file first finds an editor command, then starts it with the file's path added last.
 */
#include "process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace plat {

StartResult startProgram(const QString &program, const QStringList &args)
{
    StartResult r;
    const QFileInfo fi(program);
    // The folder is tested before the file, otherwise a missing folder would be reported as 2
    // instead of 3.
    if (!fi.dir().exists()) {
        r.code = ExecPathNotFound;
        return r;
    }
    if (!fi.exists()) {
        r.code = ExecFileNotFound;
        return r;
    }
    if (!fi.isFile()) {
        r.code = ExecAccessDenied;
        return r;
    }
    if (!fi.isExecutable()) {
        r.code = ExecAccessDenied;
        return r;
    }
    QProcess p;
    p.setProgram(fi.absoluteFilePath());
    p.setArguments(args);
    // The program runs in its own folder, not in the caller's.
    p.setWorkingDirectory(fi.absolutePath());
    qint64 pid = 0;
    if (!p.startDetached(&pid)) {
        r.code = ExecBadFormat;
        return r;
    }
    r.code = ExecStarted;
    r.pid = pid;
    return r;
}

int winExec(const QString &program, const QStringList &args)
{
    return startProgram(program, args).code;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // A detached child is reparented, but reap it in case it is still ours.
    int status = 0;
    ::waitpid(pid_t(pid), &status, WNOHANG);
    // Signal 0 delivers nothing and only tests the id. Only ESRCH means gone: EPERM comes from a
    // live process of another user.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray s = stat.readAll();
        // The name in brackets may itself hold a ")", so the last one counts. In "42 (a) b) Z" it
        // is at 8, and the state letter at 10.
        const qsizetype close = s.lastIndexOf(')');
        if (close > 0 && close + 2 < s.size() && s[close + 2] == 'Z')
            return false;
    }
    return true;
}

QStringList textEditorCommand()
{
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("VISUAL"));
    if (!command.isEmpty()) {
        // A name with a slash is taken as a path; a bare one is searched for in PATH.
        const QString program = command.first().contains(QLatin1Char('/'))
            ? command.first()
            : QStandardPaths::findExecutable(command.first());
        const QFileInfo fi(program);
        if (!program.isEmpty() && fi.isFile() && fi.isExecutable()) {
            command.first() = fi.absoluteFilePath();
            return command;
        }
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return opener.isEmpty() ? QStringList() : QStringList {opener};
}

int openInTextEditor(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return ExecFileNotFound;
    QStringList command = textEditorCommand();
    if (command.isEmpty())
        return ExecFileNotFound;
    const QString program = command.takeFirst();
    command << QFileInfo(path).absoluteFilePath();
    return QProcess::startDetached(program, command) ? int(ExecStarted) : int(ExecBadFormat);
}

} // namespace plat
