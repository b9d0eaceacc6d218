#pragma once
// The engine and viewer stand-ins placed into a test's program folder, and
// ended again when the test is done (every start they log is ended).
#include "platform/process.h"
#include "platform/windowbus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>

// Ends pid, when it still runs, and fails the test unless it is gone
// within five seconds.
inline void endProcess(qint64 pid)
{
    if (pid > 0 && plat::processAlive(pid)) {
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!plat::processAlive(pid), 5000);
    }
}

class StandIn
{
public:
    // program: the stand-in's name in the build's bin folder; logEnv and
    // scenarioEnv: the variables through which it is told its log and
    // scenario files, which are kept in the program folder.
    StandIn(const QString &programDir, const QString &program, const QByteArray &logEnv,
            const QByteArray &scenarioEnv = {})
        : m_dir(programDir), m_program(program)
    {
        m_log = m_dir + "/" + program + ".LOG";
        qputenv(logEnv.constData(), m_log.toLocal8Bit());
        if (!scenarioEnv.isEmpty()) {
            m_scenario = m_dir + "/" + program + ".SCENARIO";
            qputenv(scenarioEnv.constData(), m_scenario.toLocal8Bit());
        }
    }
    ~StandIn() { stopAll(); }

    // Copies the program into the folder under name (default its own name).
    bool install(const QString &name = QString(), const QByteArray &scenario = {})
    {
        const QString source = qEnvironmentVariable("CALLORA_BIN_DIR") + "/" + m_program;
        const QString target = m_dir + "/" + (name.isEmpty() ? m_program : name);
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
        m_installed = target;
        if (!m_scenario.isEmpty()) {
            QFile f(m_scenario);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(scenario);
        }
        return true;
    }

    // Starts the installed program as if it were already running and waits
    // for its window; returns its process id (0 on failure).
    qint64 start(const QString &windowTitle, const QStringList &args = {})
    {
        const plat::StartResult r = plat::startProgram(m_installed, args);
        if (r.code <= 31)
            return 0;
        m_pids << r.pid;
        QDeadlineTimer deadline(10000);
        while (!plat::windowExists(windowTitle) && !deadline.hasExpired())
            QThread::msleep(20);
        return plat::windowExists(windowTitle) ? r.pid : 0;
    }

    QStringList log() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll())
            .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }

    // Ends every process this test started or the stand-in logged as started.
    void stopAll()
    {
        QList<qint64> pids = m_pids;
        for (const QString &line : log()) {
            if (line.startsWith("START "))
                pids << line.mid(6).section(' ', 0, 0).toLongLong();
        }
        for (qint64 pid : pids) {
            if (pid > 0 && plat::processAlive(pid))
                ::kill(pid_t(pid), SIGTERM);
        }
        QDeadlineTimer deadline(5000);
        for (qint64 pid : pids) {
            while (pid > 0 && plat::processAlive(pid) && !deadline.hasExpired())
                QThread::msleep(10);
        }
        m_pids.clear();
    }

private:
    QString m_dir, m_program, m_log, m_scenario, m_installed;
    QList<qint64> m_pids;
};

// The engine stand-in, KALMWENG.EXE by default.
class EngineStandIn : public StandIn
{
public:
    explicit EngineStandIn(const QString &programDir)
        : StandIn(programDir, "KALMWENG.EXE", "KALENG_LOG", "KALENG_SCENARIO")
    {
    }
    qint64 start() { return StandIn::start("KAL Engine"); }
};
