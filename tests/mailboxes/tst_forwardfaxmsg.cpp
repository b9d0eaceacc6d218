// Forwarding a message or a fax to other voice mailboxes as the owner does
// it: the targets offered, picking them, the copies under each target's
// next number, the counters, the progress shown, the notice queue's bytes,
// and what a failing copy, a full queue and leaving without forwarding do.
#include "boxes.h"
#include "closeways.h"
#include "mailboxfixture.h"
#include "optionsfixture.h"
#include "widgets.h"
#include "writefaults.h"

#include "console/core/mailboxstore.h"
#include "console/core/openers.h"
#include "console/mailboxes/forwardnotice.h"
#include "console/mailboxes/frmforwardfaxmsg.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "console/mailboxes/frmplaymbxmsgs.h"
#include "console/mailboxes/mailboxglobals.h"
#include "platform/filecopy.h"

#include <QApplication>
#include <QDirIterator>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Forwarding settings of a target: message forwarding (item 7) and its mode
// (item 10), fax forwarding (item 14) and its mode (item 17); "1" is off,
// voice or fax number, "2" on or pager.
Items settings(const QString &counter, const char *msgOn, const char *msgMode, const char *faxOn,
               const char *faxMode)
{
    return {{3, counter}, {7, msgOn}, {10, msgMode}, {14, faxOn}, {17, faxMode}};
}

QByteArray profileBytes(Items items, const QString &counter = QString())
{
    if (!counter.isEmpty())
        items.append({3, counter});
    return profileFrom(kTemplate, items).serialize();
}

QByteArray queueBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// Restores the copies' fault when a test ends.
struct CopyFaultGuard
{
    explicit CopyFaultGuard(plat::CopyFault f) : previous(plat::setCopyFault(std::move(f))) { }
    ~CopyFaultGuard() { plat::setCopyFault(previous); }
    plat::CopyFault previous;
};

// A write fault for the life of the guard.
struct WriteHookGuard
{
    explicit WriteHookGuard(plat::WriteFaultHook h)
        : previous(plat::setWriteFaultHook(std::move(h)))
    {
    }
    ~WriteHookGuard() { plat::setWriteFaultHook(previous); }
    plat::WriteFaultHook previous;
};

// What the progress display showed when a copy began.
struct Shown
{
    QString what, name, mailbox;
    bool listShown = true;
};

} // namespace

class tst_ForwardFaxMsg : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailboxFolder> pf;
    std::unique_ptr<frmForwardFaxMsg> w;

    void target(const QString &name, const Items &items) const
    {
        pf->mailbox(name, true, profileBytes(items));
    }
    // The window as the messages or faxes window opens it.
    void open(const QString &message, const QString &fax, const QString &origName = QString())
    {
        gCurrentMailbox = "JOHN";
        gForwardMsgName = message;
        gForwardMsgOrigName = origName;
        gForwardFaxName = fax;
        w = std::make_unique<frmForwardFaxMsg>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    static void pick(frmForwardFaxMsg &d, const QStringList &names)
    {
        QListWidget *list = d.lstExistingFaxes;
        for (const QString &name : names) {
            const auto found = list->findItems(name, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
        }
    }
    // Forwards and expects one "Forwarding Error" box; its text.
    QString forwardWithErrorBox()
    {
        BoxRecorder boxes;
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        [&] {
            QVERIFY(!w->isVisible());
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().title, QStringLiteral("Forwarding Error"));
            QCOMPARE(boxes.last().buttons, plat::MsgButtons::Ok);
        }();
        return boxes.last().text;
    }
    static void expectGlobalsEmpty()
    {
        QCOMPARE(gForwardMsgName, QString());
        QCOMPARE(gForwardMsgOrigName, QString());
        QCOMPARE(gForwardFaxName, QString());
    }

private slots:
    void initTestCase() { RegisterMailboxWindows(); }
    void init()
    {
        pf = std::make_unique<MailboxFolder>();
        pf->mailbox("JOHN", true, profileWithNumber("3"));
        gMailboxesChanged = 0;
    }
    void cleanup()
    {
        w.reset();
        pf.reset();
    }

    void forwardAnnotatedMessageToTwo();
    void listShowsTheForward();
    void targetsOffered();
    void selectAllAndEmptySelection();
    void numberStepsPastExistingFiles_data();
    void numberStepsPastExistingFiles();
    void faxPagesPartlyMissing_data();
    void faxPagesPartlyMissing();
    void forwardingOffQueuesNothing_data();
    void forwardingOffQueuesNothing();
    void leavingWithoutForwarding_data();
    void leavingWithoutForwarding();
    void failingTargetGetsABox_data();
    void failingTargetGetsABox();
    void queueThatCannotBeWritten();
};

