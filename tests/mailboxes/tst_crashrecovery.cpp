// Each multi-step mailbox operation killed at every one of its steps (a
// second console process that kills itself just before the step), then
// one start: every data file is old or new and whole, every fax whole under
// one name, every notice of a copied item queued once, nothing of ours
// left behind.
#include "mailboxfixture.h"
#include "optionsfixture.h"
#include "writefaults.h"

#include "console/core/frmmainscreen.h"
#include "console/core/mailboxstore.h"
#include "console/core/startup.h"
#include "console/mailboxes/forwardnotice.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/mailboxchange.h"
#include "console/mailboxes/mailboxfiles.h"
#include "console/mailboxes/mailboxforward.h"
#include "console/mailboxes/mailboxmessages.h"
#include "platform/datafile.h"
#include "platform/filecopy.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

const QByteArray kOldQueue = "PUBLIC\r\n3\r\n0\r\n";
constexpr int kPages = 5;

QByteArray page(int n)
{
    return QByteArray(3000 + n, char('0' + n));
}

QString pageName(const QString &base, int n)
{
    return base + QStringLiteral(".00") + QString::number(n);
}

QByteArray queueOf(const QStringList &lines)
{
    return plat::crlfLines(lines);
}

// MARY forwards messages to her voice number and faxes to her fax number,
// PETE messages to his pager and faxes not at all.
Items mary(const QString &counter)
{
    return {{3, counter}, {7, "2"}, {10, "1"}, {14, "2"}, {17, "1"}};
}
Items pete(const QString &counter)
{
    return {{3, counter}, {7, "2"}, {10, "2"}, {14, "1"}, {17, "1"}};
}
QByteArray profile(const Items &items)
{
    return profileFrom(kTemplate, items).serialize();
}

// What the program folder of each operation holds before it runs.
void layOut(const QString &op, const MailboxFolder &pf)
{
    pf.mailbox("JOHN", true, profile({{3, "3"}}));
    if (op == "append")
        pf.write("_MS._FD", kOldQueue);
    if (op == "forward") {
        pf.write("_MS._FD", kOldQueue);
        pf.write("JOHN/VOICEMSG.003", QByteArray(5000, 'm'));
        for (int n = 1; n <= kPages; ++n)
            pf.write(pageName("JOHN/RECV003", n), page(n));
        pf.mailbox("MARY", true, profile(mary("5")));
        pf.mailbox("PETE", true, profile(pete("9")));
    }
    if (op == "save message" || op == "save fax") {
        pf.write("JOHN/VOICEMSG.003", QByteArray(5000, 'm'));
        for (int n = 1; n <= kPages; ++n)
            pf.write(pageName("JOHN/RECV003", n), page(n));
    }
    if (op == "fax new") {
        for (int n = 1; n <= kPages; ++n)
            pf.write(pageName("DOC", n), page(n));
    }
}

// The operation as the windows run it.
void run(const QString &op)
{
    const QString john = programPath("JOHN");
    QString detail;
    if (op == "append" || op == "new queue") {
        AppendForwardNotices({{"SUPPORT", "9", "3"}, {"SUPPORT", "9", "1"}});
    } else if (op == "forward") {
        ForwardRun forward({"JOHN", "VOICEMSG.003", "RECV003"});
        forward.serve("MARY");
        forward.serve("PETE");
        forward.queue();
    } else if (op == "save message") {
        SaveMailboxMessage(john, "VOICEMSG.003", true, &detail);
    } else if (op == "save fax") {
        SaveMailboxFax(john, "RECV003", &detail);
    } else if (op == "fax new") {
        QString number;
        if (TakeNewMessageNumber("JOHN", &number)
            && CopyFaxDocumentIn(gProgramDir, "DOC", john, number, &detail) == FaxCopy::Done)
            AdvanceMessageCounter("JOHN", number);
    }
}

// The child: every step of a write, a copy, a rename or a removal counts;
// it dies by SIGKILL just before step killAt.
int child(const QStringList &args)
{
    gProgramDir = args.at(2);
    const int killAt = args.at(1).toInt();
    // Where the file system has no unnamed files, a kill leaves named
    // temporaries for the start-up to take.
    if (qEnvironmentVariableIsSet("CRASHTEST_NAMED_TEMPORARIES"))
        plat::setUnnamedTemporaries(false);
    static int steps = 0;
    static int at = 0;
    at = killAt;
    const auto step = [] {
        if (++steps == at)
            ::kill(::getpid(), SIGKILL);
    };
    plat::setWriteFaultHook([step](plat::WriteStep, const QString &) {
        step();
        return false;
    });
    plat::setCopyFault([step](const QString &) {
        step();
        return qint64(-1);
    });
    SetMailboxFileFaultHook([step](const QString &) {
        step();
        return false;
    });
    run(args.at(3));
    return 0;
}

