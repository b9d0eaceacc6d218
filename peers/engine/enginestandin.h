#pragma once
// The call-processing engine as the console sees it: a window titled
// "KAL Engine", and a DDE server KALENG|REQUEST whose item LOCAL takes the
// console's commands and carries the engine's replies. Its conversation
// list also shows the forward notices that the console queues in _MS._FD
// beside it (it only lists them: the queue is left as it is).
#include "scenario.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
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

// The whole notices of the forward-notice queue's bytes, as
// "mailbox,number,kind": three lines each, every line ended by a line feed;
// a notice whose lines are not all there yet is left out.
QStringList QueuedForwardNotices(const QByteArray &queue);
// What a notice asks for, in words ("message to voice" for kind 1).
QString ForwardNoticeMeaning(const QString &notice);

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
    // Lists the notices of _MS._FD that are not listed yet.
    void lookAtQueue();

    Scenario m_scenario;
    QString m_logPath;
    QWidget *m_window = nullptr;
    QListWidget *m_list = nullptr;
    plat::WindowPresence *m_presence = nullptr;
    plat::DdeServer *m_server = nullptr;
    int m_refusalsLeft = 0;
    QHash<QChar, Line> m_lines;
    QString m_folder; // the program folder, beside the engine
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_queueLook = nullptr;
    QByteArray m_queueSeen; // the queue's bytes at the last look
    QStringList m_listedNotices; // those of the queue listed so far
};
