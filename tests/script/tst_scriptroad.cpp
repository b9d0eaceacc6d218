// The owner's main road through the script editor, on a program folder laid
// out as the demo has it and started as the console starts: "Edit Current
// Script" on the main window, a new child, a voice mailbox made from the
// templates, the child's prompt recorded against the stand-in engine, Back
// and Exit. The files left behind are compared byte for byte.
#include "boxes.h"
#include "enginefolder.h"

#include "console/core/enginelink.h"
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/setupwindows.h"
#include "console/core/startup.h"
#include "console/script/filechooser.h"
#include "console/script/frmplaymsgs.h"
#include "console/script/scriptwindows.h"
#include "platform/process.h"
#include "platform/windowbus.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The function chooser's buttons used here.
constexpr int kChooserPlayMessage = 3;
constexpr int kChooserVoiceMailbox = 2;

} // namespace

class TestScriptRoad : public QObject
{
    Q_OBJECT
    // A short root, so the program folder needs no short form.
    QTemporaryDir m_root {"/tmp/kXXXXXX"};

private slots:
    void editRecordBackExit()
    {
        const QString folder = m_root.filePath("CALLORA");
        QProcess layout;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BUILD_DIR", QFileInfo(qEnvironmentVariable("CALLORA_BIN_DIR")).absolutePath());
        layout.setProcessEnvironment(env);
        layout.start(
            "bash",
            {qEnvironmentVariable("CALLORA_SOURCE_DIR") + "/scripts/layout-program-folder.sh",
             folder});
        QVERIFY(layout.waitForFinished(30000));
        QCOMPARE(layout.exitCode(), 0);
        const QByteArray rootBefore = readAll(folder + "/MAINMENU.DAT");
        QVERIFY(!rootBefore.isEmpty());
        QFile scenario(folder + "/SCENARIO.TXT");
        QVERIFY(scenario.open(QIODevice::WriteOnly));
        scenario.write("playtime 300\nrecordtime 300\n");
        scenario.close();
        qputenv("KALENG_SCENARIO", scenario.fileName().toLocal8Bit());
        qputenv("KALENG_LOG", (folder + "/ENGINE.LOG").toLocal8Bit());
        SetEngineStartWait(5000);

        RegisterCoreSetupWindows();
        RegisterFileChooser();
        RegisterScriptWindows();
        BoxRecorder boxes;
        ModalDriver modal;
        frmMainScreen main;
        StartupOptions options;
        options.programFolder = folder;
        options.programFileName = "kalw";
        options.checkSingleCopy = false;
        QVERIFY(RunStartup(&main, options));
        main.show();
        QCOMPARE(gSystemGreeting, QStringLiteral("MAINMENU"));
        QCOMPARE(boxes.count(), 0);

        QStringList captions;
        modal.then([&](QDialog &d) {
            auto &w = static_cast<frmPlayMsgs &>(d);
            const auto choose = [&](int key, int button) {
                modal.then([button](QDialog &f) {
                    f.findChild<QToolButton *>(QStringLiteral("cmdFunction%1").arg(button))
                        ->click();
                });
                w.cmdFunction(key)->click();
            };
            captions << w.windowTitle();
            // Key 5 becomes a new child, entered at once.
            choose(4, kChooserPlayMessage);
            QTest::keyClicks(w.txtFilename(4), "support");
            QTest::mouseClick(w.cmdKey1(4), Qt::LeftButton);
            captions << w.windowTitle();
            // Its key 1 is a voice mailbox, made when the key is clicked.
            choose(0, kChooserVoiceMailbox);
            QTest::keyClicks(w.txtFilename(0), "help");
            QTest::mouseClick(w.cmdKey1(0), Qt::LeftButton);
            // The child's prompt, recorded through the Play/Record window.
            modal.then([](QDialog &pr) {
                QCOMPARE(pr.objectName(), QStringLiteral("frmPlayRecord"));
                pr.findChild<QToolButton *>("cmdPlay1")->click();
                auto *status = pr.findChild<QPushButton *>("cmdButton");
                QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("&Continue"), 8000);
                status->click();
                QTRY_VERIFY_WITH_TIMEOUT(pr.findChild<QFrame *>("pnlStatus")->isHidden(), 8000);
                pr.findChild<QToolButton *>("cmdExit")->click();
            });
            w.cmdPlayRec->click();
            w.cmdSave->click(); // Back
            captions << w.windowTitle();
            w.cmdSave->click(); // Exit
            QVERIFY(!w.isVisible());
        });
        QTest::mouseClick(main.findChild<QWidget *>("Command3D6"), Qt::LeftButton);

        QCOMPARE(modal.opened,
                 QStringList({"frmPlayMsgs", "frmFunctions", "frmFunctions", "frmPlayRecord"}));
        QCOMPARE(captions,
                 QStringList({"PLAY MESSAGE  -  MAINMENU      Level 1",
                              "PLAY MESSAGE  -  SUPPORT      Level 2",
                              "PLAY MESSAGE  -  MAINMENU      Level 1"}));
        // The one box: the mailbox options, not built yet.
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains("HELP"));

        // Key 5, the first unused one, now leads to the child.
        QByteArray root = rootBefore;
        const qsizetype key5 = root.indexOf("\r\n1,--------\r\n");
        QVERIFY(key5 > 0);
        root.replace(key5, 14, "\r\n3,SUPPORT\r\n");
        QCOMPARE(readAll(folder + "/MAINMENU.DAT"), root);
        QByteArray child = "MAINMENU,,0\r\n4,HELP\r\n";
        for (int i = 1; i < 13; ++i)
            child += "1,--------\r\n";
        QCOMPARE(readAll(folder + "/SUPPORT.DAT"), child);
        QCOMPARE(QDir(folder + "/HELP").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"_MSGTXT", "GREETING.MSG", "PAGEMSG.MSG", "PROFILE.DAT"}));
        for (const char *t : {"PROFILE.DAT", "GREETING.MSG", "PAGEMSG.MSG"})
            QCOMPARE(readAll(folder + "/HELP/" + t), readAll(folder + "/" + t));
        QVERIFY(QFile::exists(folder + "/SUPPORT.MSG"));
        QVERIFY(readAll(folder + "/ENGINE.LOG")
                    .contains("WROTE " + folder.toLatin1() + "/SUPPORT.MSG"));

        endEngines();
    }
};

QTEST_MAIN(TestScriptRoad)
#include "tst_scriptroad.moc"
