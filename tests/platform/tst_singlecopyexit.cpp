// The console holds its single-copy name for the whole run, in an object
// that outlives the application; the process must still end cleanly.
#include "platform/windowbus.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <memory>

class TestSingleCopyExit : public QObject
{
    Q_OBJECT
private slots:
    void endsCleanlyAfterTheApplication()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SINGLE_COPY_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The name is free again for the next copy.
        plat::SingleCopy next(QStringLiteral("org.callora.Test.Exit"));
        QVERIFY(next.acquired());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("SINGLE_COPY_CHILD")) {
        static std::unique_ptr<plat::SingleCopy> held;
        QCoreApplication app(argc, argv);
        held = std::make_unique<plat::SingleCopy>(QStringLiteral("org.callora.Test.Exit"));
        return held->acquired() ? 0 : 3;
    }
    QCoreApplication app(argc, argv);
    TestSingleCopyExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singlecopyexit.moc"
