// Reducing pictures to palettes: a picture's own colours kept exactly,
// colours chosen close to the picture's, fixed palettes, dithering, and the
// same result from each pixel layout read.
#include "browser/imaging/colourquantizer.h"
#include "fixtures.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + 2 * y) % 256));
    return img;
}

using fixtures::coloursIn;
using fixtures::distinctColours;

// The mean difference a channel between two pictures, pixel by pixel, or
// between their averages over blocks of block x block pixels (what the eye
// sees of a dithered picture).
double meanError(const QImage &a, const QImage &b, int block = 1)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int n = 0;
    for (int by = 0; by + block <= x.height(); by += block)
        for (int bx = 0; bx + block <= x.width(); bx += block) {
            double d[3] = {0, 0, 0};
            for (int j = by; j < by + block; ++j)
                for (int i = bx; i < bx + block; ++i) {
                    const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
                    d[0] += qRed(p) - qRed(q);
                    d[1] += qGreen(p) - qGreen(q);
                    d[2] += qBlue(p) - qBlue(q);
                }
            for (double v : d)
                sum += std::abs(v) / (block * block);
            n += 3;
        }
    return sum / n;
}

// Floyd-Steinberg to black and white of a grey picture, each row the other
// way round from the one above (the first left to right): 7/16 of a
// pixel's error to the next pixel along, 3/16, 5/16 and 1/16 to the pixels
// below behind it, under it and ahead of it; errors in sixteenths, each
// settled value rounded and held within 0 to 255.
QImage ditheredByTheBook(const QImage &grey)
{
    const int w = grey.width(), h = grey.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::vector<int> here(size_t(w) + 2, 0), below(size_t(w) + 2, 0);
    for (int y = 0; y < h; ++y) {
        std::fill(below.begin(), below.end(), 0);
        const int dir = y % 2 ? -1 : 1;
        int carried = 0;
        for (int i = 0; i < w; ++i) {
            const int x = dir > 0 ? i : w - 1 - i;
            const int v = std::clamp(
                qGray(grey.pixel(x, y)) + ((here[size_t(x + 1)] + carried + 8) >> 4), 0, 255);
            const int index = v >= 128 ? 1 : 0;
            out.setPixel(x, y, uint(index));
            const int e = v - (index ? 255 : 0);
            carried = 7 * e;
            below[size_t(x + 1 - dir)] += 3 * e;
            below[size_t(x + 1)] += 5 * e;
            below[size_t(x + 1 + dir)] += e;
        }
        here.swap(below);
    }
    return out;
}

} // namespace