// From the messages window: the owner records an annotation, picks two
// mailboxes and forwards. Each target holds the annotated message and the
// fax pages under its own next number, its counter advanced; the source is
// as it was; the notices are appended to the queue that was there.
void tst_ForwardFaxMsg::forwardAnnotatedMessageToTwo()
{
    QByteArray message = voiceBytes(10550, 254);
    for (int i = 0; i < message.size(); ++i)
        message[i] = char(i % 251);
    const QByteArray annotation(1000, 'a');
    pf->write("JOHN/VOICEMSG.003", message);
    pf->write("JOHN/RECV003.001", "page one");
    pf->write("JOHN/RECV003.002", "page two");
    // MARY forwards messages to her voice number and faxes to her pager,
    // PETE messages to his pager and no faxes.
    target("MARY", settings("5", "2", "1", "2", "2"));
    target("PETE", settings("9", "2", "2", "1", "1"));
    const QByteArray oldQueue = queueBytes({"ANN", "4", "1", "BOB", "12", "3"});
    pf->write("_MS._FD", oldQueue);
    gSelectedMailbox = "JOHN";
    const QMap<QString, QByteArray> source = snapshot(pf->file("JOHN"));

    frmPlayMBXMsgs messages;
    messages.show();
    QList<Shown> shown;
    ModalDriver modal;
    modal.then([&](QDialog &d) {
        // The owner records the annotation in the Play/Record window.
        pf->write("JOHN/_ANNTMP.MSG", annotation);
        d.findChild<QToolButton *>("cmdExit")->click();
    });
    modal.then([&](QDialog &d) {
        auto &f = static_cast<frmForwardFaxMsg &>(d);
        QCOMPARE(listLines(f.lstExistingFaxes), QStringList({"MARY", "PETE"}));
        pick(f, {"PETE", "MARY"});
        const CopyFaultGuard watch([&](const QString &) {
            shown.append({f.lblMsgOrFax->text(), f.lblMsgFaxName->text(), f.lblMailbox->text(),
                          f.pnlList->isVisible()});
            return qint64(-1);
        });
        QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
    });
    BoxRecorder boxes;
    boxes.answer(plat::MsgYes);
    messages.cmdForward->click();
    QCOMPARE(modal.opened, QStringList({"frmPlayRecord", "frmForwardFaxMsg"}));
    QCOMPARE(boxes.count(), 1); // the annotation question only

    const QByteArray joined = annotation + QByteArray(5000, '\0') + message.mid(549, 10000);
    QCOMPARE(pf->files("MARY"),
             QStringList({"PROFILE.DAT", "RECV005.001", "RECV005.002", "VOICEMSG.005"}));
    QCOMPARE(pf->read("MARY/VOICEMSG.005"), joined);
    QCOMPARE(pf->read("MARY/RECV005.001"), QByteArray("page one"));
    QCOMPARE(pf->read("MARY/RECV005.002"), QByteArray("page two"));
    QCOMPARE(pf->read("MARY/PROFILE.DAT"), profileBytes(settings("6", "2", "1", "2", "2")));
    QCOMPARE(pf->files("PETE"),
             QStringList({"PROFILE.DAT", "RECV009.001", "RECV009.002", "VOICEMSG.009"}));
    QCOMPARE(pf->read("PETE/VOICEMSG.009"), joined);
    QCOMPARE(pf->read("PETE/RECV009.002"), QByteArray("page two"));
    QCOMPARE(pf->read("PETE/PROFILE.DAT"), profileBytes(settings("10", "2", "2", "1", "1")));
    QCOMPARE(snapshot(pf->file("JOHN")), source);

    QCOMPARE(pf->read("_MS._FD"),
             oldQueue + queueBytes({"MARY", "6", "1", "MARY", "6", "2", "PETE", "10", "0"}));
    QCOMPARE(pf->read("_MS.BAK"), oldQueue);
    QVERIFY(!pf->exists("_MS.TMP"));
    QCOMPARE(gMailboxesChanged, 1);
    expectGlobalsEmpty();

    // The list was gone while the copies were made; the annotated message
    // showed under the name of the message it precedes.
    const auto row = [](const char *what, const char *name, const char *mailbox) {
        return QStringList {what, name, mailbox, "hidden"};
    };
    QList<QStringList> seen;
    for (const Shown &s : shown)
        seen.append({s.what, s.name, s.mailbox, s.listShown ? "shown" : "hidden"});
    const char *msg = "Forwarding the message";
    const char *fax = "Forwarding the fax";
    QCOMPARE(seen,
             QList<QStringList>({row(msg, "VOICEMSG.003", "MARY"), row(fax, "RECV003", "MARY"),
                                 row(fax, "RECV003", "MARY"), row(msg, "VOICEMSG.003", "PETE"),
                                 row(fax, "RECV003", "PETE"), row(fax, "RECV003", "PETE")}));
}

