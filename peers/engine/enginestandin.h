#pragma once
// The call-processing engine as the console sees it: a window titled
// "KAL Engine", and a DDE server KALENG|REQUEST whose item LOCAL takes the
// console's commands and carries the engine's replies.
#include "scenario.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QListWidget;
class QTimer;
class QWidget;

namespace plat {
class DdeServer;
class WindowPresence;
} // namespace plat

// A voice file as the engine writes it: a header of 549 bytes whose bytes
// 78 and 79 (from 1) mark the rate of 2000 bytes a second, then the sound,
// so that the whole file's size gives the recorded length.
QByteArray EngineVoiceFile(qint64 recordedMs);

class EngineStandIn : public QObject
{
    Q_OBJECT
public:
    EngineStandIn(const Scenario &scenario, const QString &logPath, QObject *parent = nullptr);
    ~EngineStandIn() override;

    // Shows the window and starts the DDE server, each after the scenario's
    // hold time.
    void start();

    QWidget *window() const { return m_window; }

private:
    struct Line
    {
        QTimer *timer = nullptr; // the end of a play or record
        QString recordPath; // while a record runs
        QElapsedTimer recording; // since the record began
    };

    void showWindow();
    void startServer();
    void onPoke(const QString &item, const QString &value);
    void onRefused(const QString &item, const QString &value);
    void handle(const QString &command);
    void runReplies(QChar line, const QList<ScenarioReply> &replies);
    void reply(const QString &text);
    void finishRecord(QChar line);
    Line &line(QChar digit);
    void log(const QString &entry);
    // One line in the line's call log while ML.CFG's LOGGING names one.
    void appendCallLog(QChar digit, const QString &command);
    void show(const QString &entry);

    Scenario m_scenario;
    QString m_logPath;
    QWidget *m_window = nullptr;
    QListWidget *m_list = nullptr;
    plat::WindowPresence *m_presence = nullptr;
    plat::DdeServer *m_server = nullptr;
    int m_refusalsLeft = 0;
    QHash<QChar, Line> m_lines;
};
