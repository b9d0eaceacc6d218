#include "enginestandin.h"

#include "platform/datafile.h"
#include "platform/dde.h"
#include "platform/files.h"
#include "platform/profilefile.h"
#include "platform/windowbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const QString kItem = QStringLiteral("LOCAL");
// Between the reset's 87 and the end of the line's play or record.
constexpr int kResetMs = 100;
constexpr int kVoiceHeaderBytes = 549;
constexpr int kVoiceBytesPerSecond = 2000;
const QString kForwardQueue = QStringLiteral("_MS._FD");
// A burst of changes in the folder (the console's renames) is looked at once.
constexpr int kQueueSettleMs = 50;
constexpr int kQueueRescanMs = 500;
} // namespace

QByteArray EngineVoiceFile(qint64 recordedMs)
{
    const qint64 size
        = qMax<qint64>(kVoiceHeaderBytes + 1, recordedMs * kVoiceBytesPerSecond / 1000);
    QByteArray data(size, char(0x80));
    data.replace(0, kVoiceHeaderBytes, QByteArray(kVoiceHeaderBytes, '\0'));
    const QByteArray tag("KAL Engine recording");
    data.replace(0, tag.size(), tag);
    data[77] = char(254);
    data[78] = char(254);
    return data;
}

QStringList QueuedForwardNotices(const QByteArray &queue)
{
    QStringList notices;
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype end = queue.indexOf('\n'); end >= 0; end = queue.indexOf('\n', from)) {
        QByteArray line = queue.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromLatin1(line);
        from = end + 1;
        if (lines.size() == 3) {
            notices << lines.join(QLatin1Char(','));
            lines.clear();
        }
    }
    return notices;
}

QString ForwardNoticeMeaning(const QString &notice)
{
    static const QStringList kinds {
        QStringLiteral("message to pager"), QStringLiteral("message to voice"),
        QStringLiteral("fax to pager"), QStringLiteral("fax to fax number")};
    bool ok = false;
    const int kind = notice.section(QLatin1Char(','), 2).toInt(&ok);
    return ok && kind >= 0 && kind < kinds.size() ? kinds.at(kind) : QStringLiteral("unknown kind");
}

EngineStandIn::EngineStandIn(const Scenario &scenario, const QString &logPath, QObject *parent)
    : QObject(parent), m_scenario(scenario), m_logPath(logPath)
{
    m_refusalsLeft = m_scenario.refusePokes;
    m_server = new plat::DdeServer(QStringLiteral("KALENG"), QStringLiteral("REQUEST"), this);
    m_server->setRefusePokes(m_refusalsLeft != 0);
    connect(m_server, &plat::DdeServer::poked, this, &EngineStandIn::onPoke);
    connect(m_server, &plat::DdeServer::pokeRefused, this, &EngineStandIn::onRefused);

    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("frmEngine"));
    m_window->setWindowTitle(QStringLiteral("KAL Engine"));
    m_window->setAttribute(Qt::WA_QuitOnClose);
    // It comes up beside the console that started it without taking the
    // keyboard from it.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list = new QListWidget(m_window);
    m_list->setObjectName(QStringLiteral("lstConversation"));
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_list);
    m_window->resize(360, 240);

    // The console queues forward notices in the program folder, which is
    // the engine's own folder; it renames the queue away and back while it
    // appends, so the folder is watched, not only the file.
    m_folder = QCoreApplication::applicationDirPath();
    m_queueLook = new QTimer(this);
    m_queueLook->setSingleShot(true);
    m_queueLook->setInterval(kQueueSettleMs);
    connect(m_queueLook, &QTimer::timeout, this, &EngineStandIn::lookAtQueue);
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(m_folder);
    auto look = [this] { m_queueLook->start(); };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, look);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, look);
    // A change notice can be lost on a busy machine (a full event queue, a
    // watcher that fell back to polling): the queue is looked at now and
    // then as well, as the engine's own scan of its folder does.
    auto *rescan = new QTimer(this);
    rescan->setInterval(kQueueRescanMs);
    connect(rescan, &QTimer::timeout, this, &EngineStandIn::lookAtQueue);
    rescan->start();
}

EngineStandIn::~EngineStandIn()
{
    delete m_presence;
    delete m_window;
}

void EngineStandIn::start()
{
    log(QStringLiteral("START %1").arg(QCoreApplication::applicationPid()));
    lookAtQueue();
    QTimer::singleShot(m_scenario.holdWindowMs, this, &EngineStandIn::showWindow);
}

