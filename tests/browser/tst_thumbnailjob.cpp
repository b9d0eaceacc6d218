// The decode pool: results in file order whatever the threads do, each
// outcome, and an early end that waits for nothing left undone.
#include "browser/thumbnailjob.h"
#include "fixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class tst_ThumbnailJob : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_names;

private slots:
    void initTestCase()
    {
        // Mixed sizes and types, so decodes finish out of order.
        for (int i = 0; i < 60; ++i) {
            const char *ext = i % 3 == 0 ? "png" : (i % 3 == 1 ? "jpg" : "bmp");
            const QString name = QString("f%1.%2").arg(i, 2, 10, QChar('0')).arg(ext);
            const int side = i % 7 == 0 ? 900 : 40;
            QVERIFY(fixtures::writePicture(m_dir.filePath(name), side, side * 3 / 4));
            m_names << name;
        }
        QVERIFY(fixtures::writeBytes(m_dir.filePath("bad.png"), "nope"));
    }

    void resultsComeInOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        QTest::newRow("per core") << 0;
    }
    void resultsComeInOrder()
    {
        QFETCH(int, threads);
        QStringList names = m_names;
        names.insert(10, "bad.png");
        names.insert(20, "missing.png");
        ThumbnailJob job(m_dir.path(), names, QSize(30, 20), ThumbKind::Picture, threads);
        for (int i = 0; i < names.size(); ++i) {
            const ThumbResult r = job.take(i);
            if (i == 10 || i == 20) {
                QCOMPARE(r.outcome, ThumbResult::ComponentFailed);
                QVERIFY(r.image.isNull());
                continue;
            }
            QCOMPARE(r.outcome, ThumbResult::Done);
            QCOMPARE(r.image.size(), QSize(30, 20));
            QVERIFY2(fixtures::looksLikeTwoColours(r.image), qPrintable(names.at(i)));
        }
    }

    void outcomesByKind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outcome");
        QTest::newRow("picture ok")
            << "f00.png" << int(ThumbKind::Picture) << int(ThumbResult::Done);
        QTest::newRow("picture bad")
            << "bad.png" << int(ThumbKind::Picture) << int(ThumbResult::ComponentFailed);
        QTest::newRow("metafile given png")
            << "f00.png" << int(ThumbKind::Metafile) << int(ThumbResult::Failed);
        QTest::newRow("icon given png")
            << "f00.png" << int(ThumbKind::Icon) << int(ThumbResult::Failed);
    }
    void outcomesByKind()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(int, outcome);
        const ThumbResult r
            = ThumbnailJob::render(m_dir.filePath(file), QSize(20, 20), ThumbKind(kind));
        QCOMPARE(int(r.outcome), outcome);
    }

    void whiteBecomesTransparent()
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixelColor(0, 0, Qt::black);
        QVERIFY(img.save(m_dir.filePath("white.png")));
        const ThumbResult r
            = ThumbnailJob::render(m_dir.filePath("white.png"), QSize(40, 30), ThumbKind::Picture);
        QCOMPARE(r.outcome, ThumbResult::Done);
        QCOMPARE(r.image.pixelColor(20, 20).alpha(), 0);
        QCOMPARE(r.image.pixelColor(0, 0).alpha(), 255);
    }

    void endingEarlyDropsTheRest()
    {
        QStringList many;
        for (int k = 0; k < 20; ++k)
            many += m_names;
        QElapsedTimer t;
        t.start();
        {
            ThumbnailJob job(m_dir.path(), many, QSize(30, 20), ThumbKind::Picture, 2);
            QCOMPARE(job.take(0).outcome, ThumbResult::Done);
        }
        // Far less than decoding all 1200 on two threads.
        ThumbnailJob probe(m_dir.path(), {}, QSize(30, 20), ThumbKind::Picture);
        QVERIFY(t.elapsed() < 5000);
    }

    void cells()
    {
        const QImage e = errorCell(QSize(50, 50));
        QCOMPARE(e.size(), QSize(50, 50));
        QCOMPARE(e.pixelColor(49, 49).alpha(), 0);
        const QImage z = emptyCell(QSize(32, 32));
        QCOMPARE(z.size(), QSize(32, 32));
        QCOMPARE(z.pixelColor(10, 10).alpha(), 0);
    }
};

QTEST_MAIN(tst_ThumbnailJob)
#include "tst_thumbnailjob.moc"