// From the mailbox list: a message with its fax forwarded from JOHN's
// messages reaches MARY, and the list shows it when the messages close.
void tst_ForwardFaxMsg::listShowsTheForward()
{
    pf->write("JOHN/VOICEMSG.003", voiceBytes(900));
    pf->write("JOHN/RECV003.001", "page");
    target("MARY", settings("5", "1", "1", "1", "1"));
    frmMBXMsgs list;
    list.show();
    QCOMPARE(listLines(list.lstMailboxes),
             QStringList({"JOHN       1    1    0    0    ", "MARY       0    0    0    0    "}));
    list.lstMailboxes->setCurrentRow(0);
    ModalDriver modal;
    modal.then([](QDialog &d) {
        auto &messages = static_cast<frmPlayMBXMsgs &>(d);
        messages.cmdForward->click();
        messages.cmdExit->click();
    });
    modal.then([](QDialog &d) {
        auto &f = static_cast<frmForwardFaxMsg &>(d);
        pick(f, {"MARY"});
        QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
    });
    BoxRecorder boxes;
    boxes.answer(plat::MsgNo); // no annotation
    QTest::mouseClick(list.cmdMsgs, Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList({"frmPlayMBXMsgs", "frmForwardFaxMsg"}));
    QCOMPARE(listLines(list.lstMailboxes),
             QStringList({"JOHN       1    1    0    0    ", "MARY       1    1    0    0    "}));
    QCOMPARE(pf->files("MARY"), QStringList({"PROFILE.DAT", "RECV005.001", "VOICEMSG.005"}));
    QCOMPARE(gMailboxesChanged, 0);
}

