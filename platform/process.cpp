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

namespace {

// The program's name without the variant Debian's alternatives add
// (vim.basic, vim.tiny, nano-tiny).
QString editorName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    for (const char *variant : {".basic", ".tiny", ".nox", "-tiny", "-nox"}) {
        if (name.endsWith(QLatin1String(variant)))
            name.chop(qsizetype(qstrlen(variant)));
    }
    return name;
}

// A desktop entry that starts name in a terminal (Terminal=true).
bool desktopEntryInTerminal(const QString &name)
{
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir dir(folder);
        for (const QString &entry : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile f(dir.filePath(entry));
            if (f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly))
                continue;
            bool terminal = false;
            QString exec;
            for (const QByteArray &raw : f.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.startsWith(QLatin1Char('[')) && !exec.isEmpty())
                    break; // only the main group counts
                if (line == QLatin1String("Terminal=true"))
                    terminal = true;
                else if (line.startsWith(QLatin1String("Exec=")))
                    exec = QProcess::splitCommand(line.mid(5)).value(0);
            }
            if (terminal && !exec.isEmpty() && editorName(exec) == name)
                return true;
        }
    }
    return false;
}

// An editor that needs a terminal to show anything: the full-screen
// editors that $VISUAL traditionally names, and any the desktop starts in
// a terminal.
bool runsInTerminal(const QString &program)
{
    static const QStringList known {
        QStringLiteral("vi"),        QStringLiteral("vim"),   QStringLiteral("nvim"),
        QStringLiteral("view"),      QStringLiteral("ex"),    QStringLiteral("nvi"),
        QStringLiteral("elvis"),     QStringLiteral("nano"),  QStringLiteral("rnano"),
        QStringLiteral("pico"),      QStringLiteral("ed"),    QStringLiteral("red"),
        QStringLiteral("joe"),       QStringLiteral("jed"),   QStringLiteral("jmacs"),
        QStringLiteral("jpico"),     QStringLiteral("jstar"), QStringLiteral("micro"),
        QStringLiteral("mcedit"),    QStringLiteral("ne"),    QStringLiteral("kak"),
        QStringLiteral("hx"),        QStringLiteral("helix"), QStringLiteral("mg"),
        QStringLiteral("vis"),       QStringLiteral("zile"),  QStringLiteral("jove"),
        QStringLiteral("e3"),        QStringLiteral("le"),    QStringLiteral("dte"),
        QStringLiteral("emacs-nox"),
    };
    // vi is often a link to the editor it stands for.
    for (const QString &path : {program, QFileInfo(program).canonicalFilePath()}) {
        const QString name = editorName(path);
        if (!name.isEmpty() && (known.contains(name) || desktopEntryInTerminal(name)))
            return true;
    }
    return false;
}

// A terminal window to run a terminal editor in: $TERMINAL, else Debian's
// x-terminal-emulator, else xterm; each takes the command after -e.
QStringList terminalCommand()
{
    QStringList terminal = QProcess::splitCommand(qEnvironmentVariable("TERMINAL"));
    for (const QString &name :
         {terminal.value(0), QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        if (name.isEmpty())
            continue;
        const QString program
            = name.contains(QLatin1Char('/')) ? name : QStandardPaths::findExecutable(name);
        const QFileInfo fi(program);
        if (program.isEmpty() || !fi.isFile() || !fi.isExecutable())
            continue;
        QStringList command {fi.absoluteFilePath()};
        if (name == terminal.value(0))
            command << terminal.mid(1);
        return command << QStringLiteral("-e");
    }
    return {};
}

} // namespace

QStringList textEditorCommand()
{
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("VISUAL"));
    if (!command.isEmpty()) {
        const QString program = command.first().contains(QLatin1Char('/'))
            ? command.first()
            : QStandardPaths::findExecutable(command.first());
        const QFileInfo fi(program);
        if (!program.isEmpty() && fi.isFile() && fi.isExecutable()) {
            command.first() = fi.absoluteFilePath();
            if (!runsInTerminal(command.first()))
                return command;
            // Started without a terminal it would show nothing at all.
            const QStringList terminal = terminalCommand();
            return terminal.isEmpty() ? QStringList() : terminal + command;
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