class tst_ColourQuantizer : public QObject
{
    Q_OBJECT

private slots:
    // A picture of no more colours than asked keeps them, in every layout,
    // dithered or not; one more and it is reduced.
    void ownColoursKept_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("format");
        for (auto f : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32}) {
            const QByteArray name = f == QImage::Format_RGB32 ? "rgb32"
                : f == QImage::Format_RGB888                  ? "rgb888"
                                                              : "argb32";
            QTest::addRow("2 of 2 %s", name.constData()) << 2 << 2 << int(f);
            QTest::addRow("16 of 16 %s", name.constData()) << 16 << 16 << int(f);
            QTest::addRow("7 of 256 %s", name.constData()) << 7 << 256 << int(f);
            QTest::addRow("256 of 256 %s", name.constData()) << 256 << 256 << int(f);
        }
        QTest::addRow("1x1") << 1 << 256 << int(QImage::Format_RGB888);
    }
    void ownColoursKept()
    {
        QFETCH(int, colours);
        QFETCH(int, limit);
        QFETCH(int, format);
        const QImage img = distinctColours(colours, colours == 1 ? 1 : 33, colours == 1 ? 1 : 17,
                                           QImage::Format(format));
        for (bool dither : {true, false}) {
            const QImage out = ColourQuantizer::reduce(img, limit, dither);
            QCOMPARE(out.format(), QImage::Format_Indexed8);
            QCOMPARE(out.colorCount(), colours);
            QCOMPARE(out.convertToFormat(QImage::Format_RGB32),
                     img.convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY(!ColourQuantizer::exactColours(img, limit).isNull());
        if (colours > 1)
            QVERIFY(ColourQuantizer::exactColours(img, colours - 1).isNull());
    }

    void oneMoreIsReduced()
    {
        const QImage img = distinctColours(257, 64, 64);
        QVERIFY(ColourQuantizer::exactColours(img, 256).isNull());
        for (bool dither : {true, false}) {
            const QImage out = ColourQuantizer::reduce(img, 256, dither);
            QCOMPARE(out.format(), QImage::Format_Indexed8);
            QVERIFY(out.colorCount() <= 256 && out.colorCount() > 128);
            QVERIFY(coloursIn(out).size() <= 256);
            QVERIFY2(meanError(img, out) < 6, qPrintable(QString::number(meanError(img, out))));
        }
    }

    // Colours chosen for a gradient stay close to it: pixel by pixel without
    // dithering, and over small blocks with it, where dithering does better.
    void chosenColoursClose_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("plain");
        QTest::addColumn<double>("ditheredBlocks");
        // A little above what is reached (GraphicsMagick's own quantiser
        // gives 5.6 and 25.5 without dithering, 1.2 and 12.5 with).
        QTest::newRow("256") << 256 << 5.5 << 1.6;
        QTest::newRow("16") << 16 << 22.0 << 11.0;
        QTest::newRow("2") << 2 << 55.0 << 50.0;
    }
    void chosenColoursClose()
    {
        QFETCH(int, limit);
        QFETCH(double, plain);
        QFETCH(double, ditheredBlocks);
        const QImage img = gradient(256, 256);
        const QList<QRgb> palette = ColourQuantizer::choosePalette(img, limit);
        QCOMPARE(palette.size(), limit);
        QCOMPARE(QSet<QRgb>(palette.begin(), palette.end()).size(), limit);
        const QImage flat = ColourQuantizer::reduce(img, limit, false);
        const QImage dithered = ColourQuantizer::reduce(img, limit, true);
        QCOMPARE(flat.colorTable(), palette);
        const double e = meanError(img, flat);
        const double eb = meanError(img, flat, 4);
        const double d = meanError(img, dithered, 4);
        QVERIFY2(e < plain, qPrintable(QString::number(e)));
        QVERIFY2(d < ditheredBlocks && d < eb,
                 qPrintable(QStringLiteral("%1 against %2").arg(d).arg(eb)));
        QVERIFY(flat != dithered);
    }

    // Clusters of noisy colours get one palette colour each, near the
    // cluster's centre.
    void clustersFound()
    {
        QList<QRgb> centres;
        for (int i = 0; i < 16; ++i)
            centres << qRgb(20 + (i & 3) * 70, 20 + ((i >> 2) & 3) * 70, (i * 53) % 200 + 20);
        QImage img(200, 160, QImage::Format_RGB888);
        QRandomGenerator rng(3);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = centres.at((x / 25 + (y / 40) * 8) % 16);
                auto jitter = [&](int v) { return std::clamp(v + rng.bounded(-6, 7), 0, 255); };
                img.setPixel(x, y, qRgb(jitter(qRed(c)), jitter(qGreen(c)), jitter(qBlue(c))));
            }
        const QList<QRgb> palette = ColourQuantizer::choosePalette(img, 16);
        QCOMPARE(palette.size(), 16);
        for (QRgb c : centres) {
            int best = INT_MAX;
            for (QRgb p : palette)
                best = std::min(best,
                                std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c))
                                    + std::abs(qBlue(p) - qBlue(c)));
            QVERIFY2(best <= 6, qPrintable(QString::number(best)));
        }
    }

    // Dithering to black and white keeps the share of light: a grey of 90
    // is about 35 % white, and all black without dithering.
    void ditheringKeepsLightness()
    {
        QImage grey(100, 80, QImage::Format_RGB888);
        grey.fill(qRgb(90, 90, 90));
        const QList<QRgb> bw {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        const QImage flat = ColourQuantizer::mapToPalette(grey, bw, false);
        QCOMPARE(coloursIn(flat), QSet<QRgb> {qRgb(0, 0, 0)});
        const QImage dithered = ColourQuantizer::mapToPalette(grey, bw, true);
        QCOMPARE(dithered.colorTable(), bw);
        int white = 0;
        for (int y = 0; y < dithered.height(); ++y)
            for (int x = 0; x < dithered.width(); ++x)
                white += dithered.pixelIndex(x, y);
        const double share = double(white) / (100 * 80);
        QVERIFY2(std::abs(share - 90.0 / 255) < 0.01, qPrintable(QString::number(share)));
    }

    // A fixed palette: its own colours map onto themselves, dithered or
    // not, and others onto the nearest.
    void fixedPalette()
    {
        const QList<QRgb> vga {
            qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
        };
        QImage img(16, 3, QImage::Format_RGB32);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 3; ++y)
                img.setPixel(x, y, vga.at((x + y) % 16));
        for (bool dither : {false, true}) {
            const QImage out = ColourQuantizer::mapToPalette(img, vga, dither);
            QCOMPARE(out.colorTable(), vga);
            QCOMPARE(out.convertToFormat(QImage::Format_RGB32), img);
        }
        QImage near(2, 1, QImage::Format_RGB888);
        near.setPixel(0, 0, qRgb(200, 10, 20));
        near.setPixel(1, 0, qRgb(170, 180, 200));
        const QImage out = ColourQuantizer::mapToPalette(near, vga, false);
        QCOMPARE(out.pixelIndex(0, 0), 9);
        QCOMPARE(out.pixelIndex(1, 0), 7);
    }

    // Dithering is Floyd-Steinberg as the book has it, serpentine, its
    // errors rounded: pixel for pixel on a grey picture to black and
    // white (where the nearest colour of a grey is plain).
    void ditherByTheBook()
    {
        QImage grey(53, 31, QImage::Format_RGB32);
        QRandomGenerator rng(11);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const int v = std::clamp(x * 5 + int(rng.bounded(40)) - 20, 0, 255);
                grey.setPixel(x, y, qRgb(v, v, v));
            }
        const QImage got
            = ColourQuantizer::mapToPalette(grey, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, true);
        const QImage want = ditheredByTheBook(grey);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                QVERIFY2(got.pixelIndex(x, y) == want.pixelIndex(x, y),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
    }

    // Every colour table made is opaque, whichever way it was made; the
    // colours chosen for a box are its means, rounded to the nearest.
    void colourTables()
    {
        const QImage img = gradient(64, 48);
        for (const QImage &out :
             {ColourQuantizer::exactColours(fixtures::twoColours(8, 8), 256),
              ColourQuantizer::reduce(img, 16, true), ColourQuantizer::reduce(img, 256, false),
              ColourQuantizer::mapToPalette(img, {qRgb(10, 20, 30), qRgb(200, 100, 0)}, true)}) {
            QVERIFY(!out.colorTable().isEmpty());
            for (QRgb c : out.colorTable())
                QCOMPARE(qAlpha(c), 255);
        }
        QImage pair(2, 1, QImage::Format_RGB32);
        pair.setPixel(0, 0, qRgb(0, 10, 100));
        pair.setPixel(1, 0, qRgb(1, 11, 103));
        QCOMPARE(ColourQuantizer::choosePalette(pair, 1), QList<QRgb>({qRgb(1, 11, 102)}));
        // No palette to map to: no picture.
        QVERIFY(ColourQuantizer::mapToPalette(img, {}, false).isNull());
    }

    // Every layout read gives the same result; pictures of other formats
    // are read too.
    void layoutsAgree()
    {
        const QImage img = gradient(101, 67);
        const QImage want = ColourQuantizer::reduce(img, 64, true);
        for (auto f : {QImage::Format_RGB888, QImage::Format_ARGB32})
            QCOMPARE(ColourQuantizer::reduce(img.convertToFormat(f), 64, true), want);
        const QImage grey = img.convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(ColourQuantizer::reduce(grey, 256, true).convertToFormat(QImage::Format_RGB32),
                 grey.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(ColourQuantizer::reduce(img.convertToFormat(QImage::Format_RGB16), 16, false)
                     .colorCount(),
                 16);
    }
};

QTEST_MAIN(tst_ColourQuantizer)
#include "tst_colourquantizer.moc"
