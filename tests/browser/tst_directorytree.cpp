// The folder tree: it shows the folder it was pointed at, also when the
// folders around it are read only after the pointing.
#include "browser/directorylistbox.h"
#include "browser/drivecombobox.h"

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

    // Each volume keeps its current folder: picking a volume goes back to
    // the folder last shown on it, and picking the volume shown changes
    // nothing.
    void driveGoesToItsCurrentFolder()
    {
        QTemporaryDir a, b;
        const QString ra = QFileInfo(a.path()).canonicalFilePath();
        const QString rb = QFileInfo(b.path()).canonicalFilePath();
        QVERIFY(QDir(ra).mkpath("x/y"));
        QVERIFY(QDir(rb).mkpath("z"));
        DirectoryListBox tree;
        DriveComboBox drives;
        // Two folders stand for two volumes.
        drives.setRootOf([&](const QString &p) {
            return p.startsWith(ra) ? ra : p.startsWith(rb) ? rb : QStringLiteral("/");
        });
        drives.setDirList(&tree);
        QVERIFY(tree.setDirectory(ra + "/x/y"));
        QCOMPARE(drives.currentText(), ra);
        QVERIFY(tree.setDirectory(rb + "/z"));
        QCOMPARE(drives.currentText(), rb);

        emit drives.activated(drives.findText(ra));
        QCOMPARE(tree.directory(), ra + "/x/y");
        QCOMPARE(QDir::currentPath(), ra + "/x/y");
        QCOMPARE(drives.currentText(), ra);
        // The volume shown, picked again.
        emit drives.activated(drives.findText(ra));
        QCOMPARE(tree.directory(), ra + "/x/y");
        // A current folder that has gone: the volume's root.
        QVERIFY(QDir(rb + "/z").removeRecursively());
        emit drives.activated(drives.findText(rb));
        QCOMPARE(tree.directory(), rb);
    }
};

QTEST_MAIN(tst_DirectoryTree)
#include "tst_directorytree.moc"
