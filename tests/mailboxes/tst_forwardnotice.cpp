// The engine's forward-notice queue: notices as text and as lines, the
// queue file's bytes for a new and an appended queue, steps that fail and
// are tried again, a queue the engine takes away or that appears during an
// append, an append killed half-way and a second writer.
#include "boxes.h"
#include "demofolder.h"
#include "programfolder.h"
#include "standins.h"
#include "writefaults.h"

#include "console/mailboxes/forwardnotice.h"
#include "console/mailboxes/frmforwardfaxmsg.h"
#include "console/mailboxes/mailboxglobals.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <unistd.h>

// Lets a notice stand in a test data column and be fetched with QFETCH. It has to come before the
// first such use and outside any namespace.
Q_DECLARE_METATYPE(ForwardNotice)

class tst_ForwardNotice : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void newQueue();
    void appendedQueue_data();
    void appendedQueue();
    void nothingToQueueTouchesNothing();
    void failedAppendKeepsTheQueue_data();
    void failedAppendKeepsTheQueue();
    void failingStep_data();
    void failingStep();
    void triesShareOneBudget_data();
    void triesShareOneBudget();
    void queueThatCannotGoBackIsMendedNextTime_data();
    void queueThatCannotGoBackIsMendedNextTime();
    void leftoverTemporaryIsPutBack_data();
    void leftoverTemporaryIsPutBack();
    void appendKilledHalfWay_data();
    void appendKilledHalfWay();
    void queueChangedMeanwhile_data();
    void queueChangedMeanwhile();
    void secondWriterLosesNothing();
    void engineListsTheQueue();
    void demoForwardReachesTheEngine();
};

namespace {
// Each notice takes three lines of the queue. kAdded is the notice {"SALES", "2", "1"} as it is
// written there.
const QByteArray kOld = "PUBLIC\r\n3\r\n0\r\nPUBLIC\r\n4\r\n2\r\n";
const QByteArray kAdded = "SALES\r\n2\r\n1\r\n";

// Every file of the program folder with its bytes.
QMap<QString, QByteArray> folderFiles(const ProgramFolder &pf)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folderEntries(pf.path()))
        files.insert(name, pf.read(name));
    return files;
}

// The rows of the steps of an append that can fail, with the file each
// fails on, whether the queue exists before and how often it fails.
void addFailingStepRows(const QByteArray &prefix, int times)
{
    using plat::WriteStep;
    const auto row = [&](const QByteArray &name, WriteStep step, const char *file, bool exists) {
        QTest::newRow((prefix + name).constData()) << step << QString(file) << exists << times;
    };
    row("renaming the queue away", WriteStep::Rename, "_MS.TMP", true);
    for (const auto &[name, step] : writeSteps()) {
        row("backup " + name, step, "_MS.BAK", true);
        if (step != WriteStep::Rename)
            row("extension " + name, step, "_MS.TMP", true);
        // A new queue is made whole as _MS.TMP, then put in place.
        row("new queue " + name, step, "_MS.TMP", false);
    }
    row("putting a new queue in place", WriteStep::Rename, "_MS._FD", false);
}
} // namespace

void tst_ForwardNotice::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ForwardNotice>("notice");
    // The text form joins the three parts with commas, where the queue file gives each part its
    // own line.
    QTest::newRow("message to voice") << "SALES,6,1" << ForwardNotice {"SALES", "6", "1"};
    QTest::newRow("fax to fax") << "SUPPORT,124,3" << ForwardNotice {"SUPPORT", "124", "3"};
}

void tst_ForwardNotice::text()
{
    QFETCH(QString, text);
    QFETCH(ForwardNotice, notice);
    QCOMPARE(notice.text(), text);
    QVERIFY(ForwardNotice::fromText(text) == notice);
}

