// The direct JPEG decoder gives the pixels the image component gives, in
// both layouts; leaves CMYK files to the component; keeps what a truncated
// file holds; refuses a picture beyond the limit before taking its memory.
#include "browser/imaging/imagecodec.h"
#include "browser/imaging/jpegcodec.h"
#include "fixtures.h"

#include <Magick++.h>

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes through Magick++, not JpegCodec::encode, so the decoder is tested on files from another
// writer. Type, colour space and interlacing are set only when the caller asks for something other
// than plain baseline RGB.
QByteArray jpegOf(const QImage &picture, Magick::ColorspaceType space = Magick::RGBColorspace,
                  bool progressive = false, bool grey = false)
{
    // RGBA8888 keeps its bytes in R, G, B, A order on any host, and at four bytes a pixel its rows
    // have no padding. The Magick++ constructor reads the pixels as one unbroken run, so it needs
    // both.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    Magick::Image m(unsigned(rgba.width()), unsigned(rgba.height()), "RGBA", Magick::CharPixel,
                    rgba.constBits());
    m.matte(false);
    if (grey)
        m.type(Magick::GrayscaleType);
    if (space != Magick::RGBColorspace)
        m.colorSpace(space);
    if (progressive)
        m.interlaceType(Magick::LineInterlace);
    m.quality(80);
    m.magick("JPEG");
    Magick::Blob blob;
    m.write(&blob);
    // The blob dies with this function, so its bytes are copied out.
    return QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
}

// The callback stores the byte count in *reserved. When the decoder never calls it, the caller's
// starting value stays, which limitsAndDamage() relies on.
JpegCodec::Decoded decode(const QByteArray &jpeg, bool rgb888, qint64 *reserved = nullptr,
                          qint64 maxPixels = ImageCodec::kMaxPixels)
{
    return JpegCodec::decode(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), rgb888,
                             maxPixels, [&](qint64 bytes) {
                                 if (reserved)
                                     *reserved = bytes;
                             });
}

} // namespace