void EngineStandIn::showWindow()
{
    // Unless held back, the server is up before the window can be found, as
    // the engine's DDE server was ready once its window had loaded.
    if (m_scenario.holdServerMs <= 0)
        startServer();
    m_window->show();
    // The console brings this window forward whenever it lets a line go;
    // the user's keys stay with the console.
    m_presence = new plat::WindowPresence(m_window, QStringLiteral("KAL Engine"), nullptr,
                                          plat::Activation::KeepFocus);
    if (m_scenario.holdServerMs > 0)
        QTimer::singleShot(m_scenario.holdServerMs, this, &EngineStandIn::startServer);
}

void EngineStandIn::startServer()
{
    if (!m_server->start()) {
        show(QStringLiteral("DDE server KALENG|REQUEST not started"));
        log(QStringLiteral("NOSERVER"));
        return;
    }
    log(QStringLiteral("SERVER"));
    if (m_scenario.closeAfterMs >= 0) {
        QTimer::singleShot(m_scenario.closeAfterMs, this, [this] {
            show(QStringLiteral("conversation closed"));
            log(QStringLiteral("CLOSE"));
            m_server->terminate();
        });
    }
}

void EngineStandIn::onRefused(const QString &item, const QString &value)
{
    Q_UNUSED(item);
    show(QStringLiteral("P ") + value + QStringLiteral(" (refused)"));
    log(QStringLiteral("REFUSED ") + value);
    if (m_refusalsLeft > 0 && --m_refusalsLeft == 0)
        m_server->setRefusePokes(false);
}

void EngineStandIn::onPoke(const QString &item, const QString &value)
{
    show(QStringLiteral("P ") + value);
    log(QStringLiteral("POKE ") + value);
    if (item.compare(kItem, Qt::CaseInsensitive) != 0) {
        log(QStringLiteral("MALFORMED ") + value);
        return;
    }
    handle(value);
}

void EngineStandIn::handle(const QString &command)
{
    const bool wellFormed = command.size() >= 3 && command.at(0) >= QLatin1Char('1')
        && command.at(0) <= QLatin1Char('8');
    const QChar digit = wellFormed ? command.at(0) : QLatin1Char('0');
    if (wellFormed)
        appendCallLog(digit, command);

    ScenarioRule rule;
    if (m_scenario.take(command, &rule)) {
        runReplies(digit, rule.replies);
        return;
    }
    if (!wellFormed) {
        log(QStringLiteral("MALFORMED ") + command);
        return;
    }

    const QString code = command.mid(1, 2);
    const QString path = command.mid(4);
    Line &l = line(digit);
    auto replyAfter = [this, digit](int ms, const QString &code) {
        runReplies(digit, {ScenarioReply {QStringLiteral("L") + code, ms}});
    };

    if (code == QLatin1String("00") || code == QLatin1String("03")) {
        // Releasing the line or local mode ends what runs on it, silently.
        l.timer->stop();
        l.recordPath.clear();
    } else if (code == QLatin1String("01")) {
        replyAfter(0, QStringLiteral("5A"));
    } else if (code == QLatin1String("02") || code == QLatin1String("04")) {
        if (command.size() < 5 || !QFileInfo(path).isFile()) {
            replyAfter(0, QStringLiteral("80"));
            return;
        }
        replyAfter(0, QStringLiteral("5B"));
        l.recordPath.clear();
        l.timer->start(m_scenario.playTimeMs);
    } else if (code == QLatin1String("06") || code == QLatin1String("08")) {
        if (command.size() < 5) {
            replyAfter(0, QStringLiteral("81"));
            return;
        }
        replyAfter(0, QStringLiteral("5E"));
        l.recordPath = path;
        l.recording.start();
        l.timer->start(m_scenario.recordTimeMs);
    } else if (code == QLatin1String("99")) {
        replyAfter(0, QStringLiteral("87"));
        l.timer->start(kResetMs);
    } else {
        log(QStringLiteral("MALFORMED ") + command);
    }
}

EngineStandIn::Line &EngineStandIn::line(QChar digit)
{
    Line &l = m_lines[digit];
    if (!l.timer) {
        l.timer = new QTimer(this);
        l.timer->setSingleShot(true);
        // A coarse timer may end a record 5 % early, short of its time.
        l.timer->setTimerType(Qt::PreciseTimer);
        connect(l.timer, &QTimer::timeout, this, [this, digit] { finishRecord(digit); });
    }
    return l;
}

