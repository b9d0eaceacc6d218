// The decode pool: results in file order whatever the threads do, each
// outcome, and an early end that waits for nothing left undone.
#include "browser/imaging/imagecodec.h"
#include "browser/imaging/thumbnailjob.h"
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
        ImageCodec::initialize();
        // Mixed sizes and types, so decodes finish out of order.
        for (int i = 0; i < 60; ++i) {
            // The index picks the type in turn, and multiples of 7 are large: f00.png and f07.jpg
            // are 900 x 675, f01.jpg and f02.bmp 40 x 30. With several threads a small picture can
            // so be finished before the large one ahead of it.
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
        // One thread works through the list by itself, four can overtake each other, and zero
        // leaves the number to the machine's cores. The expected results are the same for the
        // three.
        QTest::addColumn<int>("threads");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        QTest::newRow("per core") << 0;
    }
    void resultsComeInOrder()
    {
        QFETCH(int, threads);
        QStringList names = m_names;
        // The second insert counts in the list already lengthened by the first: bad.png takes
        // position 10 and moves f10 to 11, then missing.png lands at 20, between f18 and f19. One
        // failure has a file and the other has none, and the good names around them must keep
        // their places.
        names.insert(10, "bad.png");
        names.insert(20, "missing.png");
        ThumbnailJob job(m_dir.path(), names, QSize(30, 20), ThumbKind::Picture, threads);
        for (int i = 0; i < names.size(); ++i) {
            const ThumbResult r = job.take(i);
            if (i == 10 || i == 20) {
                // A file that cannot be decoded uses up its own position and gives a null image,
                // so the size and colour checks below must be skipped for it.
                QCOMPARE(r.outcome, ThumbResult::ComponentFailed);
                QVERIFY(r.image.isNull());
                continue;
            }
            QCOMPARE(r.outcome, ThumbResult::Done);
            // The sources are 4:3 and the cell is 3:2, so the cell comes out at the size asked for
            // and does not keep the picture's ratio.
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
        // The same good f00.png fails here because of the kind asked for: a metafile or icon
        // request does not fall back to reading it as a picture, and the outcome is Failed, not
        // ComponentFailed.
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
        // The cell has the picture's own 40 x 30, so no scaling blends the one black pixel with
        // its white neighbours and both can be checked exactly.
        const ThumbResult r
            = ThumbnailJob::render(m_dir.filePath("white.png"), QSize(40, 30), ThumbKind::Picture);
        QCOMPARE(r.outcome, ThumbResult::Done);
        QCOMPARE(r.image.pixelColor(20, 20).alpha(), 0);
        QCOMPARE(r.image.pixelColor(0, 0).alpha(), 255);

        // A semi-transparent picture is laid onto white: half-transparent
        // red shows as an opaque pink.
        QImage half(40, 30, QImage::Format_ARGB32);
        half.fill(QColor(255, 0, 0, 128));
        QVERIFY(half.save(m_dir.filePath("half.png")));
        const ThumbResult h
            = ThumbnailJob::render(m_dir.filePath("half.png"), QSize(40, 30), ThumbKind::Picture);
        QCOMPARE(h.outcome, ThumbResult::Done);
        const QColor pink = h.image.pixelColor(20, 15);
        QCOMPARE(pink.alpha(), 255);
        QCOMPARE(pink.red(), 255);
        // Red at alpha 128 over white keeps 255 in the red channel; green and blue become 255 *
        // (255 - 128) / 255 = 127. The margin of 3 leaves room for rounding.
        QVERIFY2(qAbs(pink.green() - 127) <= 3 && qAbs(pink.blue() - 127) <= 3,
                 qPrintable(pink.name()));
    }

    // Colour is averaged by its alpha, as the component's scale does: what
    // cannot be seen does not darken a cell. White columns between
    // transparent black ones, and translucent white, are white on white,
    // so the list's transparent colour; in each type that holds alpha.
    void translucentPartsAveragedByAlpha_data()
    {
        QTest::addColumn<QString>("coder");
        QTest::addColumn<bool>("columns");
        for (const char *coder : {"PNG", "TIFF", "BMP", "GIF"}) {
            QTest::addRow("%s columns", coder) << QString(coder) << true;
            // GIF holds no translucency, only a transparent colour.
            if (QByteArray(coder) != "GIF")
                QTest::addRow("%s translucent white", coder) << QString(coder) << false;
        }
    }
    void translucentPartsAveragedByAlpha()
    {
        QFETCH(QString, coder);
        QFETCH(bool, columns);
        QImage img(120, 40, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y,
                             columns ? (x % 2 ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 255))
                                     : qRgba(255, 255, 255, 100));
        QTemporaryDir dir;
        const QString file = dir.filePath("alpha.pic");
        QVERIFY(fixtures::writeBytes(
            file, fixtures::encoded(img, coder.toLatin1(), Magick::TrueColorMatteType, 8, false)));
        const ThumbResult r = ThumbnailJob::render(file, QSize(12, 8), ThumbKind::Picture);
        QCOMPARE(r.outcome, ThumbResult::Done);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                QVERIFY2(
                    r.image.pixel(x, y) == 0x00FFFFFFu,
                    qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(r.image.pixel(x, y), 8, 16)));
    }

    // A cell is the whole picture stretched over it, its aspect not kept:
    // a wide picture fills a square cell, its left half red, right blue.
    // So is a picture smaller than the cell on one side.
    void cellsTakeNoAspect_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("size");
        for (const char *e : {"png", "bmp", "jpg", "tif", "gif", "pcx"}) {
            QTest::addRow("%s wide", e) << QString(e) << QSize(400, 40);
            QTest::addRow("%s narrow and tall", e) << QString(e) << QSize(24, 300);
        }
    }
    void cellsTakeNoAspect()
    {
        QFETCH(QString, ext);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString file = dir.filePath("wide." + ext);
        QVERIFY(fixtures::writePicture(file, size.width(), size.height()));
        const ThumbResult r = ThumbnailJob::render(file, QSize(40, 40), ThumbKind::Picture);
        QCOMPARE(r.outcome, ThumbResult::Done);
        QCOMPARE(r.image.size(), QSize(40, 40));
        for (int y : {0, 20, 39}) {
            QVERIFY(fixtures::isRedAt(r.image, 5, y));
            QVERIFY(fixtures::isBlueAt(r.image, 34, y));
        }
    }

    void endingEarlyDropsTheRest()
    {
        QStringList many;
        for (int k = 0; k < 20; ++k)
            many += m_names;
        QElapsedTimer t;
        t.start();
        {
            // One result is taken out of 1200. The closing brace then destroys the job with the
            // others untaken, and its destructor has to give up the waiting work and return.
            ThumbnailJob job(m_dir.path(), many, QSize(30, 20), ThumbKind::Picture, 2);
            QCOMPARE(job.take(0).outcome, ThumbResult::Done);
        }
        // Far less than decoding all 1200 on two threads.
        ThumbnailJob probe(m_dir.path(), {}, QSize(30, 20), ThumbKind::Picture);
        // The job's block has ended by here, so the time includes its destructor. The probe shows
        // that a job can be built with an empty list too.
        QVERIFY(t.elapsed() < 5000);
    }

    // Cells of each type and kind, whichever decoder reads them, against
    // the general component's full decode stretched to the cell.
    void cellsMatchAReferenceDecode_data()
    {
        QTest::addColumn<QString>("coder");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("depth");
        // One flag serves the encoders in different ways, as the row names tell: run lengths for
        // bmp, interlacing for png and gif, LZW for tif.
        QTest::addColumn<bool>("rle");
        QTest::addColumn<QString>("ext");
        const auto row = [](const char *name, const char *coder, Magick::ImageType type, int depth,
                            bool rle, const char *ext) {
            QTest::newRow(name) << coder << int(type) << depth << rle << ext;
        };
        row("bmp 1-bit", "BMP", Magick::BilevelType, 1, false, "bmp");
        row("bmp 4-bit", "BMP3", Magick::PaletteType, 4, false, "bmp");
        row("bmp 8-bit", "BMP", Magick::PaletteType, 8, false, "bmp");
        row("bmp 8-bit run lengths", "BMP3", Magick::PaletteType, 8, true, "bmp");
        row("bmp grey", "BMP", Magick::GrayscaleType, 8, false, "bmp");
        row("bmp 24-bit", "BMP", Magick::TrueColorType, 8, false, "bmp");
        row("bmp 32-bit alpha", "BMP", Magick::TrueColorMatteType, 8, false, "bmp");
        row("bmp os2", "BMP2", Magick::PaletteType, 8, false, "bmp");
        row("png rgb", "PNG", Magick::TrueColorType, 8, false, "png");
        row("png rgba", "PNG", Magick::TrueColorMatteType, 8, false, "png");
        row("png 16-bit", "PNG", Magick::TrueColorType, 16, false, "png");
        row("png palette", "PNG", Magick::PaletteType, 8, false, "png");
        row("png grey", "PNG", Magick::GrayscaleType, 8, false, "png");
        row("png bilevel", "PNG", Magick::BilevelType, 1, false, "png");
        row("png interlaced", "PNG", Magick::TrueColorMatteType, 8, true, "png");
        row("tif rgb", "TIFF", Magick::TrueColorType, 8, false, "tif");
        row("tif rgba", "TIFF", Magick::TrueColorMatteType, 8, false, "tif");
        row("tif 16-bit", "TIFF", Magick::TrueColorType, 16, false, "tif");
        row("tif palette", "TIFF", Magick::PaletteType, 8, false, "tif");
        row("tif grey", "TIFF", Magick::GrayscaleType, 8, false, "tif");
        row("tif bilevel", "TIFF", Magick::BilevelType, 1, false, "tif");
        row("tif lzw", "TIFF", Magick::TrueColorType, 8, true, "tif");
        row("gif", "GIF", Magick::PaletteType, 8, false, "gif");
        row("gif transparent", "GIF", Magick::TrueColorMatteType, 8, false, "gif");
        row("gif interlaced", "GIF", Magick::PaletteType, 8, true, "gif");
        // Decoded at a reduced size from the start, so further from the full
        // decode (as it always was).
        row("jpg", "JPEG", Magick::TrueColorType, 8, false, "jpg");
        row("pcx", "PCX", Magick::PaletteType, 8, false, "pcx");
    }
    void cellsMatchAReferenceDecode()
    {
        QFETCH(QString, coder);
        QFETCH(int, type);
        QFETCH(int, depth);
        QFETCH(bool, rle);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QString file = dir.filePath("pic." + ext);
        // Neither side divides by 70: a cell pixel covers about 7.5 by 5.3 source pixels, so the
        // weighting of partial pixels is compared too. The png check below reads byte 28, which
        // follows 8 bytes of signature, 8 of chunk length and type, 8 of width and height, and 4
        // of depth, colour type, compression and filter.
        const QByteArray bytes = fixtures::encoded(
            fixtures::busyPicture(523, 371, type == int(Magick::TrueColorMatteType)),
            coder.toLatin1(), Magick::ImageType(type), depth, rle);
        // The interlace method in the header.
        if (ext == "png" && rle)
            QCOMPARE(int(bytes.at(28)), 1);
        QVERIFY(fixtures::writeBytes(file, bytes));
        const QSize cell(70, 70);
        const ThumbResult r = ThumbnailJob::render(file, cell, ThumbKind::Picture);
        QCOMPARE(r.outcome, ThumbResult::Done);
        // The reference: the whole picture through the general component.
        Magick::Image m;
        m.magick(coder == "BMP3" || coder == "BMP2" ? "BMP" : coder.toStdString());
        // The name before the colon forces the coder. Files written as BMP2 or BMP3 are read back
        // under plain BMP, the others under the coder that wrote them.
        m.read(coder.toStdString() == "BMP3" || coder == "BMP2"
                   ? "BMP:" + file.toStdString()
                   : coder.toStdString() + ":" + file.toStdString());
        Magick::Geometry g(70, 70);
        // Ignores the picture's ratio. Otherwise 523 x 371 would shrink to about 70 x 50, and the
        // 70 x 70 block copied out below would reach past the image.
        g.aspect(true);
        m.scale(g);
        QImage ref(70, 70, QImage::Format_ARGB32);
        // Format_ARGB32 lies in memory as blue, green, red, alpha on a little-endian machine,
        // hence the channel order. A row is 70 * 4 = 280 bytes, a multiple of four, so QImage adds
        // no padding and one block write fits. P is a filler and no alpha, which is why b is made
        // opaque below.
        m.write(0, 0, 70, 70, m.matte() ? "BGRA" : "BGRP", Magick::CharPixel, ref.bits());
        double total = 0;
        int worst = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                const QColor a = r.image.pixelColor(x, y);
                QColor b = ref.pixelColor(x, y);
                if (!m.matte())
                    b.setAlpha(255);
                // Both laid on white, as the list shows them.
                auto onWhite = [](const QColor &c, int v) {
                    // Black at alpha 128 gives 255 * 127 / 255 = 127. At alpha 0 the result is 255
                    // whatever the colour, so colours hidden under full transparency do not count
                    // as differences.
                    return (v * c.alpha() + 255 * (255 - c.alpha())) / 255;
                };
                for (int k = 0; k < 3; ++k) {
                    const int va = onWhite(a, k == 0 ? a.red() : k == 1 ? a.green() : a.blue());
                    const int vb = onWhite(b, k == 0 ? b.red() : k == 1 ? b.green() : b.blue());
                    const int d = qAbs(va - vb);
                    total += d;
                    worst = std::max(worst, d);
                }
            }
        const double mean = total / (70 * 70 * 3);
        // The mean is over 14700 channel values, so 1.5 allows a total of 22050. The limit of 40
        // on a single channel can catch a local error that the mean would hide.
        QVERIFY2(mean < (ext == "jpg" ? 5.0 : 1.5) && worst <= 40,
                 qPrintable(QString("mean %1, worst %2").arg(mean).arg(worst)));
    }

    // Bitmaps of every depth and encoding, decoded side by side on every
    // core several times over, give the same cells each time, and the same
    // as one decode at a time.
    void bitmapsGiveTheSameCellsEveryTime()
    {
        QTemporaryDir dir;
        QStringList names;
        struct Kind
        {
            const char *coder;
            Magick::ImageType type;
            int depth;
            bool rle;
        };
        const Kind kinds[] = {
            {"BMP", Magick::BilevelType, 1, false},        {"BMP3", Magick::PaletteType, 4, false},
            {"BMP", Magick::PaletteType, 8, false},        {"BMP3", Magick::PaletteType, 8, true},
            {"BMP3", Magick::TrueColorType, 8, false},     {"BMP", Magick::TrueColorType, 8, false},
            {"BMP", Magick::TrueColorMatteType, 8, false}, {"BMP2", Magick::PaletteType, 8, false},
            {"BMP", Magick::GrayscaleType, 8, false},
        };
        int k = 0;
        for (const Kind &kind : kinds) {
            for (int v = 0; v < 4; ++v, ++k) {
                // The sizes vary so that the decodes differ in length: widths run from 300 to 411
                // within a kind, and heights from 200 to 200 + 11 * 35 = 585, as k runs on across
                // the kinds.
                const QImage content = fixtures::busyPicture(
                    300 + 37 * v, 200 + 11 * k, kind.type == Magick::TrueColorMatteType);
                const QString name = QString("b%1.bmp").arg(k, 2, 10, QChar('0'));
                QVERIFY(fixtures::writeBytes(
                    dir.filePath(name),
                    fixtures::encoded(content, kind.coder, kind.type, kind.depth, kind.rle)));
                names << name;
            }
        }
        auto build = [&](int threads) {
            QList<QImage> cells;
            ThumbnailJob job(dir.path(), names, QSize(70, 70), ThumbKind::Picture, threads);
            for (int i = 0; i < names.size(); ++i) {
                const ThumbResult r = job.take(i);
                // A failure becomes a null image, because the check macros leave by a plain return
                // and cannot stand in a lambda that returns a list.
                cells << (r.outcome == ThumbResult::Done ? r.image : QImage());
            }
            return cells;
        };
        // The run on one thread is the yardstick. Its cells are checked for null first, since two
        // null images compare equal and a decode that failed in both runs would pass.
        const QList<QImage> alone = build(1);
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(!alone.at(i).isNull(), qPrintable(names.at(i)));
        for (int round = 0; round < 5; ++round) {
            const QList<QImage> cells = build(0);
            for (int i = 0; i < names.size(); ++i)
                QVERIFY2(cells.at(i) == alone.at(i),
                         qPrintable(QString("%1 in round %2").arg(names.at(i)).arg(round)));
        }
    }

    // While a large picture decodes, the taker is called back (the window
    // lets Stop and its close through), and still gets that picture.
    void waitingLetsTheCallerRun()
    {
        QTemporaryDir dir;
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(QColor(200, 30, 30));
        QVERIFY(big.save(dir.filePath("big.bmp")));
        ThumbnailJob job(dir.path(), {"big.bmp"}, QSize(70, 70), ThumbKind::Picture, 1);
        int calls = 0;
        // The callback can be counted only while the decode is still going on, so the picture is
        // 4000 x 3000 to keep the one thread busy. The plain counter is read after take() has
        // returned.
        const ThumbResult r = job.take(
            0, [&] { ++calls; }, 1);
        QCOMPARE(r.outcome, ThumbResult::Done);
        QVERIFY(fixtures::isRedAt(r.image, 35, 35));
        QVERIFY(calls > 0);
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
