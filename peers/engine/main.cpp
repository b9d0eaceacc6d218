// The engine stand-in: answers the console's commands as the call-processing
// engine does, with a scenario file (KALENG_SCENARIO) to produce faults, and
// a log of every poke (KALENG_LOG, default KALENG.LOG beside the program).
#include "enginestandin.h"

#include "peers/peerstart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KAL Engine"));

    const QString scenarioPath = qEnvironmentVariable("KALENG_SCENARIO");
    const Scenario scenario = scenarioPath.isEmpty() ? Scenario() : Scenario::load(scenarioPath);
    EngineStandIn engine(scenario, peerLogPath("KALENG_LOG", QStringLiteral("KALENG.LOG")));
    engine.start();
    quitWhenBusGone(&app);
    return app.exec();
}
