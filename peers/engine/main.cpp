// The engine stand-in: answers the console's commands as the call-processing
// engine does, with a scenario file (KALENG_SCENARIO) to produce faults, and
// a log of every poke (KALENG_LOG, default KALENG.LOG beside the program).
#include "enginestandin.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KAL Engine"));

    const QString scenarioPath = qEnvironmentVariable("KALENG_SCENARIO");
    const Scenario scenario = scenarioPath.isEmpty() ? Scenario() : Scenario::load(scenarioPath);
    QString logPath = qEnvironmentVariable("KALENG_LOG");
    if (logPath.isEmpty())
        logPath
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KALENG.LOG"));

    EngineStandIn engine(scenario, logPath);
    engine.start();

    // Without its bus nobody can reach the engine any more (the session that
    // started it has ended): leave rather than linger.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &app, [] {
        if (!QDBusConnection::sessionBus().isConnected())
            QCoreApplication::quit();
    });
    watchdog.start(1000);
    return app.exec();
}
