// The direct PNG writer: every kind and source layout read back by Qt and
// by the image component pixel for pixel, interlaced and not, at sizes
// whose interlace passes are partly empty, and across many data chunks.
#include "browser/imaging/imagecodec.h"
#include "browser/imaging/pngencoder.h"
#include "fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

using Kind = PngEncoder::Kind;

// The chunk types of a PNG file in order, each checked against its CRC
// and its length against the file ("" when the file is not well formed).
QStringList chunksOf(const QByteArray &b)
{
    QStringList out;
    // Starts past the eight-byte signature, which is not looked at here. The smallest chunk takes
    // 12 bytes: four each for length, type and CRC, with no data.
    qsizetype at = 8;
    while (at + 12 <= b.size()) {
        const quint32 len = qFromBigEndian<quint32>(b.constData() + at);
        // A length that runs past the end is refused here, because the CRC is then read at an
        // offset made from that length.
        if (at + 12 + qsizetype(len) > b.size())
            return {};
        const QByteArray type = b.mid(at + 4, 4);
        const quint32 crc = qFromBigEndian<quint32>(b.constData() + at + 8 + len);
        const auto *p = reinterpret_cast<const Bytef *>(b.constData() + at + 4);
        // The CRC covers the type and the data but not the length field, so the sum starts four
        // bytes into the chunk and runs for len + 4 bytes.
        if (crc != quint32(crc32(crc32(0, nullptr, 0), p, uInt(len + 4))))
            return {};
        out << QString::fromLatin1(type);
        at += 12 + len;
    }
    // One to eleven bytes left after the last chunk leave at short of the size, and the file then
    // counts as malformed.
    return at == b.size() ? out : QStringList();
}

// The fixed seed gives the same picture on each run, and random bytes leave the compressor almost
// nothing to save.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int i = 0; i < w * 3; ++i)
            line[i] = uchar(rng.bounded(256));
    }
    return img;
}

} // namespace