// Only the other voice mailboxes are offered, sorted without regard to
// case, the first one
// current but not picked: no message-group entry, no folder that cannot be
// written or is hidden, no folder without a profile.
void tst_ForwardFaxMsg::targetsOffered()
{
    target("PETE", {});
    target("ANN", {});
    target("bob", {});
    pf->write("GROUP/MPROFILE.DAT", kEntryTemplate);
    pf->write("EMPTY/README", "x");
    pf->write(".HIDDEN/PROFILE.DAT", kTemplate);
    pf->write("LOCKED/PROFILE.DAT", kTemplate);
    QFile::setPermissions(pf->file("LOCKED"), QFile::ReadOwner | QFile::ExeOwner);
    pf->write("NOTES.TXT", "not a folder");
    open("VOICEMSG.001", QString());
    QCOMPARE(listLines(w->lstExistingFaxes), QStringList({"ANN", "bob", "PETE"}));
    QCOMPARE(w->lstExistingFaxes->currentRow(), 0);
    QVERIFY(w->lstExistingFaxes->selectedItems().isEmpty());
    QVERIFY(w->pnlList->isVisible());
    for (QWidget *hidden :
         {static_cast<QWidget *>(w->lblMsgFaxName), static_cast<QWidget *>(w->lblMailbox)})
        QVERIFY(!hidden->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Forwarding"));
    QFile::setPermissions(pf->file("LOCKED"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Select All picks every mailbox, a second click on an entry drops it
// again; with nothing picked, or nothing to pick, Forward only closes.
void tst_ForwardFaxMsg::selectAllAndEmptySelection()
{
    pf->write("JOHN/VOICEMSG.003", voiceBytes(600));
    target("ANN", settings("1", "1", "1", "1", "1"));
    target("PETE", settings("1", "1", "1", "1", "1"));
    open("VOICEMSG.003", QString());
    QTest::mouseClick(w->cmdAll, Qt::LeftButton);
    QCOMPARE(w->lstExistingFaxes->selectedItems().size(), 2);
    pick(*w, {"ANN"});
    QCOMPARE(w->lstExistingFaxes->selectedItems().size(), 1);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(pf->files("ANN"), QStringList({"PROFILE.DAT"}));
    QCOMPARE(pf->files("PETE"), QStringList({"PROFILE.DAT", "VOICEMSG.001"}));

    // Nothing picked.
    const QMap<QString, QByteArray> before = snapshot(pf->path());
    gMailboxesChanged = 0;
    open("VOICEMSG.003", QString());
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(snapshot(pf->path()), before);
    QCOMPARE(gMailboxesChanged, 0);
    expectGlobalsEmpty();

    // The only voice mailbox is the source.
    QDir(pf->file("ANN")).removeRecursively();
    QDir(pf->file("PETE")).removeRecursively();
    open("VOICEMSG.003", QString());
    QCOMPARE(w->lstExistingFaxes->count(), 0);
    QTest::mouseClick(w->cmdAll, Qt::LeftButton);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->files("JOHN"), QStringList({"PROFILE.DAT", "VOICEMSG.003"}));
    QCOMPARE(gMailboxesChanged, 0);
    expectGlobalsEmpty();
}

void tst_ForwardFaxMsg::numberStepsPastExistingFiles_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QStringList>("existing"); // files of MARY before
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("after"); // the counter afterwards, and the notice's number
    QTest::newRow("free") << "7" << QStringList() << "007"
                          << "8";
    QTest::newRow("three digits") << "123" << QStringList() << "123"
                                  << "124";
    QTest::newRow("message there") << "5" << QStringList {"VOICEMSG.005"} << "006"
                                   << "7";
    QTest::newRow("saved message there") << "5" << QStringList {"VOICESTR.005"} << "006"
                                         << "7";
    QTest::newRow("fax there") << "5" << QStringList {"RECV005.001", "RECV005.002"} << "006"
                               << "7";
    QTest::newRow("comment there") << "5" << QStringList {"_MSGTXT/VOICE005._TX"} << "006"
                                   << "7";
    QTest::newRow("two numbers taken")
        << "5" << QStringList {"REST005.001", "VOICEMSG.006", "_MSGTXT/RECV006._TX"} << "007"
        << "8";
}

// The number steps past every number whose files the target holds, so
// nothing of the target is overwritten.
void tst_ForwardFaxMsg::numberStepsPastExistingFiles()
{
    QFETCH(QString, counter);
    QFETCH(QStringList, existing);
    QFETCH(QString, number);
    QFETCH(QString, after);
    pf->write("JOHN/VOICESTR.003", "saved message");
    pf->write("JOHN/REST003.001", "saved page");
    const Items mary = settings(counter, "2", "1", "2", "1");
    target("MARY", mary);
    for (const QString &f : existing)
        pf->write("MARY/" + f, "old " + f.toLatin1());
    open("VOICESTR.003", "REST003");
    pick(*w, {"MARY"});
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    for (const QString &f : existing)
        QCOMPARE(pf->read("MARY/" + f), "old " + f.toLatin1());
    QCOMPARE(pf->read("MARY/VOICEMSG." + number), QByteArray("saved message"));
    QCOMPARE(pf->read("MARY/RECV" + number + ".001"), QByteArray("saved page"));
    QCOMPARE(pf->files("MARY").size(), 3 + existing.filter(QRegularExpression("^[^_]")).size());
    QCOMPARE(pf->read("MARY/PROFILE.DAT"), profileBytes(mary, after));
    QCOMPARE(pf->read("_MS._FD"), queueBytes({"MARY", after, "1", "MARY", after, "3"}));
    QVERIFY(!pf->exists("_MS.BAK"));
}

void tst_ForwardFaxMsg::faxPagesPartlyMissing_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QStringList>("sourceFiles");
    QTest::addColumn<QStringList>("made"); // in MARY besides PROFILE.DAT
    QTest::addColumn<QStringList>("queue"); // "" when no queue is written
    QTest::addColumn<QStringList>("shownNames");
    QTest::newRow("a page between missing")
        << ""
        << "RECV004" << QStringList {"RECV004.001", "RECV004.003"}
        << QStringList {"RECV005.001", "RECV005.003"} << QStringList {"MARY", "6", "2"}
        << QStringList {"RECV004", "RECV004"};
    QTest::newRow("message whose fax is gone")
        << "VOICEMSG.004"
        << "RECV004" << QStringList {"VOICEMSG.004"} << QStringList {"VOICEMSG.005"}
        << QStringList {"MARY", "6", "0"} << QStringList {"VOICEMSG.004"};
    QTest::newRow("fax without pages") << ""
                                       << "RECV004" << QStringList {"RECV005.001"} << QStringList()
                                       << QStringList() << QStringList();
    QTest::newRow("annotation for a saved fax")
        << "_ANNTMP.MSG"
        << "REST004" << QStringList {"_ANNTMP.MSG", "REST004.001", "RECV004.001"}
        << QStringList {"RECV005.001", "VOICEMSG.005"}
        << QStringList {"MARY", "6", "0", "MARY", "6", "2"}
        << QStringList {"ANNOTATION", "REST004"};
    // The source's files are found without regard to case; the copies take
    // the target's names.
    QTest::newRow("source files in another case")
        << "VOICEMSG.004"
        << "RECV004" << QStringList {"voicemsg.004", "recv004.001", "Recv004.002"}
        << QStringList {"RECV005.001", "RECV005.002", "VOICEMSG.005"}
        << QStringList {"MARY", "6", "0", "MARY", "6", "2"}
        << QStringList {"VOICEMSG.004", "RECV004", "RECV004"};
}

// Notices only for what was copied: a fax whose pages are gone is no fax.
void tst_ForwardFaxMsg::faxPagesPartlyMissing()
{
    QFETCH(QString, message);
    QFETCH(QString, fax);
    QFETCH(QStringList, sourceFiles);
    QFETCH(QStringList, made);
    QFETCH(QStringList, queue);
    QFETCH(QStringList, shownNames);
    for (const QString &f : sourceFiles)
        pf->write("JOHN/" + f, f.toUpper().toLatin1());
    const Items mary = settings("5", "2", "2", "2", "2");
    target("MARY", mary);
    open(message, fax);
    pick(*w, {"MARY"});
    QStringList shown;
    {
        const CopyFaultGuard watch([&](const QString &) {
            shown << w->lblMsgFaxName->text();
            return qint64(-1);
        });
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    }
    QVERIFY(!w->isVisible());
    QCOMPARE(pf->files("MARY"), QStringList({"PROFILE.DAT"}) + made);
    for (const QString &f : made) {
        const QString from = f.startsWith("VOICE") ? message : fax + f.mid(7);
        QCOMPARE(pf->read("MARY/" + f), from.toLatin1());
    }
    // The number was taken either way.
    QCOMPARE(pf->read("MARY/PROFILE.DAT"), profileBytes(mary, "6"));
    QCOMPARE(pf->read("_MS._FD"), queue.isEmpty() ? QByteArray() : queueBytes(queue));
    QCOMPARE(pf->exists("_MS._FD"), !queue.isEmpty());
    QCOMPARE(shown, shownNames);
    QCOMPARE(gMailboxesChanged, 1);
}

void tst_ForwardFaxMsg::forwardingOffQueuesNothing_data()
{
    QTest::addColumn<bool>("queueThere");
    QTest::newRow("no queue") << false;
    QTest::newRow("a queue and its backup") << true;
}

// A target that forwards nothing onwards gets the copies and a new number
// but no notice; with no notice at all the queue files are not touched.
void tst_ForwardFaxMsg::forwardingOffQueuesNothing()
{
    QFETCH(bool, queueThere);
    pf->write("JOHN/VOICEMSG.003", "message");
    pf->write("JOHN/RECV003.001", "page");
    const Items off = settings("5", "1", "1", "1", "1");
    target("MARY", off);
    const QByteArray oldQueue = queueBytes({"ANN", "4", "1"});
    if (queueThere) {
        pf->write("_MS._FD", oldQueue);
        pf->write("_MS.BAK", "older");
    }
    open("VOICEMSG.003", "RECV003");
    pick(*w, {"MARY"});
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QCOMPARE(pf->files("MARY"), QStringList({"PROFILE.DAT", "RECV005.001", "VOICEMSG.005"}));
    QCOMPARE(pf->read("MARY/PROFILE.DAT"), profileBytes(off, "6"));
    QCOMPARE(pf->exists("_MS._FD"), queueThere);
    if (queueThere) {
        QCOMPARE(pf->read("_MS._FD"), oldQueue);
        QCOMPARE(pf->read("_MS.BAK"), QByteArray("older"));
    } else {
        QVERIFY(!pf->exists("_MS.BAK"));
    }
}

void tst_ForwardFaxMsg::leavingWithoutForwarding_data()
{
    addCloseWays();
}

// Cancel, the close box and Escape copy and queue nothing, however the
// list was picked, and leave none of the forwarding globals set.
void tst_ForwardFaxMsg::leavingWithoutForwarding()
{
    QFETCH(CloseWay, way);
    pf->write("JOHN/_FORWARD.MSG", "annotated");
    pf->write("JOHN/VOICEMSG.003", "message");
    pf->write("JOHN/RECV003.001", "page");
    target("MARY", settings("5", "2", "1", "2", "1"));
    const QMap<QString, QByteArray> before = snapshot(pf->path());
    open("_FORWARD.MSG", "RECV003", "VOICEMSG.003");
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->cmdAll, Qt::LeftButton);
    closeBy(way, *w, w->cmdCancel);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(snapshot(pf->path()), before);
    QCOMPARE(gMailboxesChanged, 0);
    expectGlobalsEmpty();
}

