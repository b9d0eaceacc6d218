// The engine's forward-notice queue: notices as text and as lines, and the
// queue file's bytes for a new and an appended queue.
#include "programfolder.h"
#include "writefaults.h"

#include "console/mailboxes/forwardnotice.h"

#include <QTest>

Q_DECLARE_METATYPE(ForwardNotice)

class tst_ForwardNotice : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void newQueue();
    void appendedQueue();
    void nothingToQueueTouchesNothing();
    void failedAppendKeepsTheQueue_data();
    void failedAppendKeepsTheQueue();
};

void tst_ForwardNotice::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ForwardNotice>("notice");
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
    pf.write("_MS.BAK", "stale\r\n");
    QVERIFY(AppendForwardNotices({{"SALES", "10", "1"}, {"SALES", "10", "3"}}));
    QCOMPARE(pf.read("_MS._FD"), QByteArray("SALES\r\n10\r\n1\r\nSALES\r\n10\r\n3\r\n"));
    QVERIFY(!pf.exists("_MS.BAK"));
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::appendedQueue()
{
    ProgramFolder pf;
    const QByteArray old = "PUBLIC\r\n3\r\n0\r\nPUBLIC\r\n4\r\n2\r\n";
    pf.write("_MS._FD", old);
    QVERIFY(AppendForwardNotices({{"SUPPORT", "124", "1"}}));
    QCOMPARE(pf.read("_MS._FD"), old + "SUPPORT\r\n124\r\n1\r\n");
    QCOMPARE(pf.read("_MS.BAK"), old);
    QVERIFY(!pf.exists("_MS.TMP"));
}

void tst_ForwardNotice::nothingToQueueTouchesNothing()
{
    ProgramFolder pf;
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
        WriteFault fault(step, "_MS.TMP");
        QVERIFY(!AppendForwardNotices({{"SALES", "2", "1"}}));
    }
    QCOMPARE(pf.read("_MS._FD"), old);
    QVERIFY(!pf.exists("_MS.TMP"));
}

QTEST_MAIN(tst_ForwardNotice)
#include "tst_forwardnotice.moc"