// The end of a play or record on the line, by its own time or by a reset.
void EngineStandIn::finishRecord(QChar digit)
{
    Line &l = line(digit);
    if (l.recordPath.isEmpty()) {
        reply(QString(digit) + QStringLiteral("50"));
        return;
    }
    const QString path = l.recordPath;
    l.recordPath.clear();
    if (plat::writeFileAtomically(path, EngineVoiceFile(l.recording.elapsed()))) {
        log(QStringLiteral("WROTE ") + path);
        reply(QString(digit) + QStringLiteral("5F"));
    } else {
        log(QStringLiteral("WRITEFAILED ") + path);
        reply(QString(digit) + QStringLiteral("81"));
    }
}

void EngineStandIn::runReplies(QChar digit, const QList<ScenarioReply> &replies)
{
    int at = 0;
    for (const ScenarioReply &r : replies) {
        at += r.delayMs;
        QString text = r.text;
        if (text == QLatin1String("close")) {
            QTimer::singleShot(at, this, [this] {
                log(QStringLiteral("CLOSE"));
                show(QStringLiteral("conversation closed"));
                m_server->terminate();
            });
        } else if (text == QLatin1String("stop")) {
            QTimer::singleShot(at, this, [this] {
                log(QStringLiteral("STOP"));
                show(QStringLiteral("DDE server stopped"));
                m_server->stop();
            });
        } else if (text == QLatin1String("exit")) {
            QTimer::singleShot(at, qApp, &QCoreApplication::quit);
        } else {
            if (text.startsWith(QLatin1Char('L')))
                text.replace(0, 1, digit);
            QTimer::singleShot(at, this, [this, text] { reply(text); });
        }
    }
}

void EngineStandIn::reply(const QString &text)
{
    show(QStringLiteral("R ") + text);
    log(QStringLiteral("REPLY ") + text);
    m_server->setItem(kItem, text);
}

void EngineStandIn::lookAtQueue()
{
    const QString name = plat::findNoCase(m_folder, kForwardQueue);
    // Absent while the console appends: what was listed stays listed.
    if (name.isEmpty())
        return;
    const QString path = plat::joinPath(m_folder, name);
    if (!m_watcher->files().contains(path))
        m_watcher->addPath(path); // a write in place changes no folder entry
    QByteArray queue;
    if (plat::readDataFile(path, queue) != plat::ReadStatus::Ok || queue == m_queueSeen)
        return;
    m_queueSeen = queue;
    log(QStringLiteral("QUEUE %1").arg(queue.size()));
    const QStringList notices = QueuedForwardNotices(queue);
    // The console only appends: what follows the notices listed is new. A
    // queue that is only their beginning (caught while written in place)
    // lists nothing; one that neither begins with them nor is their
    // beginning is another queue, listed from its start.
    if (m_listedNotices.mid(0, notices.size()) == notices)
        return;
    const qsizetype from
        = notices.mid(0, m_listedNotices.size()) == m_listedNotices ? m_listedNotices.size() : 0;
    for (qsizetype i = from; i < notices.size(); ++i) {
        show(QStringLiteral("F ") + notices.at(i) + QStringLiteral(" (")
             + ForwardNoticeMeaning(notices.at(i)) + QLatin1Char(')'));
        log(QStringLiteral("FORWARD ") + notices.at(i));
    }
    m_listedNotices = notices;
}

void EngineStandIn::show(const QString &entry)
{
    m_list->addItem(entry);
    m_list->setCurrentRow(m_list->count() - 1);
}

void EngineStandIn::log(const QString &entry)
{
    QFile f(m_logPath);
    if (f.open(QIODevice::Append)) {
        f.write(entry.toLatin1());
        f.write("\r\n");
    }
}

void EngineStandIn::appendCallLog(QChar digit, const QString &command)
{
    // While the console has call logging on, ML.CFG names the logs' base;
    // each line has its own log <base>n.TXT beside the engine.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString mlCfg = plat::findNoCase(folder, QStringLiteral("ML.CFG"));
    if (mlCfg.isEmpty())
        return;
    const QString base
        = plat::getProfileString(QStringLiteral("CALLORA"), QStringLiteral("LOGGING"), QString(),
                                 plat::joinPath(folder, mlCfg));
    // A base that is no plain name (a path, a dot file) is not written.
    if (base.isEmpty() || base.size() > 7 || base.contains(QLatin1Char('/'))
        || base.contains(QLatin1Char('\\')) || base.startsWith(QLatin1Char('.')))
        return;
    const QString name = base + QString(digit) + QStringLiteral(".TXT");
    const QString onDisk = plat::findNoCase(folder, name);
    QFile f(plat::joinPath(folder, onDisk.isEmpty() ? name : onDisk));
    if (!f.open(QIODevice::Append))
        return;
    const QString when
        = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    f.write((when + QStringLiteral("  Line ") + digit + QStringLiteral("  ") + command).toLatin1()
            + "\r\n");
}