void tst_ForwardFaxMsg::failingTargetGetsABox_data()
{
    QTest::addColumn<QString>("failing"); // the file in PETE whose making fails
    QTest::addColumn<QStringList>("made"); // what PETE holds afterwards besides PROFILE.DAT
    QTest::addColumn<QString>("peteCounter");
    QTest::addColumn<QStringList>("peteNotices");
    QTest::addColumn<bool>("taken"); // its name taken meanwhile, not a full disk
    // Half a fax is no fax: the pages made before the failing one go.
    QTest::newRow("second page") << "RECV009.002" << QStringList {"VOICEMSG.009"} << "10"
                                 << QStringList {"PETE", "10", "1"} << false;
    QTest::newRow("first page, made last") << "RECV009.001" << QStringList {"VOICEMSG.009"} << "10"
                                           << QStringList {"PETE", "10", "1"} << false;
    QTest::newRow("message") << "VOICEMSG.009" << QStringList() << "10" << QStringList() << false;
    QTest::newRow("profile") << "PROFILE.DAT" << QStringList() << "9" << QStringList() << false;
    // The engine recorded a message under the number meanwhile: it is not
    // replaced.
    QTest::newRow("message's name taken")
        << "VOICEMSG.009" << QStringList {"VOICEMSG.009"} << "10" << QStringList() << true;
}