class tst_PngEncoder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QImage componentRead(const QByteArray &bytes)
    {
        return fixtures::readBack(m_dir.filePath(QStringLiteral("back.png")), bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ImageCodec::initialize();
    }

    void pixelsKept_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("interlaced");
        // At 1 by 1 only the first of the seven interlace passes holds a pixel. At 3 by 2 the
        // second, third and fifth are empty, as they start at column 4, row 4 and row 2. From 7 by
        // 5 up each pass has pixels.
        const QSize sizes[] = {{1, 1}, {3, 2}, {7, 5}, {13, 9}, {96, 64}};
        const struct
        {
            const char *name;
            QImage::Format format;
            Kind kind;
        } layouts[] = {
            {"rgb888", QImage::Format_RGB888, Kind::Rgb},
            {"rgb32", QImage::Format_RGB32, Kind::Rgb},
            {"argb32 opaque", QImage::Format_ARGB32, Kind::Rgb},
            {"argb32 alpha", QImage::Format_ARGB32, Kind::Rgba},
            {"premultiplied", QImage::Format_ARGB32_Premultiplied, Kind::Rgba},
            {"grey", QImage::Format_Grayscale8, Kind::Grey},
        };
        // Five sizes, six layouts and two interlace settings make 60 rows. The enums travel as
        // int, so they need no metatype of their own for QFETCH.
        for (const QSize s : sizes)
            for (const auto &l : layouts)
                for (bool interlaced : {true, false})
                    QTest::addRow("%dx%d %s%s", s.width(), s.height(), l.name,
                                  interlaced ? " interlaced" : "")
                        << s.width() << s.height() << int(l.format) << int(l.kind) << interlaced;
    }
    void pixelsKept()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, format);
        QFETCH(int, kind);
        QFETCH(bool, interlaced);
        const bool alpha = Kind(kind) == Kind::Rgba;
        QImage source = fixtures::busyPicture(width, height, alpha);
        // Straight ARGB32 must bring back 10, 200, 30 even at alpha 0. In the premultiplied layout
        // the conversion below already turns this pixel into zeros, and the expected picture is
        // made from that.
        if (alpha)
            source.setPixel(0, 0, qRgba(10, 200, 30, 0)); // a colour under no coverage
        source = source.convertToFormat(QImage::Format(format));
        QString why;
        const QByteArray png = PngEncoder::encode(source, Kind(kind), interlaced, &why);
        QVERIFY2(!png.isEmpty(), qPrintable(why));
        QCOMPARE(int(sniffImageFormat(png.left(256))), int(ImageFormat::Png));
        // Offsets into the header chunk: 8 bytes of signature, 8 of length and type, then 4 each
        // for width and height put the bit depth at 24. The colour type follows at 25 (6 with
        // alpha, 2 for RGB, 0 for grey) and the interlace method is at 28.
        QCOMPARE(int(uchar(png[24])), 8);
        QCOMPARE(int(uchar(png[25])), alpha ? 6 : Kind(kind) == Kind::Grey ? 0 : 2);
        QCOMPARE(int(uchar(png[28])), interlaced ? 1 : 0);
        const QStringList chunks = chunksOf(png);
        // value() gives an empty string when chunksOf() refused the file, so the test fails here
        // and last() is not reached on an empty list.
        QCOMPARE(chunks.value(0), QString("IHDR"));
        QCOMPARE(chunks.value(1), QString("IDAT"));
        QCOMPARE(chunks.last(), QString("IEND"));

        // Straight alpha as stored; premultiplied sources are compared
        // after the same conversion.
        const QImage want
            = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QImage byQt = QImage::fromData(png, "PNG");
        QVERIFY(!byQt.isNull());
        // A reader may choose its own pixel format, so its result is brought to the expected one
        // before comparing.
        QCOMPARE(byQt.convertToFormat(want.format()), want);
        const QImage byComponent = componentRead(png);
        QVERIFY(!byComponent.isNull());
        QCOMPARE(byComponent.convertToFormat(want.format()), want);
    }

    // A picture that the Paeth filter predicts within one level everywhere,
    // so that it is the filter chosen for every row, with predictions
    // that tie between neighbours: they are broken as readers break them
    // (left, then above, then above left), or the pixels read back wrong.
    void paethTiesBrokenAsReadersBreakThem()
    {
        const int w = 150, h = 100;
        QImage img(w, h, QImage::Format_RGB888);
        QRandomGenerator rng(5);
        int ties = 0;
        for (int y = 0; y < h; ++y) {
            uchar *cur = img.scanLine(y);
            const uchar *prev = y > 0 ? img.constScanLine(y - 1) : nullptr;
            for (int i = 0; i < w * 3; ++i) {
                if (!prev) {
                    cur[i] = uchar(rng.bounded(8));
                    continue;
                }
                const int a = i >= 3 ? cur[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                ties += (pa == pb && a != b) || (pa == pc && a != c) || (pb == pc && b != c);
                const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                cur[i] = uchar(pred + int(rng.bounded(2)));
            }
        }
        QVERIFY(ties > 100);
        const QByteArray png = PngEncoder::encode(img, Kind::Rgb, false);
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB888), img);
    }

    // A picture that does not compress is cut into many data chunks.
    void manyChunks()
    {
        // 700 by 500 by 3 is 1,050,000 bytes of noise, which stays about that large after
        // compression.
        const QImage source = noise(700, 500);
        const QByteArray png = PngEncoder::encode(source, Kind::Rgb, true);
        const QStringList chunks = chunksOf(png);
        QVERIFY(chunks.count(QStringLiteral("IDAT")) >= 4);
        // Apart from the first and last chunk everything must be IDAT, so an extra chunk of
        // another type fails here.
        QCOMPARE(chunks.count(QStringLiteral("IDAT")), chunks.size() - 2);
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB888), source);
        QCOMPARE(componentRead(png).convertToFormat(QImage::Format_RGB888), source);
    }

    void nothingToWrite()
    {
        QString why;
        QVERIFY(PngEncoder::encode(QImage(), Kind::Rgb, true, &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(tst_PngEncoder)
#include "tst_pngencoder.moc"
