// The direct TIFF and BMP writers: every source layout read back by libtiff
// (the image component's row reader), by GraphicsMagick and by Qt pixel for
// pixel, with the tags and header fields that say how they are stored.
#include "browser/imaging/bmpencoder.h"
#include "browser/imaging/imagecodec.h"
#include "browser/imaging/tiffencoder.h"
#include "fixtures.h"

#include <Magick++.h>

#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The first directory's short and long tags of one value (little endian,
// as written here).
QMap<int, quint32> tiffTags(const QByteArray &b)
{
    QMap<int, quint32> tags;
    // Other data gives an empty map. A lookup then yields 0 or the caller's default, so an
    // expected compression of 1 or 5 fails.
    if (!b.startsWith("II*"))
        return tags;
    // Bytes 4 to 7 of the header hold the offset of the first directory, which opens with a
    // two-byte entry count.
    const quint32 ifd = qFromLittleEndian<quint32>(b.constData() + 4);
    const int n = qFromLittleEndian<quint16>(b.constData() + ifd);
    for (int i = 0; i < n; ++i) {
        // Entries are 12 bytes each: tag at 0, type at 2, count at 4, value at 8. Entry 0 starts
        // at ifd + 2 and entry 1 at ifd + 14.
        const char *e = b.constData() + ifd + 2 + 12 * i;
        const int type = qFromLittleEndian<quint16>(e + 2);
        // Type 3 is a 16-bit value in the first two bytes of the field. A tag whose values don't
        // fit in four bytes, such as three sample depths, stores an offset there, so its map entry
        // is no value to compare.
        tags.insert(qFromLittleEndian<quint16>(e),
                    type == 3 ? qFromLittleEndian<quint16>(e + 8)
                              : qFromLittleEndian<quint32>(e + 8));
    }
    return tags;
}

// Random bytes from a fixed seed, so each run gets the same picture. Neighbouring pixels have
// nothing in common, which makes a shifted or swapped byte show up.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(11);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i)
            img.scanLine(y)[i] = uchar(rng.bounded(256));
    return img;
}

// One pixel layout to encode. In the TIFF test alpha decides both whether the picture is made with
// alpha and whether the encoder is asked to write it, so ARGB32 appears once each way.
struct Layout
{
    const char *name;
    QImage::Format format;
    bool alpha;
};
// The data rows carry an index into this table, as Layout itself is not declared as a metatype.
const Layout kLayouts[] = {
    {"rgb888", QImage::Format_RGB888, false},
    {"rgb32", QImage::Format_RGB32, false},
    {"argb32 opaque", QImage::Format_ARGB32, false},
    {"argb32 alpha", QImage::Format_ARGB32, true},
    {"premultiplied", QImage::Format_ARGB32_Premultiplied, true},
    {"grey", QImage::Format_Grayscale8, false},
};

} // namespace

