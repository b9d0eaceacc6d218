#pragma once
// The engine stand-in as console tests lay it into their program folder:
// KALENG_SCENARIO names SCENARIO.TXT there and KALENG_LOG names ENGINE.LOG.
// Only for tests linked against the console core.
#include "programfolder.h"
#include "standins.h"

#include "console/core/enginelink.h"
#include "console/core/globals.h"
#include "platform/dde.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Points the stand-in, once started, at this folder's scenario and log.
inline void pointEngineAt(const ProgramFolder &folder)
{
    qputenv("KALENG_SCENARIO", folder.file("SCENARIO.TXT").toLocal8Bit());
    qputenv("KALENG_LOG", folder.file("ENGINE.LOG").toLocal8Bit());
}

// Copies the stand-in into the folder under name and writes its scenario.
inline bool installEngineIn(const ProgramFolder &folder, const QString &name,
                            const QByteArray &scenario)
{
    const QString source = qEnvironmentVariable("CALLORA_BIN_DIR") + "/KALMWENG.EXE";
    if (!QFile::copy(source, folder.file(name)))
        return false;
    folder.write("SCENARIO.TXT", scenario);
    return true;
}

inline QStringList engineLogIn(const ProgramFolder &folder)
{
    return QString::fromLatin1(folder.read("ENGINE.LOG")).split("\r\n", Qt::SkipEmptyParts);
}

// No engine started or linked, the multi-line one chosen, nothing sent and
// nothing shown: the conversation as each test starts it.
inline void resetEngineConversation()
{
    gMultiLineEngine = 1;
    gEngineStartResult = 0;
    gEngineLinkOpen = 0;
    gDdeNoResponseCount = 0;
    gVoiceModeState = 0;
    gSendingToEngine = 0;
    gMailboxPlayerMode = 0;
    EngineConversation &conv = EngineConversation::instance();
    conv.link()->setLinkMode(plat::LinkMode::None);
    conv.text1()->blockSignals(true);
    conv.text1()->clear();
    conv.text1()->blockSignals(false);
    conv.list1()->clear();
}

// Ends the engine the console started and those the test started itself,
// and waits until its window is gone.
inline void endEngines(const QList<qint64> &started = {})
{
    endProcess(EngineProcessId());
    for (qint64 pid : started)
        endProcess(pid);
    QTRY_VERIFY_WITH_TIMEOUT(!plat::windowExists(kEngineWindowTitle), 5000);
}

// Records a message in the Play/Record window that has just opened, as the
// owner does: the engine stand-in writes the file when its record time is
// up, then Continue and Exit.
inline void recordThroughWindow(QDialog &d)
{
    d.findChild<QToolButton *>("cmdPlay1")->click();
    auto *status = d.findChild<QPushButton *>("cmdButton");
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("&Continue"), 10000);
    status->click();
    QTRY_VERIFY_WITH_TIMEOUT(d.findChild<QFrame *>("pnlStatus")->isHidden(), 10000);
    d.findChild<QToolButton *>("cmdExit")->click();
}
