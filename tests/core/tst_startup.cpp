#include "boxes.h"
#include "console/core/filenamerule.h"
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/startup.h"
#include "platform/datafile.h"
#include "platform/filecopy.h"
#include "platform/messagebox.h"
#include "platform/windowbus.h"
#include "standins.h"
#include "writefaults.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void touch(const QString &path, const QByteArray &data = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Every file under folder by its path there (folders only through what
// they hold; a link as itself, never followed).
QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
            continue;
        out << QDir(folder).relativeFilePath(path);
    }
    out.sort();
    return out;
}
// A console process of its own on folder: on a private session bus of its
// own (dbus-run-session) or on none. It says what its start-up did: a line
// "running" with its process, or "box TITLE|TEXT|BUTTONS" for a box; a
// running one stays until it is ended.
class Console
{
public:
    Console(const QString &folder, bool ownBus)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        m_process.setProcessEnvironment(env);
        const QStringList args {"--console", folder};
        if (ownBus)
            m_process.start("dbus-run-session",
                            QStringList {"--", QCoreApplication::applicationFilePath()} + args);
        else
            m_process.start(QCoreApplication::applicationFilePath(), args);
        m_process.waitForStarted(20000);
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(30000))
            out += m_process.readAllStandardOutput();
        const QList<QByteArray> words = out.trimmed().split(' ');
        if (words.value(0) == "running") {
            m_pid = words.value(1).toLongLong();
            m_outcome = "running";
        } else {
            m_outcome = QString::fromUtf8(out.trimmed());
        }
    }
    ~Console()
    {
        m_process.closeWriteChannel(); // a running console ends
        if (!m_process.waitForFinished(20000))
            m_process.kill();
        m_process.waitForFinished(20000);
    }
    QString outcome() const { return m_outcome; }
    bool ended() { return m_process.waitForFinished(20000); }
    bool alive() const { return m_pid > 0 && ::kill(pid_t(m_pid), 0) == 0; }
    void kill()
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGKILL);
        m_process.waitForFinished(20000);
    }

private:
    QProcess m_process;
    QString m_outcome;
    qint64 m_pid = 0;
};