void tst_ForwardNotice::newQueue()
{
    ProgramFolder pf;
    // With no queue there is nothing to back up, so a backup from an earlier time must go: it
    // would not belong to the queue written now.
    pf.write("_MS.BAK", "stale\r\n");
    QVERIFY(AppendForwardNotices({{"SALES", "10", "1"}, {"SALES", "10", "3"}}));
    QCOMPARE(pf.read("_MS._FD"), QByteArray("SALES\r\n10\r\n1\r\nSALES\r\n10\r\n3\r\n"));
    QVERIFY(!pf.exists("_MS.BAK"));
    QVERIFY(!pf.exists("_MS.TMP"));
}

// The old notices stay whatever their line ends: a queue written elsewhere
// with CR or LF alone keeps every notice.
void tst_ForwardNotice::appendedQueue_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("CR LF") << QByteArray("PUBLIC\r\n3\r\n0\r\nPUBLIC\r\n4\r\n2\r\n");
    QTest::newRow("CR alone") << QByteArray("PUBLIC\r3\r0\rPUBLIC\r4\r2\r");
    QTest::newRow("LF alone") << QByteArray("PUBLIC\n3\n0\nPUBLIC\n4\n2\n");
    QTest::newRow("mixed") << QByteArray("PUBLIC\r3\n0\r\nPUBLIC\r\n4\r2\n");
}

void tst_ForwardNotice::appendedQueue()
{
    QFETCH(QByteArray, old);
    ProgramFolder pf;
    pf.write("_MS._FD", old);
    QVERIFY(AppendForwardNotices({{"SUPPORT", "124", "1"}}));
    QCOMPARE(pf.read("_MS._FD"), old + "SUPPORT\r\n124\r\n1\r\n");
    QCOMPARE(pf.read("_MS.BAK"), old);
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::nothingToQueueTouchesNothing()
{
    ProgramFolder pf;
    // An empty list counts as success, but must not create an empty queue.
    QVERIFY(AppendForwardNotices({}));
    QVERIFY(!pf.exists("_MS._FD"));
    QVERIFY(!pf.exists("_MS.BAK"));
}

void tst_ForwardNotice::failedAppendKeepsTheQueue_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    addWriteStepRows();
}

void tst_ForwardNotice::failedAppendKeepsTheQueue()
{
    QFETCH(plat::WriteStep, step);
    ProgramFolder pf;
    const QByteArray old = "PUBLIC\r\n3\r\n0\r\n";
    pf.write("_MS._FD", old);
    {
        // If the renaming away fails, the queue never leaves its name. At the other steps it
        // already stands as _MS.TMP and has to come back without any part of the new notice.
        WriteFault fault(step, "_MS.TMP");
        QVERIFY(!AppendForwardNotices({{"SALES", "2", "1"}}));
    }
    QCOMPARE(pf.read("_MS._FD"), old);
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::failingStep_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("queueExists");
    QTest::addColumn<int>("times"); // how often it fails; -1: every time
    addFailingStepRows("twice, ", 2);
    // This step fits only with a fault that ends. If it always failed, the queue would stay behind
    // as _MS.TMP, which queueThatCannotGoBackIsMendedNextTime checks.
    QTest::newRow("twice, renaming the queue back")
        << plat::WriteStep::Rename << "_MS._FD" << true << 2;
    addFailingStepRows("always, ", -1);
}

void tst_ForwardNotice::failingStep()
{
    QFETCH(plat::WriteStep, step);
    QFETCH(QString, file);
    QFETCH(bool, queueExists);
    QFETCH(int, times);
    ProgramFolder pf;
    if (queueExists)
        pf.write("_MS._FD", kOld);
    pf.write("_MS.BAK", "stale\r\n");
    // A fault that strikes twice is got over by a later try, so the append returns true. One that
    // strikes every time makes it give up after five failures and return false.
    const bool triedAgain = times >= 0;
    {
        WriteFault fault(step, file, 0, times);
        QCOMPARE(AppendForwardNotices({{"SALES", "2", "1"}}), triedAgain);
        // Tried a few times, not for ever.
        QCOMPARE(fault.failed(), triedAgain ? times : 5);
    }
    // Appended once, or the queue as it was; nothing else left.
    QMap<QString, QByteArray> expected;
    // Success leaves kOld + kAdded with kOld as backup, or kAdded alone for a new queue. Failure
    // leaves kOld without a backup, or an empty folder. The stale backup never survives.
    if (queueExists || triedAgain)
        expected.insert("_MS._FD",
                        (queueExists ? kOld : QByteArray()) + (triedAgain ? kAdded : ""));
    if (queueExists && triedAgain)
        expected.insert("_MS.BAK", kOld);
    QCOMPARE(folderFiles(pf), expected);
}

