#pragma once
// What both stand-ins do as they start: find their log, and leave once the
// session bus that reached them is gone.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QTimer>

// The log named by variable, else defaultName beside the program.
inline QString peerLogPath(const char *variable, const QString &defaultName)
{
    const QString logPath = qEnvironmentVariable(variable);
    if (!logPath.isEmpty())
        return logPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(defaultName);
}

// Without its bus nobody can reach the program any more (the session that
// started it has ended): it leaves rather than lingers.
inline void quitWhenBusGone(QCoreApplication *app)
{
    auto *watchdog = new QTimer(app);
    QObject::connect(watchdog, &QTimer::timeout, app, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    watchdog->start(1000);
}