// One of three targets fails part-way: one box names it, what it got stays
// (its counter too) with no notice for what it did not get, and the other
// two are served in full.
void tst_ForwardFaxMsg::failingTargetGetsABox()
{
    QFETCH(QString, failing);
    QFETCH(QStringList, made);
    QFETCH(QString, peteCounter);
    QFETCH(QStringList, peteNotices);
    QFETCH(bool, taken);
    pf->write("JOHN/VOICEMSG.003", QByteArray(3000, 'm'));
    pf->write("JOHN/RECV003.001", QByteArray(2000, '1'));
    pf->write("JOHN/RECV003.002", QByteArray(2000, '2'));
    const Items both = settings("9", "2", "1", "2", "1");
    for (const char *name : {"ANN", "PETE", "ZOE"})
        target(name, both);
    const QString failingPath = pf->file("PETE/" + failing);
    // The disk fills up while the file is being written.
    const CopyFaultGuard copyFault([&](const QString &t) {
        if (t != failingPath)
            return qint64(-1);
        if (!taken)
            return qint64(1000);
        pf->write("PETE/" + failing, "the engine's");
        return qint64(-1);
    });
    const WriteHookGuard writeFault([&](plat::WriteStep s, const QString &path) {
        return s == plat::WriteStep::Write && path == failingPath;
    });
    open("VOICEMSG.003", "RECV003");
    QTest::mouseClick(w->cmdAll, Qt::LeftButton);
    QCOMPARE(forwardWithErrorBox(), QStringLiteral("Error forwarding to mailbox - PETE"));

    const QStringList full {"PROFILE.DAT", "RECV009.001", "RECV009.002", "VOICEMSG.009"};
    QCOMPARE(pf->files("ANN"), full);
    QCOMPARE(pf->files("ZOE"), full);
    // No half-written file is left in the failing target.
    QCOMPARE(folderEntries(pf->file("PETE")),
             QStringList({"PROFILE.DAT"}) + made + QStringList({"_MSGTXT"}));
    QCOMPARE(pf->read("PETE/PROFILE.DAT"), profileBytes(both, peteCounter));
    if (taken)
        QCOMPARE(pf->read("PETE/" + failing), QByteArray("the engine's"));
    QCOMPARE(pf->read("ZOE/PROFILE.DAT"), profileBytes(both, "10"));
    QCOMPARE(pf->read("_MS._FD"),
             queueBytes(QStringList({"ANN", "10", "1", "ANN", "10", "3"}) + peteNotices
                        + QStringList({"ZOE", "10", "1", "ZOE", "10", "3"})));
    QCOMPARE(gMailboxesChanged, 1);
    expectGlobalsEmpty();
}