void tst_ForwardNotice::triesShareOneBudget_data()
{
    QTest::addColumn<int>("renameFails"); // renaming the queue away
    QTest::addColumn<int>("backupFails"); // making the backup
    QTest::addColumn<bool>("appended");
    QTest::newRow("six pauses in all") << 3 << 3 << true;
    // Each step would pass at its next try, but the pauses of one append are
    // few, so that the window stays answerable.
    QTest::newRow("a seventh pause") << 4 << 3 << false;
}

void tst_ForwardNotice::triesShareOneBudget()
{
    QFETCH(int, renameFails);
    QFETCH(int, backupFails);
    QFETCH(bool, appended);
    ProgramFolder pf;
    pf.write("_MS._FD", kOld);
    int renames = 0, backups = 0;
    const plat::WriteFaultHook previous = plat::setWriteFaultHook(
        [&](plat::WriteStep s, const QString &path) {
            if (s == plat::WriteStep::Rename && path.endsWith("/_MS.TMP") && renames < renameFails)
                return ++renames > 0;
            if (s == plat::WriteStep::Create && path.endsWith("/_MS.BAK") && backups < backupFails)
                return ++backups > 0;
            return false;
        });
    const bool done = AppendForwardNotices({{"SALES", "2", "1"}});
    plat::setWriteFaultHook(previous);
    QCOMPARE(done, appended);
    QCOMPARE(renames, renameFails);
    QCOMPARE(backups, backupFails);
    QCOMPARE(pf.read("_MS._FD"), appended ? kOld + kAdded : kOld);
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::queueThatCannotGoBackIsMendedNextTime_data()
{
    QTest::addColumn<int>("times"); // how often renaming it into place fails
    QTest::newRow("never goes back") << -1;
    // The put-back has tries of its own after the append's.
    QTest::newRow("goes back at the put-back's third try") << 7;
}

void tst_ForwardNotice::queueThatCannotGoBackIsMendedNextTime()
{
    QFETCH(int, times);
    ProgramFolder pf;
    pf.write("_MS._FD", kOld);
    {
        WriteFault fault(plat::WriteStep::Rename, "_MS._FD", 0, times);
        QVERIFY(!AppendForwardNotices({{"SALES", "2", "1"}}));
        if (times >= 0)
            QCOMPARE(fault.failed(), times);
    }
    if (times >= 0) {
        // Back as it was.
        QCOMPARE(folderFiles(pf), (QMap<QString, QByteArray> {{"_MS._FD", kOld}}));
        return;
    }
    // It could not be renamed back: _MS.TMP holds the old notices alone.
    QCOMPARE(folderFiles(pf), (QMap<QString, QByteArray> {{"_MS.TMP", kOld}}));
    QVERIFY(AppendForwardNotices({{"SUPPORT", "7", "0"}}));
    QCOMPARE(folderFiles(pf),
             (QMap<QString, QByteArray> {{"_MS._FD", kOld + "SUPPORT\r\n7\r\n0\r\n"},
                                         {"_MS.BAK", kOld}}));
}

void tst_ForwardNotice::leftoverTemporaryIsPutBack_data()
{
    QTest::addColumn<QByteArray>("temp");
    QTest::addColumn<QByteArray>("queue"); // empty: none
    QTest::addColumn<QByteArray>("recovered");
    const QByteArray whole = "SUPPORT\r\n12\r\n1\r\n";
    QTest::newRow("died after renaming away") << kOld << QByteArray() << kOld;
    QTest::newRow("died with its notice half written")
        << kOld + "SUPPORT\r\n1" << QByteArray() << kOld;
    QTest::newRow("died with two lines written") << kOld + "SUPPORT\r\n12\r\n"
                                                 << QByteArray() << kOld;
    QTest::newRow("died before the last line end")
        << kOld + "SUPPORT\r\n12\r\n1" << QByteArray() << kOld + whole;
    QTest::newRow("a half notice of CR lines") << QByteArray("PUBLIC\r3\r0\rSUPPORT\r12\r")
                                               << QByteArray() << QByteArray("PUBLIC\r3\r0\r");
    QTest::newRow("died before renaming back") << kOld + whole << QByteArray() << kOld + whole;
    QTest::newRow("a queue made anew since") << kOld << whole << kOld + whole;
    QTest::newRow("a put-back that died after joining") << kOld + whole << whole << kOld + whole;
}

void tst_ForwardNotice::leftoverTemporaryIsPutBack()
{
    QFETCH(QByteArray, temp);
    QFETCH(QByteArray, queue);
    QFETCH(QByteArray, recovered);
    ProgramFolder pf;
    pf.write("_MS.TMP", temp);
    pf.write("_MS.BAK", kOld);
    if (!queue.isEmpty())
        pf.write("_MS._FD", queue);
    // One call both recovers and appends. The backup is taken after the recovery, so it holds the
    // recovered notices and replaces the kOld written above.
    QVERIFY(AppendForwardNotices({{"SALES", "2", "1"}}));
    QCOMPARE(folderFiles(pf),
             (QMap<QString, QByteArray> {{"_MS._FD", recovered + kAdded}, {"_MS.BAK", recovered}}));
}

// A second console process: appends its notices and is killed at one step
// of its append, or appends notices one by one beside this one.
static int childAppend(const QStringList &args)
{
    gProgramDir = args.at(1);
    if (args.at(0) == "--killed-at") {
        const auto step = plat::WriteStep(args.at(2).toInt());
        const QString file = args.at(3);
        // The hook is asked before a step is carried out, and false lets the step go on. SIGKILL
        // ends the process without running destructors or other clean-up. The slash makes the file
        // name match whole.
        plat::setWriteFaultHook([step, file](plat::WriteStep s, const QString &path) {
            if (s == step && path.endsWith("/" + file))
                ::kill(::getpid(), SIGKILL);
            return false;
        });
        AppendForwardNotices({{"SUPPORT", "9", "3"}});
        return 1; // not killed
    }
    for (int i = 1; i <= args.at(2).toInt(); ++i) {
        if (!AppendForwardNotices({{args.at(3), QString::number(i), "1"}}))
            return 1;
    }
    return 0;
}

void tst_ForwardNotice::appendKilledHalfWay_data()
{
    QTest::addColumn<plat::WriteStep>("step");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("recovered");
    QTest::newRow("backing up") << plat::WriteStep::Create << "_MS.BAK" << kOld;
    QTest::newRow("extending") << plat::WriteStep::Write << "_MS.TMP" << kOld;
    // The child dies just before the named step. Here the notice already stands whole in _MS.TMP,
    // so it is kept; in the two rows above it has not been written yet and kOld alone comes back.
    QTest::newRow("renaming back")
        << plat::WriteStep::Rename << "_MS._FD" << kOld + "SUPPORT\r\n9\r\n3\r\n";
}

void tst_ForwardNotice::appendKilledHalfWay()
{
    QFETCH(plat::WriteStep, step);
    QFETCH(QString, file);
    QFETCH(QByteArray, recovered);
    ProgramFolder pf;
    pf.write("_MS._FD", kOld);
    QProcess killed;
    killed.start(QCoreApplication::applicationFilePath(),
                 {"--killed-at", pf.path(), QString::number(int(step)), file});
    QVERIFY(killed.waitForFinished(10000));
    // A child that got past the step would exit normally with 1, so this shows that it was really
    // killed.
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QVERIFY(!pf.exists("_MS._FD"));
    QVERIFY(pf.exists("_MS.TMP"));

    QVERIFY(AppendForwardNotices({{"SALES", "2", "1"}}));
    QCOMPARE(pf.read("_MS._FD"), recovered + kAdded);
    QCOMPARE(pf.read("_MS.BAK"), recovered);
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::queueChangedMeanwhile_data()
{
    QTest::addColumn<bool>("queueExists");
    QTest::addColumn<QString>("when"); // the rename before which it changes
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("queue"); // _MS._FD afterwards
    QTest::addColumn<QByteArray>("taken"); // what the engine took away ("" none)
    const QByteArray younger = "PUBLIC\r\n9\r\n1\r\n";
    QTest::newRow("renamed away by the engine") << true << "_MS.TMP"
                                                << "rename" << kAdded << kOld;
    QTest::newRow("read and deleted by the engine") << true << "_MS.TMP"
                                                    << "delete" << kAdded << kOld;
    QTest::newRow("made anew before a new queue is put in place")
        << false << "_MS._FD"
        << "make" << kAdded + younger << QByteArray();
    QTest::newRow("made anew before the queue is put back")
        << true << "_MS._FD"
        << "make" << kOld + kAdded + younger << QByteArray();
}

// The engine may take the queue away, or a queue appear, at any moment of
// an append: no notice is lost or written twice, none is cut.
void tst_ForwardNotice::queueChangedMeanwhile()
{
    QFETCH(bool, queueExists);
    QFETCH(QString, when);
    QFETCH(QString, change);
    QFETCH(QByteArray, queue);
    QFETCH(QByteArray, taken);
    ProgramFolder pf;
    if (queueExists)
        pf.write("_MS._FD", kOld);
    bool changed = false;
    const plat::WriteFaultHook previous
        = plat::setWriteFaultHook([&](plat::WriteStep s, const QString &path) {
              if (changed || s != plat::WriteStep::Rename || !path.endsWith("/" + when)
                  || (when == "_MS._FD" && !pf.exists("_MS.TMP")))
                  return false;
              changed = true;
              if (change == "rename")
                  QFile::rename(pf.file("_MS._FD"), pf.file("ENGINE.TMP"));
              else if (change == "delete")
                  QFile::remove(pf.file("_MS._FD"));
              else
                  pf.write("_MS._FD", "PUBLIC\r\n9\r\n1\r\n");
              return false;
          });
    const bool appended = AppendForwardNotices({{"SALES", "2", "1"}});
    plat::setWriteFaultHook(previous);
    QVERIFY(changed);
    QVERIFY(appended);
    QCOMPARE(pf.read("_MS._FD"), queue);
    QVERIFY(!pf.exists("_MS.TMP"));
    if (!taken.isEmpty() && change == "rename")
        QCOMPARE(pf.read("ENGINE.TMP"), taken);
}

void tst_ForwardNotice::secondWriterLosesNothing()
{
    ProgramFolder pf;
    constexpr int kEach = 100;
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                {"--append", pf.path(), QString::number(kEach), "SUPPORT"});
    QVERIFY(other.waitForStarted());
    // The appends overlap from the other's first on.
    QTRY_VERIFY_WITH_TIMEOUT(pf.exists("_MS._FD") || pf.exists("_MS.TMP"), 10000);
    for (int i = 1; i <= kEach; ++i)
        QVERIFY(AppendForwardNotices({{"SALES", QString::number(i), "1"}}));
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);

    // Every notice once, whole, each writer's in its order.
    const QStringList lines = plat::splitLines(pf.read("_MS._FD"));
    QCOMPARE(lines.size(), 2 * kEach * 3);
    QHash<QString, int> last;
    for (int i = 0; i < lines.size(); i += 3) {
        QCOMPARE(lines.at(i + 2), QString("1"));
        // last gives 0 for a name not seen yet, so each writer's numbers must run 1, 2, 3 and on
        // without a gap. A lost, doubled or swapped notice fails here.
        QCOMPARE(lines.at(i + 1).toInt(), last[lines.at(i)] + 1);
        last[lines.at(i)] = lines.at(i + 1).toInt();
    }
    QCOMPARE(last.value("SALES"), kEach);
    QCOMPARE(last.value("SUPPORT"), kEach);
    QCOMPARE(folderEntries(pf.path()), (QStringList {"_MS.BAK", "_MS._FD"}));
}

