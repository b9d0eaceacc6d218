// The folder tree: it shows the folder it was pointed at, also when the
// folders around it are read only after the pointing.
#include "browser/directorylistbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class tst_DirectoryTree : public QObject
{
    Q_OBJECT

private slots:
    void currentFolderIsInSight()
    {
        QTemporaryDir root;
        QDir top(root.path());
        // Many folders sort before the one shown, so it lies far below the
        // first screenful once they are read.
        for (int i = 0; i < 150; ++i)
            QVERIFY(top.mkpath(QString("a%1/inner").arg(i, 3, 10, QChar('0'))));
        QVERIFY(top.mkpath("zz/deeper/shown"));
        const QString shown = QFileInfo(top.filePath("zz/deeper/shown")).canonicalFilePath();

        DirectoryListBox tree;
        tree.resize(161, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(tree.setDirectory(shown));
        QCOMPARE(tree.directory(), shown);
        const auto inSight = [&] {
            const QRect r = tree.visualRect(tree.currentIndex());
            return r.isValid() && tree.viewport()->rect().contains(r.center());
        };
        QTRY_VERIFY_WITH_TIMEOUT(inSight(), 5000);
        // And it stays there once everything is read and sorted: wait until
        // no rows have arrived for a while (the model reads in the
        // background, slower on a busy machine).
        QElapsedTimer sinceLastRows;
        sinceLastRows.start();
        connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree,
                [&] { sinceLastRows.restart(); });
        QElapsedTimer total;
        total.start();
        while (sinceLastRows.elapsed() < 300 && total.elapsed() < 10000)
            QTest::qWait(20);
        QVERIFY(inSight());
    }
};

QTEST_MAIN(tst_DirectoryTree)
#include "tst_directorytree.moc"