// The child of the kill test: copies the message into the mailbox JOHN
// under new names, one after the other, with named temporaries; a line
// after each whole copy.
int copyLoop(const QString &folder)
{
    plat::setUnnamedTemporaries(false);
    for (int round = 0;; ++round) {
        const QString target
            = QString("%1/JOHN/VOICEMSG.%2").arg(folder).arg(round, 3, 10, QChar('0'));
        if (QFileInfo::exists(target))
            continue;
        if (!plat::copyFile(folder + "/SOURCE.VOX", target, false).ok)
            return 3;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

// The console of a Console: the start-up with its single-copy check, its
// boxes written out instead of shown.
int runConsole(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    plat::setMessageBoxHandler([](const plat::MessageBoxRequest &r) {
        std::printf("box %s|%s|%d\n", qPrintable(r.title), qPrintable(r.text), int(r.buttons));
        std::fflush(stdout);
        return plat::MsgOk;
    });
    frmMainScreen w;
    StartupOptions o;
    o.programFolder = folder;
    o.programFileName = "kalw";
    if (!RunStartup(&w, o))
        return 0;
    std::printf("running %lld\n", qint64(::getpid()));
    std::fflush(stdout);
    // Runs until whoever started it closes its input.
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
    // A short root, so its own name never needs a short form.
    QTemporaryDir m_root {"/tmp/kXXXXXX"};

    // An existing folder is returned with its contents untouched. The rows of mlCfgConversionFails
    // share one folder this way and have to tidy it themselves.
    QString mk(const QString &rel)
    {
        const QString p = m_root.filePath(rel);
        QDir().mkpath(p);
        return p;
    }

    // The single-copy check is off so that a start does not depend on who holds the program's bus
    // name; secondCopyRefused turns it back on.
    StartupOptions options(const QString &folder)
    {
        StartupOptions o;
        o.programFolder = folder;
        o.programFileName = "kalw";
        o.checkSingleCopy = false;
        return o;
    }

private slots:
    // Symbolic links play the part of short aliases: the first six characters of a long name, a
    // tilde and a number, as in Progra~1 for "Program Files". A target is relative to the folder
    // its link lies in, so "CALLORA8/Callor~2=Callora Files" points at a neighbour inside
    // CALLORA8.
    void shortProgramDir_data()
    {
        QTest::addColumn<QStringList>("folders"); // made under the root
        QTest::addColumn<QStringList>("links"); // alias=target pairs
        QTest::addColumn<QString>("program"); // where kalw lies
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no long component") << QStringList {"CALLORA"} << QStringList {} << "CALLORA"
                                           << "CALLORA"
                                           << "CALLORA";
        QTest::newRow("long component with its alias")
            << QStringList {"Program Files/Callora"} << QStringList {"Progra~1=Program Files"}
            << "Program Files/Callora"
            << "Program Files/Callora"
            << "Progra~1/Callora";
        // Callor~1 does not exist here, so the search has to go on to number 2 instead of giving
        // up at the first gap.
        QTest::newRow("second alias taken")
            << QStringList {"CALLORA8/Callora Files"}
            << QStringList {"CALLORA8/Callor~2=Callora Files"} << "CALLORA8/Callora Files"
            << "CALLORA8/Callora Files"
            << "CALLORA8/Callor~2";
        QTest::newRow("no alias and nothing to step back to")
            << QStringList {"TEL/My Callora"} << QStringList {} << "TEL/My Callora"
            << "TEL/My Callora"
            << "TEL/My Callora";
        // "Other ~1" leads to Otherx, which does have a Callora folder, but kalw lies under "Other
        // Files". An alias counts only if the program file is found through it, so the long path
        // comes back.
        QTest::newRow("alias without the program file")
            << QStringList {"Other Files/Callora", "Otherx/Callora"}
            << QStringList {"Other ~1=Otherx"} << "Other Files/Callora"
            << "Other Files/Callora"
            << "Other Files/Callora";
        // Teleph~1 exists but holds no alias for "Callora Files". The search must return to the
        // first component and try Teleph~2, which is Tel2; there Callor~1 leads to the folder with
        // kalw, giving Teleph~2/Callor~1.
        QTest::newRow("step back to the earlier long component")
            << QStringList {"Telephony/Callora Files", "Teleph~1/nothing", "Tel2/Callora Files"}
            << QStringList {"Teleph~2=Tel2", "Tel2/Callor~1=Callora Files"} << "Tel2/Callora Files"
            << "Telephony/Callora Files"
            << "Teleph~2/Callor~1";
    }
    void shortProgramDir()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, links);
        QFETCH(QString, program);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        // Each row gets a root of its own, so the aliases of one row cannot answer the search of
        // another. Its name is k plus six characters, short enough to need no alias.
        QTemporaryDir root("/tmp/kXXXXXX");
        for (const QString &f : folders)
            QDir().mkpath(root.filePath(f));
        for (const QString &l : links) {
            const QStringList p = l.split('=');
            QVERIFY(QFile::link(p[1], root.filePath(p[0])));
        }
        // Written after the folders and links exist. The file is placed once, and the aliases that
        // lead to its folder show it too.
        touch(root.filePath(program + "/kalw"));
        QCOMPARE(GetShortProgramDir(root.filePath(folder), "kalw"), root.filePath(expected));
    }

    // The root has no component to shorten and must keep its slash.
    void rootUnchanged() { QCOMPARE(GetShortProgramDir("/", "kalw"), QString("/")); }

    void mlCfgConversion_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("backup");
        QTest::newRow("sectioned file untouched")
            << QByteArray("[CALLORA]\r\nA=1\r\n") << QByteArray("[CALLORA]\r\nA=1\r\n") << false;
        QTest::newRow("headerless gets the header")
            << QByteArray("A=1\nB=2\n") << QByteArray("[CALLORA]\r\nA=1\r\nB=2\r\n") << true;
        // A file that already holds its section keeps it: another header in
        // front would leave every reader an empty section.
        QTest::newRow("lower-case header is the section")
            << QByteArray("[callora]\r\nA=1\r\n") << QByteArray("[callora]\r\nA=1\r\n") << false;
        QTest::newRow("comment before the header")
            << QByteArray("; line settings\r\n[CALLORA]\r\nA=1\r\n")
            << QByteArray("; line settings\r\n[CALLORA]\r\nA=1\r\n") << false;
        QTest::newRow("blank lines before the header")
            << QByteArray("\r\n \t\n[CALLORA]\nA=1\n") << QByteArray("\r\n \t\n[CALLORA]\nA=1\n")
            << false;
        QTest::newRow("blanks inside the brackets")
            << QByteArray("  [ Callora ]\rA=1\r") << QByteArray("  [ Callora ]\rA=1\r") << false;
        QTest::newRow("comments and keys without a section")
            << QByteArray("; nothing\r\nA=1\r\n") << QByteArray("[CALLORA]\r\n; nothing\r\nA=1\r\n")
            << true;
        QTest::newRow("other section first")
            << QByteArray("[OTHER]\r\nA=1\r\n") << QByteArray("[CALLORA]\r\n[OTHER]\r\nA=1\r\n")
            << true;
        QTest::newRow("empty file converted too")
            << QByteArray() << QByteArray("[CALLORA]\r\n") << true;
    }
    void mlCfgConversion()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, backup);
        const QString dir = mk(QString("ml%1").arg(QTest::currentDataTag()).remove(' ').left(8));
        touch(dir + "/ML.BAK", "old backup");
        touch(dir + "/ML.CFG", before);
        QVERIFY(ConvertMlCfg(dir));
        QCOMPARE(read(dir + "/ML.CFG"), after);
        QCOMPARE(read(dir + "/ML.BAK"), backup ? before : QByteArray("old backup"));
        QVERIFY(!QFile::exists(dir + "/ML.NEW"));
    }

    // A conversion that fails at any step of either of its writes leaves an
    // ML.CFG in the folder at every moment: the old one, byte for byte.
    void mlCfgConversionFails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<plat::WriteStep>("step");
        // Pairs both written files with each step from writeSteps(), so a failure is tried at each
        // of those points in the backup as well as in the new ML.CFG.
        for (const char *file : {"ML.BAK", "ML.CFG"}) {
            for (const auto &[name, step] : writeSteps())
                QTest::newRow((QByteArray(file) + ", " + name).constData()) << file << step;
        }
    }
    void mlCfgConversionFails()
    {
        QFETCH(QString, file);
        QFETCH(plat::WriteStep, step);
        const QString dir = mk("mlfail");
        // The row before left a converted ML.CFG and its backup in this shared folder. Both are
        // put back to the starting state, or the conversion would find nothing to do.
        QFile::remove(dir + "/ML.BAK");
        touch(dir + "/ML.CFG", "A=1\n");
        {
            // The block ends the fault's life before the second conversion below, which has to
            // succeed. The count of 1 proves that the requested failure really took place, so the
            // false result is not due to something else.
            WriteFault fault(step, file);
            QVERIFY(!ConvertMlCfg(dir));
            QCOMPARE(fault.failed(), 1);
        }
        QCOMPARE(read(dir + "/ML.CFG"), QByteArray("A=1\n"));
        const QStringList left = folderEntries(dir);
        // The backup may or may not have been finished when the write failed; both are accepted.
        // Any other name would be a leftover of the broken write.
        QVERIFY(left == QStringList {"ML.CFG"} || left == (QStringList {"ML.BAK", "ML.CFG"}));
        // The next start converts it.
        QVERIFY(ConvertMlCfg(dir));
        QCOMPARE(read(dir + "/ML.CFG"), QByteArray("[CALLORA]\r\nA=1\r\n"));
        // The backup holds the text from before the failed attempt, so a retry loses nothing.
        QCOMPARE(read(dir + "/ML.BAK"), QByteArray("A=1\n"));
    }

    // An ML.CFG in lower case is the file: converted in place, its name
    // kept, no second file beside it.
    void lowerCaseMlCfgConverted()
    {
        const QString dir = mk("mllower");
        touch(dir + "/ml.cfg", "A=1\r\n");
        QVERIFY(ConvertMlCfg(dir));
        QCOMPARE(folderEntries(dir), (QStringList {"ML.BAK", "ml.cfg"}));
        // The line already ended in CR LF, and the conversion must not double the carriage return.
        QCOMPARE(read(dir + "/ml.cfg"), QByteArray("[CALLORA]\r\nA=1\r\n"));
    }

    // What writes and copies cut short by a crash left is gone after the
    // next start: in the program folder, its comment folder, the mailbox
    // folders and their comment folders. A person's own files stay
    // whatever they are called, in a folder that is no mailbox and through
    // a link to a folder outside too.
    void crashLeftoversRemoved()
    {
        const QString dir = mk("crash");
        const QString outside = mk("crash-outside");
        const QStringList users {"COM.DAT",
                                 "ML.CFG",
                                 "CID.GCD",
                                 "PROFILE.DAT",
                                 "NOTES.~abc123",
                                 ".hidden.~abc123",
                                 "PHOTOS.~2024ab/IMG0001.JPG",
                                 "PHOTOS.~2024ab/2023/IMG0002.JPG",
                                 "PROFILE.DAT.Backup",
                                 "COM.DAT.BAK001",
                                 "CONFIG.VOI.Orig01",
                                 "ML.CFG.Copy01",
                                 "CID.GCD.Old001",
                                 "COM.DAT.UetXjx",
                                 ".copy-1a2b3c4d.tmp",
                                 "JOHN/PROFILE.DAT",
                                 "JOHN/PROFILE.DAT.Saved1",
                                 "JOHN/letter.~draft1",
                                 "JOHN/_MSGTXT/VOICE003._TX",
                                 "JOHN/_MSGTXT/VOICE003._TX.Edit01",
                                 "DOCS/REPORT.DAT",
                                 "DOCS/REPORT.DAT.Draft1",
                                 "_MSGTXT/MAIN._TX"};
        for (const QString &n : users) {
            QVERIFY(QDir().mkpath(QFileInfo(dir + "/" + n).path()));
            touch(dir + "/" + n, n == "ML.CFG" ? QByteArray("[CALLORA]\r\n") : n.toLatin1());
        }
        // Outside the program folder, reached through a link in it: never
        // touched, not even what looks like ours.
        const QString outsideOurs = plat::temporaryNameFor(outside + "/DATA.DAT");
        const QStringList outsiders {"DATA.DAT", "DATA.DAT.Backup", "notes.~abc123",
                                     QFileInfo(outsideOurs).fileName()};
        for (const QString &n : outsiders)
            touch(outside + "/" + n, n.toLatin1());
        QVERIFY(QFile::link(outside, dir + "/LINK"));
        // One of each kind our writers leave: a data file's write, a
        // mailbox's staging folder, a forward's copy into a mailbox, a
        // comment's write in a mailbox and in the program's own comments.
        touch(plat::temporaryNameFor(dir + "/CONFIG.VOI"), "half");
        const QString staging = plat::temporaryNameFor(dir + "/SALES");
        QVERIFY(QDir().mkpath(staging + "/_MSGTXT"));
        touch(staging + "/PROFILE.DAT", "p");
        touch(plat::temporaryNameFor(dir + "/JOHN/VOICEMSG.004"), "copy");
        touch(plat::temporaryNameFor(dir + "/JOHN/PROFILE.DAT"), "p");
        touch(plat::temporaryNameFor(dir + "/JOHN/_MSGTXT/VOICE003._TX"), "c");
        touch(plat::temporaryNameFor(dir + "/_MSGTXT/MAIN._TX"), "c");
        // Of the form, in a folder that is no mailbox: not ours to judge.
        const QString notMailbox = plat::temporaryNameFor(dir + "/DOCS/REPORT.DAT");
        touch(notMailbox, "docs");

        frmMainScreen w;
        BoxRecorder boxes;
        QVERIFY(RunStartup(&w, options(dir)));
        QStringList expected = users;
        expected << "LINK"
                 << "DOCS/" + QFileInfo(notMailbox).fileName();
        expected.sort();
        QCOMPARE(filesUnder(dir), expected);
        for (const QString &n : users) {
            if (n != "ML.CFG")
                QCOMPARE(read(dir + "/" + n), n.toLatin1());
        }
        QStringList outsideNow = outsiders;
        outsideNow.sort();
        QCOMPARE(filesUnder(outside), outsideNow);
        for (const QString &n : outsiders)
            QCOMPARE(read(outside + "/" + n), n.toLatin1());
    }

    // ML.CFG and CONFIG.VOI as named pipes: the start-up goes on at once
    // (it waited for a writer for ever), taking the pipes for files that
    // cannot be read.
    void pipesNeverBlockTheStart()
    {
        const QString dir = mk("pipes");
        // Opening a pipe for reading normally blocks until some process opens it for writing, and
        // no process does so here.
        for (const char *name : {"/ML.CFG", "/CONFIG.VOI"})
            QCOMPARE(::mkfifo(QFile::encodeName(dir + name).constData(), 0600), 0);
        frmMainScreen w;
        BoxRecorder boxes;
        gVoiceConfig = VoiceConfig();
        QElapsedTimer t;
        t.start();
        QVERIFY(RunStartup(&w, options(dir)));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(boxes.count(), 1); // the conversion cannot read its file
        QCOMPARE(boxes.last().text, dir + "/ML.CFG");
        // The failed conversion ended the sequence before CONFIG.VOI was read, so the
        // configuration is still the blank one set above.
        QCOMPARE(gVoiceConfig.item(1), QString());
        // With ML.CFG a file, CONFIG.VOI reads as missing: no box at all.
        QFile::remove(dir + "/ML.CFG");
        touch(dir + "/ML.CFG", "[CALLORA]\r\n");
        boxes.clear();
        t.restart();
        QVERIFY(RunStartup(&w, options(dir)));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(boxes.count(), 0);
    }

    // A missing ML.CFG counts as success, and the conversion must not create one.
    void noMlCfgNothingDone()
    {
        const QString dir = mk("noml");
        QVERIFY(ConvertMlCfg(dir));
        QVERIFY(!QFile::exists(dir + "/ML.CFG"));
    }

    void sequenceReadsTheFolder()
    {
        const QString dir = mk("seq");
        touch(dir + "/kalw");
        touch(dir + "/kalmweng.exe");
        touch(dir + "/ML.CFG", "");
        touch(dir + "/CONFIG.VOI",
              "6,6,1\r\n2,300,1,1\r\n1,6,6,6\r\n2,2\r\n0,\"     \",\"     \",2\r\n,MSG,MAINMENU\r\n"
              "\"\",1,\"\",0\r\n");
        QString greetingSeenByIndexer;
        // Copies the greeting at the moment the indexer runs, which proves that CONFIG.VOI was
        // read before that step. The lambda refers to a local variable, so it is taken out again
        // after the start.
        SetStartupScriptIndexer([&] { greetingSeenByIndexer = gSystemGreeting; });
        BoxRecorder boxes;
        frmMainScreen w;
        gVoiceConfig = VoiceConfig();
        QVERIFY(RunStartup(&w, options(dir)));
        SetStartupScriptIndexer({});
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(gProgramDir, dir);
        QCOMPARE(gMultiLineEngine, 1);
        QCOMPARE(greetingSeenByIndexer, QString("MAINMENU"));
        // Items count from 1 across line ends: 6, 6, 1 on the first line, then 2 and 300 on the
        // second, so 300 is item 5.
        QCOMPARE(gVoiceConfig.item(5), QString("300"));
        QCOMPARE(read(dir + "/ML.CFG"), QByteArray("[CALLORA]\r\n"));
        QVERIFY(!w.lineButtonsShown()); // no engine window
    }

    void singleLineEngine()
    {
        const QString dir = mk("single");
        touch(dir + "/KALWENG.EXE");
        frmMainScreen w;
        BoxRecorder boxes;
        QVERIFY(RunStartup(&w, options(dir)));
        // In a full run the test before this one leaves the global at 1, so RunStartup itself has
        // to set the 0.
        QCOMPARE(gMultiLineEngine, 0);
    }

    void failedStepShowsItsBoxAndGoesOn()
    {
        const QString dir = mk("fail");
        // An ML.CFG whose conversion cannot put the old file aside (ML.BAK is
        // a folder that cannot be removed) ends the sequence at that step.
        touch(dir + "/ML.CFG", "A=1\r\n");
        QVERIFY(QDir().mkpath(dir + "/ML.BAK/inside"));
        // Item 1 of this file is "1". If the configuration were read in spite of the failure, the
        // last check would find that value instead of an empty string.
        touch(dir + "/CONFIG.VOI", "1,2,3\r\n4,5,1,1\r\n");
        BoxRecorder boxes;
        frmMainScreen w;
        gVoiceConfig = VoiceConfig();
        // A failed step still returns true: the program goes on after its box. The refusal of a
        // second copy is what returns false.
        QVERIFY(RunStartup(&w, options(dir)));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Other Error"));
        QCOMPARE(boxes.last().text, dir + "/ML.CFG");
        QCOMPARE(gVoiceConfig.item(1), QString()); // later steps did not run
    }

    void runningEngineUncoversLineButtons()
    {
        const QString dir = mk("engine");
        EngineStandIn engine(dir);
        QVERIFY(engine.install());
        QVERIFY(engine.start() > 0);
        frmMainScreen w;
        BoxRecorder boxes;
        QVERIFY(RunStartup(&w, options(dir)));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(w.lineButtonsShown());
        QCOMPARE(w.height() - w.menuBar()->height(),
                 frmMainScreen::kWithLinesHeight - frmMainScreen::kMenuBarHeight);
    }

    void secondCopyRefused()
    {
        const QString dir = mk("copy");
        // The bus assigns names to connections, not to processes. A separate named connection can
        // therefore hold the program's name as another copy would, within this one process.
        QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
        QVERIFY(first.registerService("org.callora.KALW"));
        BoxRecorder boxes;
        frmMainScreen w;
        StartupOptions o = options(dir);
        o.checkSingleCopy = true;
        QVERIFY(!RunStartup(&w, o));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Callora Is Already Running"));
        QCOMPARE(boxes.last().text, QString("Cannot run more than one copy of Callora."));
        QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        // The first copy keeps its name.
        QVERIFY(first.interface()->isServiceRegistered("org.callora.KALW"));
        QDBusConnection::disconnectFromBus("first");
    }

    // A forward's copy into a mailbox killed at any moment: after the next
    // start the mailbox holds whole messages and no temporary, where the
    // file system could not write the copy unnamed.
    void killedCopyIntoAMailboxGoneAfterStart()
    {
        const QString dir = mk("killedcopy");
        QVERIFY(QDir().mkpath(dir + "/JOHN"));
        touch(dir + "/JOHN/PROFILE.DAT", "p");
        const QByteArray message = QByteArray(2 << 20, 'v') + "END";
        touch(dir + "/SOURCE.VOX", message);
        constexpr int kKills = 60;
        int leftBehind = 0;
        for (int k = 0; k < kKills; ++k) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--copy-loop", dir});
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(20000));
            ::usleep(useconds_t((k * 211) % 3000));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(20000));
            QDir john(dir + "/JOHN");
            const QStringList before
                = john.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            leftBehind += before.filter(QRegularExpression("^\\.")).isEmpty() ? 0 : 1;
            frmMainScreen w;
            BoxRecorder boxes;
            QVERIFY(RunStartup(&w, options(dir)));
            for (const QString &n :
                 john.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
                if (n == "PROFILE.DAT")
                    continue;
                QVERIFY2(n.startsWith("VOICEMSG."), qPrintable(n));
                QCOMPARE(read(john.filePath(n)), message);
            }
        }
        qInfo("%d kills of a copy into a mailbox, %d left a temporary for the start-up", kKills,
              leftBehind);
    }

    // One console per program folder, whatever bus each runs on: a second
    // on the same folder is refused with the single-copy box, one on
    // another folder runs.
    void oneConsolePerFolder_data()
    {
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<bool>("ownBus"); // false: no bus at all
        QTest::addColumn<bool>("refused");
        QTest::newRow("same folder, another bus") << true << true << true;
        QTest::newRow("same folder, no bus") << true << false << true;
        QTest::newRow("another folder, another bus") << false << true << false;
        QTest::newRow("another folder, no bus") << false << false << false;
    }
    void oneConsolePerFolder()
    {
        QFETCH(bool, sameFolder);
        QFETCH(bool, ownBus);
        QFETCH(bool, refused);
        const QString dir = mk(QString("lockA-%1%2").arg(sameFolder).arg(ownBus));
        const QString other = mk(QString("lockB-%1%2").arg(sameFolder).arg(ownBus));
        Console first(dir, true);
        QCOMPARE(first.outcome(), QString("running"));
        Console second(sameFolder ? dir : other, ownBus);
        if (refused) {
            QCOMPARE(second.outcome(),
                     QString("box Callora Is Already Running|Cannot run more than one copy of "
                             "Callora.|0"));
            QVERIFY(second.ended());
        } else {
            QCOMPARE(second.outcome(), QString("running"));
        }
        // The first runs on untouched.
        QVERIFY(first.alive());
    }

    // The lock goes with the process: after a console is killed, the next
    // one on its folder runs.
    void killedConsoleFreesItsFolder()
    {
        const QString dir = mk("lockkilled");
        {
            Console first(dir, true);
            QCOMPARE(first.outcome(), QString("running"));
            first.kill();
        }
        Console next(dir, true);
        QCOMPARE(next.outcome(), QString("running"));
    }

    // Plain and NoComma messages put the character between double quotes with a blank on each
    // side, so a refused blank appears as three blanks. KeyBox has single quotes and its own
    // spacing. A comma passes Plain but is refused by the other two rules.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::newRow("blank") << "my msg" << int(NameRule::Plain)
                               << "Invalid character, \"   \", in filename.";
        QTest::newRow("period") << "A.B" << int(NameRule::Plain)
                                << "Invalid character, \" . \", in filename.";
        QTest::newRow("slash") << "A/B" << int(NameRule::Plain)
                               << "Invalid character, \" / \", in filename.";
        // The character reported is the first by position in the text; the later asterisk is not
        // mentioned and raises no second box.
        QTest::newRow("first of two")
            << "A+B*" << int(NameRule::Plain) << "Invalid character, \" + \", in filename.";
        QTest::newRow("comma passes plain") << "A,B" << int(NameRule::Plain) << "";
        QTest::newRow("comma refused in csv names")
            << "A,B" << int(NameRule::NoComma) << "Invalid character, \" , \", in filename.";
        QTest::newRow("key box comma")
            << "A,B" << int(NameRule::KeyBox) << "Invalid character,  ',' , in filename.";
        QTest::newRow("key box wording")
            << "A?" << int(NameRule::KeyBox) << "Invalid character,  '?' , in filename.";
        QTest::newRow("empty passes") << "" << int(NameRule::KeyBox) << "";
        QTest::newRow("plain name") << "SALES" << int(NameRule::Plain) << "";
    }
    void fileNameRule()
    {
        QFETCH(QString, text);
        QFETCH(int, rule);
        QFETCH(QString, message);
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        InstallFileNameRule(box, NameRule(rule));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoxRecorder boxes;
        box->setFocus();
        QTest::keyClicks(box, text);
        // Moving the focus to another box of the same window is what sets off the installed check.
        other->setFocus();
        // The check runs once the focus has moved.
        QTRY_COMPARE(box->text(), text.toUpper());
        // Text typed in capitals, such as "A.B", satisfies the comparison above at once, before
        // the check has run. The wait gives a pending check time to raise its box.
        QTest::qWait(20);
        if (message.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QString("Bad Filename"));
            QCOMPARE(boxes.last().text, message);
            // After a refusal the focus returns to the box with its text kept, so the name can be
            // corrected.
            QVERIFY(box->hasFocus());
            QCOMPARE(box->text(), text.toUpper());
        }
    }

    // Names are folders and files on disk (UTF-8) and are written into
    // single-byte files: only ASCII is the same in both, so anything else is
    // refused, and upper-casing keeps both the length and the set.
    void fileNameCharacterSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("refused"); // empty: passes
        QTest::newRow("ASCII letters and digits") << "sales_1-"
                                                  << "SALES_1-"
                                                  << "";
        QTest::newRow("capital outside the set") << "mail\u00ff"
                                                 << "MAIL\u00ff"
                                                 << "\u00ff";
        QTest::newRow("no single capital") << "gro\u00dfgru\u00df"
                                           << "GRO\u00dfGRU\u00df"
                                           << "\u00df";
        QTest::newRow("micro sign") << "\u00b5s"
                                    << "\u00b5S"
                                    << "\u00b5";
        QTest::newRow("accented letters") << "caf\u00e9"
                                          << "CAF\u00c9"
                                          << "\u00c9";
        QTest::newRow("non-breaking space") << "a\u00a0b"
                                            << "A\u00a0B"
                                            << "\u00a0";
        QTest::newRow("delete character") << "a\u007f"
                                          << "A\u007f"
                                          << "\u007f";
        QTest::newRow("euro sign") << "a\u20ac"
                                   << "A\u20ac"
                                   << "\u20ac";
        QTest::newRow("greek letter") << "\u03b1b"
                                      << "\u03b1B"
                                      << "\u03b1";
        QTest::newRow("control of the upper half") << "a\u0085"
                                                   << "A\u0085"
                                                   << "\u0085";
    }
    void fileNameCharacterSet()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, refused);
        QCOMPARE(UpperFileName(text), upper);
        QWidget window;
        auto *box = new QLineEdit(&window);
        box->setText(text);
        BoxRecorder boxes;
        QCOMPARE(CheckFileNameBox(box, NameRule::KeyBox), refused.isEmpty());
        QCOMPARE(box->text(), upper);
        QCOMPARE(box->text().size(), text.size());
        if (refused.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, BadFileNameMessage(refused.at(0), NameRule::KeyBox));
        }
    }

    // The check runs when the focus moves within the window, not when the
    // window closes or another one becomes active.
    void fileNameRuleOnlyWithinTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed by its close box") << "close";
        QTest::newRow("another window activated") << "switch";
    }
    void fileNameRuleOnlyWithinTheWindow()
    {
        QFETCH(QString, how);
        QWidget window;
        auto *box = new QLineEdit(&window);
        // Gives the window a second box, so the focus would have somewhere to go inside it.
        new QLineEdit(&window);
        InstallFileNameRule(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        BoxRecorder boxes;
        box->setFocus();
        // The blank makes this a name the rule refuses, so a check that ran by mistake would raise
        // a box.
        QTest::keyClicks(box, "my msg");
        // Declared outside the branch so that the second window stays open and active during the
        // wait below.
        QWidget second;
        if (how == "close") {
            window.close();
        } else {
            second.show();
            second.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&second));
        }
        // The check runs after the focus change, not during it, so the event loop needs time
        // before a count of 0 means anything.
        QTest::qWait(50);
        QCOMPARE(boxes.count(), 0);
    }

    // A box takes line breaks and tabs by paste; written into CONFIG.VOI or
    // a node file such a name would split its line.
    void pastedControlCharactersRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("found");
        QTest::newRow("line feed") << "ab\ncd" << QChar('\n');
        // Of the pair, the carriage return comes first and is the one reported.
        QTest::newRow("carriage return") << "AB\r\nCD" << QChar('\r');
        QTest::newRow("tab") << "A\tB" << QChar('\t');
    }
    void pastedControlCharactersRefused()
    {
        QFETCH(QString, text);
        QFETCH(QChar, found);
        QWidget window;
        auto *box = new QLineEdit(&window);
        box->setText(text);
        QCOMPARE(box->text(), text); // the box really holds it
        BoxRecorder boxes;
        QVERIFY(!CheckFileNameBox(box, NameRule::Plain));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QString("Bad Filename"));
        QCOMPARE(boxes.last().text,
                 QString("Invalid character, \" ") + found + QString(" \", in filename."));
        // The three rules are each tried once: Plain through the box above, KeyBox through the
        // bare search and NoComma through CheckFileName.
        QCOMPARE(FirstBadFileNameChar(text, NameRule::KeyBox), std::optional<QChar>(found));
        QVERIFY(!CheckFileName(text, NameRule::NoComma, &window));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--copy-loop")
        return copyLoop(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--console")
        return runConsole(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