// Takes the files of a set out of got: all of them with their bytes, or
// none; which, in *present.
bool wholeOrAbsent(QMap<QString, QByteArray> &got, const QMap<QString, QByteArray> &set,
                   bool *present = nullptr)
{
    int there = 0;
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (!got.contains(it.key()))
            continue;
        if (got.take(it.key()) != it.value())
            return false;
        ++there;
    }
    if (present)
        *present = there > 0;
    return there == 0 || there == set.size();
}

QMap<QString, QByteArray> faxFiles(const QString &base)
{
    QMap<QString, QByteArray> out;
    for (int n = 1; n <= kPages; ++n)
        out.insert(pageName(base, n), page(n));
    return out;
}

// After the start: the folder as the operation leaves it whole, done or
// not; "" when it is, else what is wrong.
QString judge(const QString &op, QMap<QString, QByteArray> got)
{
    for (const QString &name : got.keys()) {
        const QString file = QFileInfo(name).fileName();
        // The start-up clean-up takes a copy's own temporary; whatever is
        // left and not expected below is reported.
        if (file == kForwardQueueTemp || file == kForwardRecord || file == kMailboxChangeRecord
            || plat::isTemporaryName(file))
            return "left behind: " + name;
    }
    const QByteArray johnProfile = profile({{3, "3"}});
    if (op == "append" || op == "new queue") {
        const QByteArray old = op == "append" ? kOldQueue : QByteArray();
        const QByteArray queue = got.take("_MS._FD");
        if (queue != old && queue != old + queueOf({"SUPPORT", "9", "3", "SUPPORT", "9", "1"}))
            return "queue: " + QString::fromLatin1(queue);
        got.remove("_MS.BAK");
        got.remove("JOHN/PROFILE.DAT");
    } else if (op == "forward") {
        QStringList notices;
        for (const auto &[name, number, counter, items, newItems, message, fax] :
             {std::tuple {"MARY", "005", "6", mary("5"), mary("6"), "1", "3"},
              std::tuple {"PETE", "009", "10", pete("9"), pete("10"), "0", ""}}) {
            const QString t = QString(name) + "/";
            const QByteArray p = got.take(t + "PROFILE.DAT");
            bool hasMessage = false, hasFax = false;
            if (!wholeOrAbsent(got, {{t + "VOICEMSG." + number, QByteArray(5000, 'm')}},
                               &hasMessage))
                return QString(name) + "'s message is not whole";
            QMap<QString, QByteArray> pages;
            for (int n = 1; n <= kPages; ++n)
                pages.insert(t + pageName(QString("RECV") + number, n), page(n));
            if (!wholeOrAbsent(got, pages, &hasFax))
                return QString(name) + "'s fax is not whole";
            if (hasFax && !hasMessage)
                return QString(name) + " got the fax without the message";
            if (p != profile(newItems) && (p != profile(items) || hasMessage))
                return QString(name) + "'s profile";
            if (hasMessage)
                notices << name << counter << message;
            if (hasFax && *fax)
                notices << name << counter << fax;
        }
        const QByteArray queue = got.take("_MS._FD");
        if (queue != kOldQueue + queueOf(notices))
            return "queue: " + QString::fromLatin1(queue);
        got.remove("_MS.BAK");
        got.remove("JOHN/PROFILE.DAT");
        if (!wholeOrAbsent(got, {{"JOHN/VOICEMSG.003", QByteArray(5000, 'm')}}))
            return "the source";
        if (!wholeOrAbsent(got, faxFiles("JOHN/RECV003")))
            return "the source's fax";
    } else if (op == "save message" || op == "save fax") {
        const bool message = op == "save message";
        bool fresh = false, saved = false;
        QMap<QString, QByteArray> before = faxFiles("JOHN/RECV003");
        QMap<QString, QByteArray> after = faxFiles("JOHN/REST003");
        if (message) {
            before.insert("JOHN/VOICEMSG.003", QByteArray(5000, 'm'));
            after.insert("JOHN/VOICESTR.003", QByteArray(5000, 'm'));
        } else if (got.take("JOHN/VOICEMSG.003") != QByteArray(5000, 'm')) {
            // The message is no part of a fax's save.
            return "the message";
        }
        if (!wholeOrAbsent(got, before, &fresh) || !wholeOrAbsent(got, after, &saved)
            || fresh == saved)
            return "split between two names";
        if (got.take("JOHN/PROFILE.DAT") != johnProfile)
            return "profile";
    } else if (op == "fax new") {
        bool copied = false;
        if (!wholeOrAbsent(got, faxFiles("JOHN/RECV003"), &copied))
            return "a part of the fax";
        const QByteArray p = got.take("JOHN/PROFILE.DAT");
        if (p != johnProfile && p != profile({{3, "4"}}))
            return "profile";
        for (int n = 1; n <= kPages; ++n)
            got.remove(pageName("DOC", n));
    }
    if (!got.isEmpty())
        return "more: " + got.keys().join(' ');
    return QString();
}

} // namespace