class tst_JpegCodec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ImageCodec::initialize(); }

    void sameAsComponent_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("rgb888");
        for (bool progressive : {false, true})
            for (bool grey : {false, true})
                for (bool rgb888 : {false, true})
                    QTest::addRow("%s%s %s", progressive ? "progressive" : "baseline",
                                  grey ? " grey" : "", rgb888 ? "rgb888" : "argb32")
                        << progressive << grey << rgb888;
    }
    void sameAsComponent()
    {
        QFETCH(bool, progressive);
        QFETCH(bool, grey);
        QFETCH(bool, rgb888);
        // Neither 123 nor 77 is a multiple of 8, so the blocks at the right and bottom edges are
        // only partly picture. In RGB888 a row is 369 bytes, which QImage pads to 372, so a
        // decoder that ignored the stride would slant the picture.
        const QByteArray jpeg
            = jpegOf(fixtures::busyPicture(123, 77), Magick::RGBColorspace, progressive, grey);
        qint64 reserved = 0;
        const JpegCodec::Decoded d = decode(jpeg, rgb888, &reserved);
        QCOMPARE(int(d.status), int(JpegCodec::Done));
        QCOMPARE(d.image.format(), rgb888 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
        QCOMPARE(d.image.size(), QSize(123, 77));
        // A lower bound, since rows may be padded: 28413 bytes for RGB888, 37884 for ARGB32.
        QVERIFY(reserved >= qint64(123) * 77 * (rgb888 ? 3 : 4));
        // QImage counts pictures of different formats as unequal, so the RGB888 result is
        // converted before the comparison.
        QCOMPARE(d.image.convertToFormat(QImage::Format_ARGB32),
                 fixtures::magickDecode(jpeg, "JPEG"));
    }

    // CMYK goes to the component, which reads it as before.
    void cmykLeftToComponent()
    {
        const QByteArray jpeg = jpegOf(fixtures::busyPicture(40, 30), Magick::CMYKColorspace);
        QCOMPARE(int(decode(jpeg, false).status), int(JpegCodec::NotTaken));
        QTemporaryDir dir;
        QVERIFY(fixtures::writeBytes(dir.filePath("cmyk.jpg"), jpeg));
        const DecodedImage back = ImageCodec::read(dir.filePath("cmyk.jpg"));
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.image.size(), QSize(40, 30));
    }

    void truncatedKeepsItsRows()
    {
        const QByteArray jpeg = jpegOf(fixtures::busyPicture(64, 256));
        // A baseline file stores its rows from the top down, so half the bytes of this tall
        // picture reach well past the 16 rows compared below. The size must still be that of the
        // whole picture.
        const JpegCodec::Decoded d = decode(jpeg.left(jpeg.size() / 2), true);
        QCOMPARE(int(d.status), int(JpegCodec::Done));
        QCOMPARE(d.image.size(), QSize(64, 256));
        // The first rows are the picture's.
        const QImage whole = decode(jpeg, true).image;
        QCOMPARE(d.image.copy(0, 0, 64, 16), whole.copy(0, 0, 64, 16));
    }

    void limitsAndDamage()
    {
        const QByteArray jpeg = jpegOf(fixtures::busyPicture(50, 40));
        // No reservation can be -1, so finding it afterwards proves the callback was not called.
        // The limit is 1999 pixels for a picture of 2000.
        qint64 reserved = -1;
        QCOMPARE(int(decode(jpeg, false, &reserved, 50 * 40 - 1).status), int(JpegCodec::TooLarge));
        QCOMPARE(reserved, qint64(-1));
        // The start of a real file is kept, so the data opens like a JPEG and then turns to
        // nonsense.
        QByteArray damaged = jpeg.left(20);
        damaged += QByteArray(200, '\x55');
        QCOMPARE(int(decode(damaged, false).status), int(JpegCodec::NotTaken));
        QCOMPARE(int(decode(QByteArray(), false).status), int(JpegCodec::NotTaken));
    }

    // Written at a quality: the standard tables scaled to it, grey with one
    // component, the same file from every layout of the same pixels, and
    // the pixels near the picture's.
    void writing()
    {
        const QImage picture = fixtures::busyPicture(90, 70);
        QString why;
        const QByteArray q25 = JpegCodec::encode(picture, 25, &why);
        QVERIFY2(!q25.isEmpty(), qPrintable(why));
        QCOMPARE(int(sniffImageFormat(q25.left(256))), int(ImageFormat::Jpeg));
        const qsizetype dqt = q25.indexOf("\xFF\xDB");
        QVERIFY(dqt > 0);
        // After the two marker bytes come two of length and one for precision and table number, so
        // the entries start at offset 5. The standard luminance table begins 16, 11; quality 25
        // scales it by 5000 / 25 = 200 percent, giving 32 and 22.
        QCOMPARE(int(uchar(q25[dqt + 5])), 32);
        QCOMPARE(int(uchar(q25[dqt + 6])), 22);
        for (QImage::Format f : {QImage::Format_RGB888, QImage::Format_RGB32})
            QCOMPARE(JpegCodec::encode(picture.convertToFormat(f), 25), q25);

        // A gentle gradient loses little in compression, so a tight error bound can be set. It has
        // the size of the busy picture, which the size check below uses.
        QImage smooth(90, 70, QImage::Format_RGB32);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                smooth.setPixel(x, y, qRgb(x * 255 / 89, y * 255 / 69, 128));
        const QByteArray fine = JpegCodec::encode(smooth, 100);
        const QImage back = decode(fine, false).image;
        QCOMPARE(back.size(), picture.size());
        qint64 error = 0;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x) {
                const QRgb a = back.pixel(x, y), b = smooth.pixel(x, y);
                error += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                    + qAbs(qBlue(a) - qBlue(b));
            }
        // The sum runs over three channels, so the bound of 37800 means an average error below two
        // levels per channel.
        QVERIFY(error < qint64(back.width()) * back.height() * 3 * 2);

        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        const QByteArray g = JpegCodec::encode(grey, 25);
        const qsizetype sof = g.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        // In the frame header the marker, length, precision, height and width take 2 + 2 + 1 + 2 +
        // 2 = 9 bytes, and the component count follows.
        QCOMPARE(int(uchar(g[sof + 9])), 1);
        QVERIFY(JpegCodec::encode(QImage(), 25, &why).isEmpty());
    }
};

QTEST_MAIN(tst_JpegCodec)
#include "tst_jpegcodec.moc"