// The engine lists the queue when it next looks at it, which a busy machine
// can put off for a long while: the tests wait for the listing, bounded
// only against a hang.
constexpr int kEngineLooks = 60000;

// The log has other lines too, such as QUEUE with a size, so only those for notices are picked, in
// the order they were logged.
static QStringList listedNotices(const EngineStandIn &engine)
{
    return engine.log().filter(QRegularExpression("^FORWARD "));
}

void tst_ForwardNotice::engineListsTheQueue()
{
    ProgramFolder pf;
    pf.write("_MS._FD", kOld);
    EngineStandIn engine(pf.path());
    QVERIFY(engine.install());
    QVERIFY(engine.start());
    // What the queue held when it started.
    QTRY_COMPARE_WITH_TIMEOUT(listedNotices(engine),
                              (QStringList {"FORWARD PUBLIC,3,0", "FORWARD PUBLIC,4,2"}),
                              kEngineLooks);

    // Appended by the console: only the new ones are added to the list.
    QVERIFY(AppendForwardNotices({{"SALES", "2", "1"}, {"SALES", "2", "3"}}));
    QTRY_COMPARE_WITH_TIMEOUT(listedNotices(engine).mid(2),
                              (QStringList {"FORWARD SALES,2,1", "FORWARD SALES,2,3"}),
                              kEngineLooks);

    // A notice whose last line is not there yet waits until it is.
    const QByteArray queue = pf.read("_MS._FD");
    pf.write("_MS._FD", queue + "SUPPORT\r\n5\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(engine.log().contains(QString("QUEUE %1").arg(queue.size() + 12)),
                             kEngineLooks);
    QCOMPARE(listedNotices(engine).size(), 4);
    pf.write("_MS._FD", queue + "SUPPORT\r\n5\r\n0\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(listedNotices(engine).mid(4), QStringList {"FORWARD SUPPORT,5,0"},
                              kEngineLooks);

    // The stand-in only lists: the queue is left as the console wrote it.
    QCOMPARE(pf.read("_MS._FD"), queue + "SUPPORT\r\n5\r\n0\r\n");
}