class tst_CrashRecovery : public QObject
{
    Q_OBJECT
private slots:
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void foreignRecordsLeftAlone();
    void consoleStartRecovers();
};

void tst_CrashRecovery::killedAtEveryStep_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("least"); // steps it takes at least
    QTest::newRow("append to the queue") << "append" << 10;
    QTest::newRow("a new queue") << "new queue" << 5;
    QTest::newRow("forward a message with its fax to two") << "forward" << 30;
    QTest::newRow("save a message with its fax") << "save message" << 6;
    QTest::newRow("save a fax") << "save fax" << 5;
    QTest::newRow("copy a fax document in") << "fax new" << 10;
}

void tst_CrashRecovery::killedAtEveryStep()
{
    QFETCH(QString, op);
    QFETCH(int, least);
    for (const bool named : {false, true}) {
        int kills = 0;
        for (int at = 1;; ++at) {
            QVERIFY2(at < 1000, "the operation never ends");
            MailboxFolder pf;
            layOut(op, pf);
            QProcess killed;
            if (named) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("CRASHTEST_NAMED_TEMPORARIES", "1");
                killed.setProcessEnvironment(env);
            }
            killed.start(QCoreApplication::applicationFilePath(),
                         {"--kill-at", QString::number(at), pf.path(), op});
            QVERIFY(killed.waitForFinished(30000));
            const bool done = killed.exitStatus() == QProcess::NormalExit;
            if (done)
                QCOMPARE(killed.exitCode(), 0);
            else
                ++kills;
            // The next start.
            RemoveCrashLeftovers(pf.path());
            QVERIFY(RecoverForwarding());
            const QString wrong = judge(op, snapshot(pf.path()));
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QString("killed before step %1: %2").arg(at).arg(wrong)));
            if (done)
                break;
        }
        QVERIFY2(kills >= least, qPrintable(QString::number(kills)));
        qInfo("%s%s: killed at each of %d steps", qPrintable(op),
              named ? " (named temporaries)" : "", kills);
    }
}

// A file of the records' names that we did not write is no record: the
// start leaves it, and the files it names, as they are.
void tst_CrashRecovery::foreignRecordsLeftAlone()
{
    MailboxFolder pf;
    pf.mailbox("JOHN", true, profile({{3, "3"}}));
    pf.write("JOHN/_CHANGE.JNL", "COPY\r\nRECV003.002\r\n");
    pf.write("JOHN/RECV003.002", "page");
    pf.write("_FORWARD.JNL", "my notes\r\n");
    pf.write("_MS._FD", kOldQueue);
    const QMap<QString, QByteArray> before = snapshot(pf.path());
    QVERIFY(RecoverForwarding());
    QCOMPARE(snapshot(pf.path()), before);
}

// The console's own start does it: a queue left as _MS.TMP, a save and a
// forward cut short are whole again before the first window opens.
void tst_CrashRecovery::consoleStartRecovers()
{
    MailboxFolder pf;
    pf.mailbox("JOHN", true, profile({{3, "4"}}));
    pf.mailbox("MARY", true, profile(mary("6")));
    pf.write("_MS.TMP", kOldQueue);
    pf.write("JOHN/VOICESTR.003", "message");
    pf.write("JOHN/RECV003.001", "page");
    pf.write("JOHN/_CHANGE.JNL",
             kMailboxChangeMark
                 + "\r\nRENAME\r\nVOICEMSG.003\r\nVOICESTR.003\r\n"
                   "RECV003.001\r\nREST003.001\r\n");
    pf.write("MARY/VOICEMSG.005", "message");
    pf.write("_FORWARD.JNL",
             kForwardRecordMark
                 + "\r\nMARY\r\n005\r\n6\r\nVOICEMSG.005\r\n1\r\n3\r\n"
                   "1\r\nRECV005.001\r\n");
    RegisterMailboxWindows();
    frmMainScreen w;
    BoxRecorder boxes;
    StartupOptions o;
    o.programFolder = pf.path();
    o.programFileName = "kalw";
    o.checkSingleCopy = false;
    QVERIFY(RunStartup(&w, o));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(pf.read("_MS._FD"), kOldQueue + queueOf({"MARY", "6", "1"}));
    QCOMPARE(pf.files(), QStringList({"_MS.BAK", "_MS._FD"}));
    QCOMPARE(pf.files("JOHN"), QStringList({"PROFILE.DAT", "REST003.001", "VOICESTR.003"}));
    QCOMPARE(pf.files("MARY"), QStringList({"PROFILE.DAT", "VOICEMSG.005"}));
    SetStartupRecovery({});
}

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 4 && args.at(0) == "--kill-at") {
        QCoreApplication app(argc, argv);
        return child(args);
    }
    QApplication app(argc, argv);
    tst_CrashRecovery t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_crashrecovery.moc"
