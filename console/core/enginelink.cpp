#include "enginelink.h"

#include "frmmainscreen.h"
#include "globals.h"

#include "platform/dde.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/windowbus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QThread>
#include <limits>

int gEngineStartResult = 0;
int gEngineLinkOpen = 0;
std::int16_t gDdeNoResponseCount = 0;
int gVoiceModeState = 0;
int gSendingToEngine = 0;
int gMailboxPlayerMode = 0;

namespace {

int sStartWaitMs = 10000;
int sPokeRetryLimit = 3;
// The engine this console started, remembered so that a slow start is waited
// for instead of being answered with a second engine.
qint64 sEnginePid = 0;
int sEngineExecResult = 0;

QWidget *boxParent()
{
    return QApplication::activeWindow();
}

// Waits, without running the console's events, until the engine window is
// there or the process has gone. True when the window is there.
bool waitForEngineWindow()
{
    QDeadlineTimer deadline(sStartWaitMs);
    for (;;) {
        if (plat::windowExists(kEngineWindowTitle))
            return true;
        if (!plat::processAlive(sEnginePid) || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

} // namespace

// ---------------------------------------------------------------- commands

QString EngineVolumeCharacter(const QString &volumeItem)
{
    if (volumeItem == QLatin1String("10"))
        return QStringLiteral("A");
    if (volumeItem == QLatin1String("11"))
        return QStringLiteral("B");
    // An empty item would leave the engine reading the path's first
    // character as the volume.
    if (volumeItem.isEmpty())
        return QStringLiteral("6");
    return volumeItem;
}

QString EngineCommand(const QString &line, const QString &code)
{
    return line + code;
}

QString EngineCommand(const QString &line, const QString &code, const QString &volumeItem,
                      const QString &folder, const QString &file)
{
    return line + code + EngineVolumeCharacter(volumeItem) + plat::joinPath(folder, file);
}

QString EnginePlayCommand(const QString &line, const VoiceConfig &config, const QString &folder,
                          const QString &file)
{
    if (config.item(8) != QLatin1String("1"))
        return EngineCommand(line, QStringLiteral("04"), config.item(11), folder, file);
    return EngineCommand(line, QStringLiteral("02"), config.item(10), folder, file);
}

QString EngineRecordCommand(const QString &line, const VoiceConfig &config, const QString &folder,
                            const QString &file)
{
    const QString code
        = config.item(3) != QLatin1String("1") ? QStringLiteral("06") : QStringLiteral("08");
    return EngineCommand(line, code, config.item(1), folder, file);
}

QString EngineReplyCode(const QString &reply)
{
    return reply.mid(1, 2);
}

int EngineReplyNumber(const QString &code)
{
    int n = 0;
    for (QChar c : code) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

bool EngineReplyIsError(const QString &code)
{
    return EngineReplyNumber(code) > 79 && code != QLatin1String("87");
}

// ---------------------------------------------------------------- the link's end

EngineConversation &EngineConversation::instance()
{
    static EngineConversation *conversation = new EngineConversation;
    return *conversation;
}

EngineConversation::EngineConversation()
{
    m_text1 = new QLineEdit;
    m_text1->setObjectName(QStringLiteral("text1"));
    m_list1 = new QListWidget;
    m_list1->setObjectName(QStringLiteral("List1"));
    m_link = new plat::DdeLink(m_text1, this);
    connect(m_link, &plat::DdeLink::change, this, &EngineConversation::onChange);
    connect(m_link, &plat::DdeLink::linkClose, this, &EngineConversation::onLinkClose);
}

static void addLine(QListWidget *list, const QString &line)
{
    list->addItem(line);
    list->setCurrentRow(list->count() - 1);
}

void EngineConversation::log(const QString &line)
{
    addLine(gMailboxPlayerMode == 1 && m_mailboxLog ? m_mailboxLog : m_list1, line);
}

void EngineConversation::logPlayRecord(const QString &line)
{
    addLine(m_list1, line);
}

void EngineConversation::onChange()
{
    const QString text = m_text1->text();
    log(QString::number(gSendingToEngine)
        + (gSendingToEngine ? QStringLiteral("S ") : QStringLiteral("R ")) + text);
    if (gSendingToEngine == 0 && !text.isEmpty() && m_replyHandler)
        m_replyHandler(text);
    gSendingToEngine = 0;
}

void EngineConversation::onLinkClose()
{
    gEngineLinkOpen = 0;
    // The main window's line panel goes with the link.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<frmMainScreen *>(w))
            main->showLineButtons(false);
    }
    emit linkClosed();
}

// ---------------------------------------------------------------- set-up and poke

namespace {

void showLinkError(int error)
{
    plat::messageBox(boxParent(),
                     QStringLiteral("Cannot communicate with the Callora Engine.  DDE Error: ")
                         + QString::number(error),
                     QStringLiteral("Start DDE Link"));
}

// The link error right after a start: the first four "no answer" errors are
// silent, as an engine that has only just started is expected to be busy.
void startFailure(int error)
{
    if (error == plat::DdeNoAppResponded) {
        const std::int16_t before = gDdeNoResponseCount;
        if (gDdeNoResponseCount < std::numeric_limits<std::int16_t>::max())
            ++gDdeNoResponseCount;
        gVoiceModeState = 0;
        if (before != 4)
            return;
    } else {
        gDdeNoResponseCount = 0;
    }
    showLinkError(error);
    gVoiceModeState = 0;
}

// Aims the link at the engine's topic and item and opens it as a hot link,
// letting events through between the steps; the error of the last step.
int openHotLink(EngineConversation &c)
{
    plat::DdeLink *link = c.link();
    link->setLinkTopic(kEngineTopic);
    c.log(QStringLiteral("Link On"));
    plat::doEvents();
    link->setLinkItem(kEngineItem);
    plat::doEvents();
    return link->setLinkMode(plat::LinkMode::Automatic);
}

} // namespace

void StartEngineLink()
{
    EngineConversation &c = EngineConversation::instance();
    plat::DdeLink *link = c.link();

    bool windowThere = plat::windowExists(kEngineWindowTitle);
    bool started = false;
    if (!windowThere && plat::processAlive(sEnginePid)) {
        // The engine started earlier has not shown its window yet.
        windowThere = waitForEngineWindow();
        if (!windowThere && plat::processAlive(sEnginePid)) {
            gEngineStartResult = sEngineExecResult;
            started = true;
        }
    }

    if (windowThere) {
        plat::activateWindow(kEngineWindowTitle);
        gEngineStartResult = 40;
    } else {
        if (!started) {
            // The engine was chosen by its name in any case; start the file
            // as it is named on disk.
            const QString name = gMultiLineEngine == 1 ? kMultiLineEngine : kSingleLineEngine;
            const QString onDisk = plat::findNoCase(gProgramDir, name);
            const QString program = programPath(onDisk.isEmpty() ? name : onDisk);
            const plat::StartResult r = plat::startProgram(program);
            gEngineStartResult = r.code;
            if (r.code > 31) {
                sEnginePid = r.pid;
                sEngineExecResult = r.code;
                waitForEngineWindow();
            }
            plat::doEvents();
            if (r.code < 32) {
                plat::messageBox(boxParent(),
                                 QStringLiteral("Cannot Start the Callora Engine.  WinExecError: ")
                                     + QString::number(r.code),
                                 QStringLiteral("Error Starting Engine"));
                gEngineStartResult = -1;
                gVoiceModeState = 0;
                return;
            }
        }
        link->setLinkMode(plat::LinkMode::None);
        c.log(QStringLiteral("Link Off"));
        plat::doEvents();
        const int error = openHotLink(c);
        if (error != plat::DdeOk) {
            startFailure(error);
            return;
        }
        plat::doEvents();
        gVoiceModeState = 0;
    }

    if (gEngineLinkOpen == 1)
        return;

    const int error = openHotLink(c);
    if (error != plat::DdeOk && !windowThere) {
        startFailure(error);
        return;
    }
    plat::doEvents();
    // Open only when it really is: a failed set-up is repaired by the next
    // call instead of being taken for a link.
    if (error == plat::DdeOk)
        gEngineLinkOpen = 1;
    gVoiceModeState = 0;
}

void PokeEngine()
{
    EngineConversation &c = EngineConversation::instance();
    plat::DdeLink *link = c.link();

    gSendingToEngine = 1;
    if (link->linkPoke() == plat::DdeOk)
        return;

    link->setLinkMode(plat::LinkMode::None);
    c.logPlayRecord(QStringLiteral("Link Off"));
    plat::doEvents();
    link->setLinkTopic(kEngineTopic);
    c.logPlayRecord(QStringLiteral("Link Off"));
    plat::doEvents();
    link->setLinkItem(kEngineItem);
    plat::doEvents();
    int tries = 0;
    while (link->setLinkMode(plat::LinkMode::Automatic) != plat::DdeOk) {
        if (tries++ >= sPokeRetryLimit)
            return;
        StartEngineLink();
        if (gEngineStartResult <= 31)
            return;
        // StartEngineLink may have taken the link elsewhere; aim it again.
        link->setLinkTopic(kEngineTopic);
        link->setLinkItem(kEngineItem);
    }
    plat::doEvents();
    gVoiceModeState = 0;
    // The command the caller wrote is still in text1: send it on the
    // repaired link rather than lose it.
    link->linkPoke();
}

void SetEngineStartWait(int ms)
{
    sStartWaitMs = ms;
}

int EngineStartWait()
{
    return sStartWaitMs;
}

void SetEnginePokeRetryLimit(int n)
{
    sPokeRetryLimit = n;
}

int EnginePokeRetryLimit()
{
    return sPokeRetryLimit;
}

qint64 EngineProcessId()
{
    return sEnginePid;
}