// Encodes pictures in memory and compares what the decoders return with the source, pixel for
// pixel. The header fields are read straight from the bytes as well, since a decoder would hide
// how the pixels are stored. The data-driven tests cross the picture sizes with kLayouts, and the
// others cover strips, grey, palettes and null images.
class tst_TiffEncoder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Each call uses the same path in the temporary directory, so initTestCase checks first that
    // the directory exists.
    QImage componentRead(const QByteArray &bytes)
    {
        return fixtures::readBack(m_dir.filePath(QStringLiteral("back")), bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ImageCodec::initialize();
    }

    void tiffPixelsKept_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("lzw");
        // Three sizes, six layouts and two compressions give 36 rows, from a single pixel to an
        // odd width and a larger picture.
        for (const QSize s : {QSize(1, 1), QSize(13, 9), QSize(120, 80)})
            for (int l = 0; l < int(std::size(kLayouts)); ++l)
                for (bool lzw : {true, false})
                    QTest::addRow("%dx%d %s%s", s.width(), s.height(), kLayouts[l].name,
                                  lzw ? " lzw" : "")
                        << s << l << lzw;
    }
    void tiffPixelsKept()
    {
        QFETCH(QSize, size);
        QFETCH(int, layout);
        QFETCH(bool, lzw);
        const Layout &l = kLayouts[layout];
        QImage source = fixtures::busyPicture(size.width(), size.height(), l.alpha);
        source = source.convertToFormat(l.format);
        QString why;
        const QByteArray tiff = TiffEncoder::encode(source, l.alpha, lzw, &why);
        QVERIFY2(!tiff.isEmpty(), qPrintable(why));
        QCOMPARE(int(sniffImageFormat(tiff.left(256))), int(ImageFormat::Tiff));
        const QMap<int, quint32> tags = tiffTags(tiff);
        const bool grey = l.format == QImage::Format_Grayscale8;
        // Tag 259 is the compression, 5 for LZW and 1 for none. Tag 262 is the colour model, 1 for
        // grey with black as zero and 2 for RGB. Tag 277 counts the samples per pixel.
        QCOMPARE(tags.value(259), lzw ? 5u : 1u);
        QCOMPARE(tags.value(262), grey ? 1u : 2u);
        QCOMPARE(tags.value(277), grey ? 1u : l.alpha ? 4u : 3u);
        // Tag 317 is the predictor, where 2 stores differences between neighbouring pixels. A file
        // without the tag means 1, hence the default in the lookup.
        QCOMPARE(tags.value(317, 1), lzw ? 2u : 1u);
        QCOMPARE(tags.value(338, 0), l.alpha ? 2u : 0u); // unassociated alpha

        // Taken from the converted source, so whatever the grey or premultiplied conversion lost
        // is not blamed on the encoder.
        const QImage want = source.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(fixtures::magickDecode(tiff, "TIFF"), want);
        // Straight colour comes back as it was written, translucent too.
        QCOMPARE(componentRead(tiff).convertToFormat(QImage::Format_ARGB32), want);
    }

    // Several strips of about a megabyte each.
    void tiffStrips()
    {
        const QImage source = noise(700, 600);
        const QByteArray tiff = TiffEncoder::encode(source, false, true);
        const QMap<int, quint32> tags = tiffTags(tiff);
        // Tag 278 is the number of rows per strip. A row takes 2100 bytes, and 1048576 / 2100
        // gives 499 whole rows, so the 600 rows make one strip of 499 and one of 101.
        QCOMPARE(tags.value(278), quint32((1 << 20) / (700 * 3)));
        QCOMPARE(componentRead(tiff).convertToFormat(QImage::Format_RGB888), source);
    }

    // Grey has no alpha sample, asked for or not; a palette picture is
    // written with its colour table, each index read back as its colour.
    void greyAndPalette()
    {
        const QImage grey
            = fixtures::busyPicture(31, 17).convertToFormat(QImage::Format_Grayscale8);
        // Alpha is asked for here on purpose; the tags below must show a single sample and no
        // extra one.
        const QByteArray g = TiffEncoder::encode(grey, true, true);
        QMap<int, quint32> tags = tiffTags(g);
        QCOMPARE(tags.value(262), 1u);
        QCOMPARE(tags.value(277), 1u);
        QCOMPARE(tags.value(338, 0), 0u);
        QCOMPARE(componentRead(g).convertToFormat(QImage::Format_RGB32),
                 grey.convertToFormat(QImage::Format_RGB32));
        QImage indexed(13, 7, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(1, 2, 3), qRgb(250, 0, 9), qRgb(0, 128, 255)});
        // Uses all three colours in a pattern that changes by row: row 0 runs 0, 1, 2 and row 1
        // runs 0, 2, 1.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                indexed.setPixel(x, y, uint((x * y + x) % 3));
        for (bool lzw : {true, false}) {
            const QByteArray p = TiffEncoder::encode(indexed, true, lzw);
            tags = tiffTags(p);
            QCOMPARE(tags.value(262), 3u);
            // Four bits per index, so the 13 pixels of a row end in the middle of a byte: 52 bits
            // take 7 bytes.
            QCOMPARE(tags.value(258), 4u);
            QCOMPARE(tags.value(259), lzw ? 5u : 1u);
            QCOMPARE(tags.value(317, 1), 1u); // no predictor on indexes
            QCOMPARE(componentRead(p).convertToFormat(QImage::Format_RGB32),
                     indexed.convertToFormat(QImage::Format_RGB32));
        }
    }

    void bmpPixelsKept_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("layout");
        // Widths of every row padding.
        for (const QSize s : {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(5, 7), QSize(96, 64)})
            for (int l = 0; l < int(std::size(kLayouts)); ++l)
                QTest::addRow("%dx%d %s", s.width(), s.height(), kLayouts[l].name) << s << l;
    }
    void bmpPixelsKept()
    {
        QFETCH(QSize, size);
        QFETCH(int, layout);
        const Layout &l = kLayouts[layout];
        // Only the colours are written; alpha is the caller's to lay on white.
        const QImage source
            = fixtures::busyPicture(size.width(), size.height()).convertToFormat(l.format);
        const QByteArray bmp = BmpEncoder::encode(source);
        QCOMPARE(int(sniffImageFormat(bmp.left(256))), int(ImageFormat::Bmp));
        // Rows are padded to a multiple of four bytes: a width of 5 has 15 colour bytes and a
        // stride of 16, a width of 1 has 3 and 4.
        const qint64 stride = (size.width() * 3 + 3) / 4 * 4;
        // The 54 bytes are the 14-byte file header and the 40-byte info header. A 5 by 7 picture
        // comes to 54 + 16 * 7 = 166.
        QCOMPARE(bmp.size(), 54 + stride * size.height());
        // The fields in turn: file size, info header size, height, bits per pixel and compression,
        // where 0 is none. A positive height means the bottom row is stored first.
        QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
        QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 14), 40u);
        QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 22), size.height()); // bottom up
        QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 30), 0u);
        const QImage want = source.convertToFormat(QImage::Format_RGB32);
        // Three readers must agree. Comparing as RGB32 leaves out any alpha a reader adds or the
        // source format carries.
        QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), want);
        QCOMPARE(fixtures::magickDecode(bmp, "BMP").convertToFormat(QImage::Format_RGB32), want);
        QCOMPARE(componentRead(bmp).convertToFormat(QImage::Format_RGB32), want);
    }

    void nothingToWrite()
    {
        QString why;
        QVERIFY(TiffEncoder::encode(QImage(), false, true, &why).isEmpty());
        QVERIFY(!why.isEmpty());
        // Cleared so that the reason from the TIFF call can't pass for one from the BMP call.
        why.clear();
        QVERIFY(BmpEncoder::encode(QImage(), &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(tst_TiffEncoder)
#include "tst_tiffencoder.moc"