// When the queue cannot be written the copies stay and the owner is told
// that the engine will not forward them onwards; the old queue is whole.
void tst_ForwardFaxMsg::queueThatCannotBeWritten()
{
    pf->write("JOHN/VOICEMSG.003", "message");
    target("MARY", settings("5", "2", "1", "1", "1"));
    for (bool existing : {false, true}) {
        const QByteArray oldQueue = queueBytes({"ANN", "4", "1"});
        if (existing)
            pf->write("_MS._FD", oldQueue);
        // The disk is full for the queue and its companions.
        const WriteHookGuard full([](plat::WriteStep s, const QString &path) {
            return s == plat::WriteStep::Write && QFileInfo(path).fileName().startsWith("_MS.");
        });
        open("VOICEMSG.003", QString());
        pick(*w, {"MARY"});
        const QString text = forwardWithErrorBox();
        QVERIFY2(text.contains("_MS._FD"), qPrintable(text));
        QCOMPARE(pf->exists("_MS._FD"), existing);
        if (existing)
            QCOMPARE(pf->read("_MS._FD"), oldQueue);
        QVERIFY(!pf->exists("_MS.TMP"));
        expectGlobalsEmpty();
    }
    QCOMPARE(pf->files("MARY"), QStringList({"PROFILE.DAT", "VOICEMSG.005", "VOICEMSG.006"}));
}

QTEST_MAIN(tst_ForwardFaxMsg)
#include "tst_forwardfaxmsg.moc"