void tst_ForwardNotice::demoForwardReachesTheEngine()
{
    ProgramFolder pf;
    QVERIFY(layOutDemo(pf));
    QVERIFY(!pf.exists("_MS._FD"));
    EngineStandIn engine(pf.path());
    QVERIFY(engine.install());
    QVERIFY(engine.start());

    // A message of SALES forwarded to SUPPORT, which forwards its new
    // messages to a voice number.
    BoxRecorder boxes;
    gCurrentMailbox = "SALES";
    gForwardMsgName = "VOICEMSG.005";
    gForwardFaxName.clear();
    frmForwardFaxMsg w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto found = w.lstExistingFaxes->findItems("SUPPORT", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(w.lstExistingFaxes->viewport(), Qt::LeftButton, {},
                      w.lstExistingFaxes->visualItemRect(found.first()).center());
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(pf.read("SUPPORT/VOICEMSG.003"), pf.read("SALES/VOICEMSG.005"));
    QCOMPARE(pf.read("_MS._FD"), QByteArray("SUPPORT\r\n4\r\n1\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNotices(engine), QStringList {"FORWARD SUPPORT,4,1"},
                              kEngineLooks);
}

// The tests start this same program as their second process, so its arguments are looked at before
// Qt Test parses them. QTEST_MAIN would leave no place for that.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && (args.at(0) == "--killed-at" || args.at(0) == "--append"))
        return childAppend(args);
    tst_ForwardNotice t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_forwardnotice.moc"
