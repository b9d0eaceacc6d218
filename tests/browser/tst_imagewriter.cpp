// The writers of the image component: each of the six formats at each
// depth, read back by its header and by its pixels; transparency; failures.
#include "boxes.h"
#include "browser/picturesave.h"
#include "fixtures.h"
#include "writefaults.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <thread>

namespace {

// Many colours: no depth below true colour can hold it unchanged.
QImage gradient(int w = 96, int h = 64)
{
    // Red grows from 0 to 255 across, green from 0 to 255 down, and blue follows x + y. At 96 by
    // 64 the last pixel is (255, 255, 158), and all 6144 pixels differ. Both sides must be at
    // least 2, since w - 1 and h - 1 are divisors.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) % 256));
    return img;
}

using fixtures::coloursIn;

// Reads two bytes at any offset, aligned or not; at + 1 has to lie inside b.
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The TIFF tags of the first directory that tell the depth and the
// compression, as "bits=8 samples=3 photometric=2 compression=5".
QString tiffHeader(const QByteArray &b)
{
    // A TIFF starts with II for little endian or MM for big endian, and each number after that
    // follows the same order. Anything that is not II is read as big endian here.
    const bool le = b.startsWith("II");
    auto u16 = [&](qsizetype at) {
        return le ? qFromLittleEndian<quint16>(b.constData() + at)
                  : qFromBigEndian<quint16>(b.constData() + at);
    };
    auto u32 = [&](qsizetype at) {
        return le ? qFromLittleEndian<quint32>(b.constData() + at)
                  : qFromBigEndian<quint32>(b.constData() + at);
    };
    // Bytes 4 to 7 hold the offset of the first directory, which opens with a 16-bit count of its
    // entries.
    const quint32 ifd = u32(4);
    const int n = u16(ifd);
    QMap<int, quint32> tags;
    for (int i = 0; i < n; ++i) {
        // Entries are 12 bytes each, after the 2-byte count: entry 1 starts at ifd + 14. Within an
        // entry the tag is at 0, the type at 2, the count at 4 and the value, or an offset to it,
        // at 8.
        const qsizetype e = ifd + 2 + 12 * i;
        const int tag = u16(e);
        const int type = u16(e + 2);
        const quint32 count = u32(e + 4);
        // Type 3 is a 16-bit value set at the start of the 4-byte field. Read as 32 bits from a
        // big endian file, a depth of 8 would come out as 0x00080000. Two such values still fit in
        // the field; three do not, so the field then holds their offset.
        quint32 value = type == 3 ? u16(e + 8) : u32(e + 8);
        // Bits per sample of several samples stand elsewhere; all are alike.
        if (type == 3 && count > 2)
            value = u16(u32(e + 8));
        tags.insert(tag, value);
    }
    // Tags 258, 277 and 259 may be left out of a file and then count as 1, so that is their
    // fallback. Tag 262 has no such default and shows as 0 when absent.
    return QStringLiteral("bits=%1 samples=%2 photometric=%3 compression=%4")
        .arg(tags.value(258, 1))
        .arg(tags.value(277, 1))
        .arg(tags.value(262))
        .arg(tags.value(259, 1));
}

// Walks the JPEG segments up to the scan data and picks out the number of components and the first
// two entries of the first quantisation table. Those two entries stand in for the quality setting:
// the higher the quality, the smaller they are.
QString jpegHeader(const QByteArray &b)
{
    int components = 0, q0 = 0, q1 = 0;
    // Starts after the two bytes of the start marker. The bound keeps the marker and its length
    // inside the data.
    for (qsizetype i = 2; i + 4 < b.size();) {
        if (uchar(b[i]) != 0xFF)
            break;
        const uchar m = uchar(b[i + 1]);
        const int len = qFromBigEndian<quint16>(b.constData() + i + 2);
        // Byte i + 4 tells the table's precision and number, so its entries start at i + 5. The
        // test on q0 keeps the first table and passes over later ones, such as the one for colour.
        if (m == 0xDB && q0 == 0) {
            q0 = uchar(b[i + 5]);
            q1 = uchar(b[i + 6]);
        }
        // Frame headers, baseline and progressive. After marker and length come precision (i + 4),
        // height (i + 5) and width (i + 7), which puts the component count at i + 9.
        if (m == 0xC0 || m == 0xC2)
            components = uchar(b[i + 9]);
        // Compressed data follows the scan header and has no segment lengths to step by.
        if (m == 0xDA)
            break;
        // The stored length counts its own two bytes but not the two of the marker.
        i += 2 + len;
    }
    return QStringLiteral("components=%1 q=%2,%3").arg(components).arg(q0).arg(q1);
}

// What a file's header says of how it is stored.
QString header(const QByteArray &b, ImageFormat f)
{
    // The offsets below are fixed by each format, so b has to be a file of format f; the tests
    // check that with sniffImageFormat() or take bytes fresh from encode() for the same format. A
    // format without a case gives an empty string.
    switch (f) {
    case ImageFormat::Bmp:
        // The compression field is 32 bits wide; its low half is enough for the small values
        // compared here.
        return QStringLiteral("bpp=%1 compression=%2").arg(le16(b, 28)).arg(le16(b, 30));
    case ImageFormat::Gif:
        // The high bit of byte 10 says that a global colour table follows, and the low three bits
        // give its size as a power of two less one: 0x87 gives table=8, which is 256 entries.
        // Without a global table the result is 0.
        return QStringLiteral("table=%1").arg((uchar(b[10]) & 0x80) ? (uchar(b[10]) & 7) + 1 : 0);
    case ImageFormat::Png:
        // The IHDR chunk comes first in a PNG, so its fields stand at fixed places: depth at 24,
        // colour type at 25, interlace at 28.
        return QStringLiteral("depth=%1 type=%2 interlace=%3")
            .arg(uchar(b[24]))
            .arg(uchar(b[25]))
            .arg(uchar(b[28]));
    case ImageFormat::Tiff:
        return tiffHeader(b);
    case ImageFormat::Pcx:
        return QStringLiteral("bits=%1 planes=%2 rle=%3")
            .arg(uchar(b[3]))
            .arg(uchar(b[65]))
            .arg(uchar(b[2]));
    case ImageFormat::Jpeg:
        return jpegHeader(b);
    default:
        return QString();
    }
}

// Reads the first 256 bytes at most, which is enough for sniffing and for the short files compared
// here; a longer file needs its size checked as well. A file that cannot be opened gives an empty
// array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(256) : QByteArray();
}

// Compares whole QRgb values, alpha included. An empty set passes, so callers also check how many
// colours there are.
bool allIn(const QSet<QRgb> &colours, const QList<QRgb> &palette)
{
    for (QRgb c : colours)
        if (!palette.contains(c))
            return false;
    return true;
}

// The order counts: palettesReadBackAsTheyWere_data() paints these entries by index, from 0 to 15.
const QList<QRgb> kVga {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

} // namespace

// Tests share m_dir and write over each other's files under names such as flat and faint. Those
// that check a folder's exact content or the case of its names make a folder of their own.
class tst_ImageWriter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ImageCodec::initialize();
    }

    void formatsAndDepths_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("stored");
        // Each text is what header() should give for gradient() at that depth. GIF has no true
        // colour, so it ends at table=8; JPEG has no palette, so its depths differ in the number
        // of components alone. In PNG type 3 is a palette, 2 is RGB and 0 is grey; in TIFF
        // photometric 3 is a palette, 2 is RGB, and 1 and 0 are grey with black or white as zero.
        const struct
        {
            const char *name;
            ImageFormat f;
            // The index becomes a WriteDepth by a cast in the test, so this order has to stay that
            // of the enum's values.
            QString stored[7]; // Vga, Mono, 16, 256, True, Gray, Automatic
        } rows[] = {
            {"bmp",
             ImageFormat::Bmp,
             {"bpp=4 compression=0", "bpp=1 compression=0", "bpp=4 compression=0",
              "bpp=8 compression=0", "bpp=24 compression=0", "bpp=8 compression=0",
              "bpp=24 compression=0"}},
            {"gif",
             ImageFormat::Gif,
             {"table=4", "table=1", "table=4", "table=8", "table=8", "table=8", "table=8"}},
            {"jpeg",
             ImageFormat::Jpeg,
             {"components=3 q=32,22", "components=1 q=32,22", "components=3 q=32,22",
              "components=3 q=32,22", "components=3 q=32,22", "components=1 q=32,22",
              "components=3 q=32,22"}},
            // PCX keeps a palette of more than two colours at eight bits.
            {"pcx",
             ImageFormat::Pcx,
             {"bits=8 planes=1 rle=1", "bits=1 planes=1 rle=1", "bits=8 planes=1 rle=1",
              "bits=8 planes=1 rle=1", "bits=8 planes=3 rle=1", "bits=8 planes=1 rle=1",
              "bits=8 planes=3 rle=1"}},
            {"png",
             ImageFormat::Png,
             {"depth=4 type=3 interlace=1", "depth=1 type=0 interlace=1",
              "depth=4 type=3 interlace=1", "depth=8 type=3 interlace=1",
              "depth=8 type=2 interlace=1", "depth=8 type=0 interlace=1",
              "depth=8 type=2 interlace=1"}},
            {"tiff",
             ImageFormat::Tiff,
             {"bits=4 samples=1 photometric=3 compression=5",
              "bits=1 samples=1 photometric=0 compression=5",
              "bits=4 samples=1 photometric=3 compression=5",
              "bits=8 samples=1 photometric=3 compression=5",
              "bits=8 samples=3 photometric=2 compression=5",
              "bits=8 samples=1 photometric=1 compression=5",
              "bits=8 samples=3 photometric=2 compression=5"}},
        };
        // Row names in the same order as stored[].
        const char *depths[] = {"vga", "mono", "16", "256", "true", "gray", "auto"};
        for (const auto &r : rows)
            for (int d = 0; d < 7; ++d)
                QTest::addRow("%s %s", r.name, depths[d]) << int(r.f) << d << r.stored[d];
    }
    void formatsAndDepths()
    {
        QFETCH(int, format);
        QFETCH(int, depth);
        QFETCH(QString, stored);
        const auto f = ImageFormat(format);
        const auto d = WriteDepth(depth);
        // Everything but the depth stays at its default, so the expected headers also pin the
        // defaults for interlacing, LZW and JPEG quality.
        WriteSettings s;
        s.depth = d;
        QString why;
        const QByteArray bytes = ImageWriter::encode(gradient(), f, s, &why);
        QVERIFY2(!bytes.isEmpty(), qPrintable(why));
        QCOMPARE(int(sniffImageFormat(bytes.left(256))), format);
        QCOMPARE(header(bytes, f), stored);

        // The name has no extension, so reading back has to go by the content of the file.
        const QString path = m_dir.filePath(QStringLiteral("back%1").arg(depth));
        QVERIFY(fixtures::writeBytes(path, bytes));
        const DecodedImage back = ImageCodec::read(path);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.image.size(), QSize(96, 64));
        const QSet<QRgb> colours = coloursIn(back.image);
        const bool jpeg = f == ImageFormat::Jpeg;
        // Sets bounds on the colours that come back. JPEG is exempt from the palette checks
        // because its loss shifts colours off any exact palette. The lower bounds matter as much
        // as the upper ones: a blank picture would pass every upper bound.
        switch (d) {
        case WriteDepth::Monochrome:
            if (jpeg) // grey, near black or white
                QVERIFY(colours.size() > 1);
            else
                QVERIFY(allIn(colours, {qRgb(0, 0, 0), qRgb(255, 255, 255)}));
            // For the other formats this means that both black and white occur.
            QVERIFY(colours.size() >= 2);
            break;
        case WriteDepth::Vga:
            if (!jpeg)
                QVERIFY(allIn(colours, kVga));
            QVERIFY(colours.size() > 4);
            break;
        case WriteDepth::Color16:
            if (!jpeg)
                QVERIFY(colours.size() <= 16 && colours.size() > 8);
            break;
        case WriteDepth::Color256:
            if (!jpeg)
                QVERIFY(colours.size() <= 256 && colours.size() > 64);
            break;
        case WriteDepth::JpegGray:
            // Equal channels are asked of JPEG too: with a single component there is no colour to
            // drift.
            for (QRgb c : colours)
                QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            QVERIFY(colours.size() > 64);
            break;
        case WriteDepth::ColorTrue:
        case WriteDepth::Automatic:
            // The gradient has 6144 colours. GIF has to reduce them to 256; the others have to
            // keep well over 1000, which shows that no palette was put in between.
            if (f == ImageFormat::Gif)
                QVERIFY(colours.size() <= 256);
            else
                QVERIFY(colours.size() > 1000);
            break;
        }
        // Lossless true colour gives back every pixel.
        if (!jpeg && f != ImageFormat::Gif
            && (d == WriteDepth::ColorTrue || d == WriteDepth::Automatic))
            QCOMPARE(back.image.convertToFormat(QImage::Format_RGB32), gradient());
    }

    // Every palette depth writes the pixels so that another decoder (Qt's;
    // for PCX, which Qt does not read, GraphicsMagick's) reads them back as
    // they were: black and white in either order of first appearance, grey
    // ramps, 16 and 256 colours, the VGA colours.
    void palettesReadBackAsTheyWere_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QImage>("picture");
        // The box covers x 5 to 14 and y 4 to 11. The corner pixel is ground, so the ground colour
        // is the first to appear and swapping the arguments swaps that order. At one bit per pixel
        // a row of 23 ends inside a byte, which tests the padding.
        auto rect = [](QRgb ground, QRgb box) {
            QImage img(23, 17, QImage::Format_RGB32);
            img.fill(ground);
            for (int y = 4; y < 12; ++y)
                for (int x = 5; x < 15; ++x)
                    img.setPixel(x, y, box);
            return img;
        };
        // Spreads the levels evenly from black to white: 16 levels go in steps of 17, and 256
        // levels give each grey once. It needs at least two levels because of the division.
        auto ramp = [](int levels) {
            QImage img(levels, 3, QImage::Format_RGB32);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < levels; ++x) {
                    const int v = x * 255 / (levels - 1);
                    img.setPixel(x, y, qRgb(v, v, v));
                }
            return img;
        };
        // The palette in order on the first row and reversed on the second, so each colour stands
        // at two places.
        QImage vga(16, 2, QImage::Format_RGB32);
        for (int x = 0; x < 16; ++x) {
            vga.setPixel(x, 0, kVga.at(x));
            vga.setPixel(15 - x, 1, kVga.at(x));
        }
        // Each picture is listed with depths that can hold it unchanged, since the test asks for
        // equal pixels. The red box therefore has no monochrome row, and the ramp of 256 has none
        // at 16 colours.
        const struct
        {
            const char *name;
            QImage picture;
            QList<WriteDepth> depths;
        } pictures[] = {
            {"black box on white",
             rect(qRgb(255, 255, 255), qRgb(0, 0, 0)),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::Color16,
              WriteDepth::Monochrome}},
            {"white box on black",
             rect(qRgb(0, 0, 0), qRgb(255, 255, 255)),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::Color16,
              WriteDepth::Monochrome}},
            {"red box on white",
             rect(qRgb(255, 255, 255), qRgb(200, 0, 0)),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::Color16}},
            {"grey ramp of 16",
             ramp(16),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::Color16}},
            {"grey ramp of 256",
             ramp(256),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::JpegGray}},
            {"16 colours",
             fixtures::distinctColours(16, 8, 6),
             {WriteDepth::Automatic, WriteDepth::Color256, WriteDepth::Color16}},
            {"256 colours",
             fixtures::distinctColours(256, 37, 29),
             {WriteDepth::Automatic, WriteDepth::Color256}},
            {"vga colours", vga, {WriteDepth::Vga, WriteDepth::Automatic}},
        };
        // Indexed by the value of the WriteDepth, so the order has to follow the enum.
        const char *depthNames[] = {"vga", "mono", "16", "256", "true", "gray", "auto"};
        // JPEG is left out because it does not give pixels back exactly.
        const struct
        {
            const char *name;
            ImageFormat f;
        } formats[] = {{"bmp", ImageFormat::Bmp},
                       {"gif", ImageFormat::Gif},
                       {"pcx", ImageFormat::Pcx},
                       {"png", ImageFormat::Png},
                       {"tiff", ImageFormat::Tiff}};
        for (const auto &f : formats)
            for (const auto &p : pictures)
                for (WriteDepth d : p.depths)
                    QTest::addRow("%s %s at %s", f.name, p.name, depthNames[int(d)])
                        << int(f.f) << int(d) << p.picture;
    }
    void palettesReadBackAsTheyWere()
    {
        QFETCH(int, format);
        QFETCH(int, depth);
        QFETCH(QImage, picture);
        WriteSettings s;
        s.depth = WriteDepth(depth);
        const QByteArray bytes = ImageWriter::encode(picture, ImageFormat(format), s);
        QVERIFY(!bytes.isEmpty());
        if (ImageFormat(format) == ImageFormat::Pcx) {
            QCOMPARE(fixtures::magickDecode(bytes, "PCX").convertToFormat(QImage::Format_RGB32),
                     picture);
            return;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        const char *qtName = ImageFormat(format) == ImageFormat::Bmp ? "bmp"
            : ImageFormat(format) == ImageFormat::Gif                ? "gif"
            : ImageFormat(format) == ImageFormat::Png                ? "png"
                                                                     : "tiff";
        // The buffer is not opened here; QImageReader opens a closed device for reading by itself.
        QImageReader reader(&buffer, qtName);
        // With detection off just the named decoder is tried, so bytes written in a different
        // format fail instead of being read by another decoder.
        reader.setAutoDetectImageFormat(false);
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        // Converting to RGB32 compares colours, not palette indexes; the writer is free to order
        // its palette as it likes.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), picture);
    }

    // A picture of few colours keeps exactly them at the automatic depth
    // (and at 16 and 256), stored at the smallest depth that holds them.
    void automaticKeepsOwnColours_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("stored");
        // Seven colours need three bits. GIF can have a table of exactly that size, 8 entries;
        // BMP, PNG and TIFF go to 4 bits, and PCX to 8.
        QTest::newRow("bmp") << int(ImageFormat::Bmp) << "bpp=4 compression=0";
        QTest::newRow("gif") << int(ImageFormat::Gif) << "table=3";
        QTest::newRow("pcx") << int(ImageFormat::Pcx) << "bits=8 planes=1 rle=1";
        QTest::newRow("png") << int(ImageFormat::Png) << "depth=4 type=3 interlace=1";
        QTest::newRow("tiff") << int(ImageFormat::Tiff)
                              << "bits=4 samples=1 photometric=3 compression=5";
    }
    void automaticKeepsOwnColours()
    {
        QFETCH(int, format);
        QFETCH(QString, stored);
        QImage img = fixtures::twoColours(40, 30);
        img.setPixel(0, 0, qRgb(1, 2, 3));
        img.setPixel(1, 0, qRgb(1, 2, 4)); // differs in the lowest bit only
        img.setPixel(2, 0, qRgb(250, 250, 250));
        img.setPixel(3, 0, qRgb(0, 0, 0));
        img.setPixel(4, 0, qRgb(0, 255, 0));
        const QSet<QRgb> want = coloursIn(img);
        // Guards the setup: the two colours of the ground and the five pixels set above have to be
        // seven different ones, or the expected headers would not fit.
        QCOMPARE(want.size(), 7);
        for (WriteDepth d : {WriteDepth::Automatic, WriteDepth::Color16, WriteDepth::Color256}) {
            WriteSettings s;
            s.depth = d;
            const QByteArray bytes = ImageWriter::encode(img, ImageFormat(format), s);
            QVERIFY(!bytes.isEmpty());
            // The fixed depths are held to the pixels alone; how many bits they use for seven
            // colours is not checked.
            if (d == WriteDepth::Automatic)
                QCOMPARE(header(bytes, ImageFormat(format)), stored);
            const QString path = m_dir.filePath("few");
            QVERIFY(fixtures::writeBytes(path, bytes));
            const QImage back = ImageCodec::read(path).image.convertToFormat(QImage::Format_RGB32);
            QCOMPARE(back, img.convertToFormat(QImage::Format_RGB32));
        }
    }

    // GIF keeps up to 256 colours exactly, from each pixel layout a decoded
    // picture comes in, without dithering them; more are reduced to 256.
    void gifColours_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("stored");
        // The same colours come once without and once with an alpha channel in the layout; both
        // have to give the same table size.
        for (auto f : {QImage::Format_RGB888, QImage::Format_ARGB32}) {
            const char *name = f == QImage::Format_RGB888 ? "rgb888" : "argb32";
            // A GIF table has at least two entries, so a single colour gives table=1 just as two
            // colours do.
            QTest::addRow("1 %s", name) << 1 << int(f) << "table=1";
            QTest::addRow("2 %s", name) << 2 << int(f) << "table=1";
            QTest::addRow("256 %s", name) << 256 << int(f) << "table=8";
            // One colour more than a table holds, the smallest case that has to be reduced.
            QTest::addRow("257 %s", name) << 257 << int(f) << "table=8";
        }
    }
    void gifColours()
    {
        QFETCH(int, colours);
        QFETCH(int, format);
        QFETCH(QString, stored);
        // A single colour gets a picture of one pixel; the others get 37 by 29, which is 1073
        // pixels and so has room for 257 different colours.
        const QImage img = fixtures::distinctColours(colours, colours == 1 ? 1 : 37,
                                                     colours == 1 ? 1 : 29, QImage::Format(format));
        WriteSettings s;
        const QByteArray dithered = ImageWriter::encode(img, ImageFormat::Gif, s);
        QCOMPARE(header(dithered, ImageFormat::Gif), stored);
        const QString path = m_dir.filePath("colours.gif");
        QVERIFY(fixtures::writeBytes(path, dithered));
        const QImage back = ImageCodec::read(path).image.convertToFormat(QImage::Format_RGB32);
        // From here s turns dithering off. The last check sets it against a call without settings,
        // so it also shows that dithering is on by default.
        s.dither = false;
        const QByteArray flat = ImageWriter::encode(img, ImageFormat::Gif, s);
        if (colours <= 256) {
            QCOMPARE(back, img.convertToFormat(QImage::Format_RGB32));
            // When every colour fits, the switch must change nothing, down to the last byte of the
            // file.
            QCOMPARE(flat, dithered);
        } else {
            QCOMPARE(back.size(), img.size());
            QVERIFY(coloursIn(back).size() <= 256);
        }
        // Dithering shows on a picture of many shades.
        QVERIFY(ImageWriter::encode(gradient(), ImageFormat::Gif, s)
                != ImageWriter::encode(gradient(), ImageFormat::Gif));
    }

    void settingsOtherThanDefault()
    {
        WriteSettings s;
        s.pngInterlaced = false;
        s.tiffLzw = false;
        // At quality 100 the first table starts with 1,1, against 32,22 at the default quality.
        s.jpegQuality = 100;
        QCOMPARE(header(ImageWriter::encode(gradient(), ImageFormat::Png, s), ImageFormat::Png),
                 QString("depth=8 type=2 interlace=0"));
        QVERIFY(header(ImageWriter::encode(gradient(), ImageFormat::Tiff, s), ImageFormat::Tiff)
                    .endsWith("compression=1"));
        QCOMPARE(header(ImageWriter::encode(gradient(), ImageFormat::Jpeg, s), ImageFormat::Jpeg),
                 QString("components=3 q=1,1"));
        // A palette TIFF uncompressed when LZW is off.
        WriteSettings palette = s;
        // The copy takes over tiffLzw = false from s, so the header has to show compression=1 for
        // a palette as well as for true colour.
        palette.depth = WriteDepth::Color256;
        QCOMPARE(
            header(ImageWriter::encode(gradient(), ImageFormat::Tiff, palette), ImageFormat::Tiff),
            QString("bits=8 samples=1 photometric=3 compression=1"));
        // Without dithering a reduced picture is flat areas of its colours.
        s.depth = WriteDepth::Monochrome;
        s.dither = false;
        QImage half(20, 10, QImage::Format_RGB32);
        half.fill(qRgb(90, 90, 90)); // darker than middle grey
        const QString path = m_dir.filePath("flat.bmp");
        QVERIFY(ImageWriter::save(half, path, ImageFormat::Bmp, s));
        QCOMPARE(coloursIn(ImageCodec::read(path).image), QSet<QRgb> {qRgb(0, 0, 0)});
        // With dithering the same grey becomes a mix of black and white, hence two colours where
        // there was one.
        s.dither = true;
        QVERIFY(ImageWriter::save(half, path, ImageFormat::Bmp, s));
        QCOMPARE(coloursIn(ImageCodec::read(path).image).size(), 2);
    }

    void transparency()
    {
        // Fully transparent but for one opaque red pixel in the corner, so one picture shows both
        // what alpha does and that opaque pixels stay as they are.
        QImage img(10, 10, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        img.setPixel(0, 0, qRgba(255, 0, 0, 255));
        for (ImageFormat f : {ImageFormat::Png, ImageFormat::Tiff}) {
            const QString path = m_dir.filePath("alpha");
            QVERIFY(ImageWriter::save(img, path, f));
            const QImage back = ImageCodec::read(path).image;
            // Just the alpha is compared: the colour under a fully transparent pixel is not
            // visible.
            QCOMPARE(qAlpha(back.pixel(5, 5)), 0);
            QCOMPARE(back.pixel(0, 0), qRgba(255, 0, 0, 255));
        }
        // A picture that only has an alpha channel, every pixel opaque
        // (as decoded pictures come), is written without one.
        const QImage opaque = gradient().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(header(ImageWriter::encode(opaque, ImageFormat::Png), ImageFormat::Png),
                 QString("depth=8 type=2 interlace=1"));
        QVERIFY(header(ImageWriter::encode(opaque, ImageFormat::Tiff), ImageFormat::Tiff)
                    .startsWith("bits=8 samples=3 photometric=2"));
        // Formats without transparency lay the picture on white.
        for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Pcx}) {
            const QString path = m_dir.filePath("flat");
            QVERIFY(ImageWriter::save(img, path, f));
            const QImage back = ImageCodec::read(path).image;
            // qRgb() sets alpha to 255, so this also asks for an opaque pixel.
            QCOMPARE(back.pixel(5, 5), qRgb(255, 255, 255));
            QCOMPARE(back.pixel(0, 0), qRgb(255, 0, 0));
        }
        {
            // JPEG is tested apart because its loss rules out exact values: a plain area of 64 by
            // 64 is sampled in the middle and has to be nearly white.
            QImage big(64, 64, QImage::Format_ARGB32);
            big.fill(Qt::transparent);
            const QImage back = fixtures::readBack(m_dir.filePath("flat.jpg"),
                                                   ImageWriter::encode(big, ImageFormat::Jpeg));
            QVERIFY(back.pixelColor(32, 32).lightness() > 250);
        }
        // Any alpha below opaque is transparency, the faintest too.
        for (int a : {1, 254}) {
            // Blue all over with one pixel at alpha a. At 254 a rounded test for opaqueness would
            // miss it, and at 1 the colour would be lost if it were stored multiplied by its
            // alpha.
            QImage faint(8, 8, QImage::Format_ARGB32);
            faint.fill(qRgba(0, 0, 255, 255));
            faint.setPixel(3, 3, qRgba(0, 0, 255, a));
            for (ImageFormat f : {ImageFormat::Png, ImageFormat::Tiff}) {
                const QImage back
                    = fixtures::readBack(m_dir.filePath("faint"), ImageWriter::encode(faint, f));
                QCOMPARE(back.pixel(3, 3), qRgba(0, 0, 255, a));
                QCOMPARE(back.pixel(0, 0), qRgb(0, 0, 255));
            }
            const QImage flat = fixtures::readBack(m_dir.filePath("faint"),
                                                   ImageWriter::encode(faint, ImageFormat::Bmp));
            // Laid on white, the red channel shows how much white comes through: 255 - a, so 254
            // for a = 1 and 1 for a = 254. The bounds leave room for rounding.
            const QColor c = flat.pixelColor(3, 3);
            QCOMPARE(c.alpha(), 255);
            QVERIFY2(a == 1 ? c.red() >= 253 : c.red() <= 1, qPrintable(c.name()));
        }
    }

    // The general component's work on a worker (a conversion at grey, a
    // picture it reads and scales) runs on that worker alone: no team of
    // threads is started beside it.
    void componentRunsOnTheCallingThreadAlone()
    {
        // Counts the threads of this process from the Threads: line that Linux keeps in
        // /proc/self/status, and gives -1 when it cannot be read. The number starts after the 8
        // characters of the label.
        auto threads = [] {
            QFile status("/proc/self/status");
            if (!status.open(QIODevice::ReadOnly))
                return -1;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Threads:"))
                    return line.mid(8).trimmed().toInt();
            return -1;
        };
        const QString path = m_dir.filePath("worker.pcx");
        // The worker writes these and the test reads them after join(), so they need no lock. The
        // checks stay on the test's own thread.
        int before = 0, after = 0;
        bool ok = false;
        std::thread worker([&] {
            // Taken inside the worker, so the worker itself is in both counts and cancels out.
            before = threads();
            WriteSettings s;
            s.depth = WriteDepth::JpegGray;
            ok = ImageWriter::save(gradient(900, 700), path, ImageFormat::Pcx, s);
            ImageCodec::Options o;
            o.scaleTo = QSize(70, 70);
            ok = ok && ImageCodec::read(path, o).ok();
            // A team, once started, waits on the thread for its next use.
            after = threads();
        });
        worker.join();
        QVERIFY(ok);
        // Two failed counts would both be -1 and compare equal; this rules that out.
        QVERIFY(before > 0);
        QCOMPARE(after, before);
    }

    void names()
    {
        QCOMPARE(ImageWriter::writeFailedText(ImageFormat::Gif),
                 QString("Writing gif file failed"));
        // The message has jpg where the enum says Jpeg, and the extension below has tif for Tiff
        // and includes the dot.
        QCOMPARE(ImageWriter::writeFailedText(ImageFormat::Jpeg),
                 QString("Writing jpg file failed"));
        QCOMPARE(ImageWriter::extension(ImageFormat::Tiff), QString(".tif"));
        QVERIFY(!ImageWriter::canWrite(ImageFormat::Ico));
        QVERIFY(!ImageWriter::canWrite(ImageFormat::Wmf));
    }

    void failures()
    {
        // Has to exist before the first savePictureAs() call, so that its boxes are recorded.
        BoxRecorder boxes;
        // Nothing to write, a format that is not written, no folder.
        QVERIFY(ImageWriter::encode(QImage(), ImageFormat::Png).isEmpty());
        QVERIFY(ImageWriter::encode(gradient(), ImageFormat::Wmf).isEmpty());
        QVERIFY(
            !savePictureAs(nullptr, gradient(), m_dir.filePath("none/a.gif"), ImageFormat::Gif));
        // The two failed encode() calls above show no box; the single one comes from
        // savePictureAs().
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QString("Writing gif file failed"));
        QCOMPARE(boxes.last().title, QString("Information"));
        // A file that cannot be replaced (a folder of that name) is left.
        const QString taken = m_dir.filePath("taken.png");
        // Makes a folder named taken.png with a folder inside it, so no file can take that name by
        // a rename. That inside is still there afterwards shows that the folder was not cleared
        // away.
        QVERIFY(QDir().mkpath(taken + "/inside"));
        QVERIFY(!savePictureAs(nullptr, gradient(), taken, ImageFormat::Png));
        QCOMPARE(boxes.count(), 2);
        QVERIFY(QFileInfo(taken + "/inside").isDir());
        // A good save replaces an old file whole.
        const QString old = m_dir.filePath("old.bmp");
        // Far longer than the new file: 8 by 8 pixels at 24 bits take 192 bytes and a header. A
        // size under 5000 shows that no tail of the old content is left.
        QVERIFY(fixtures::writeBytes(old, QByteArray(100000, 'x')));
        QVERIFY(savePictureAs(nullptr, gradient(8, 8), old, ImageFormat::Bmp));
        QCOMPARE(int(sniffImageFormat(readAll(old))), int(ImageFormat::Bmp));
        QVERIFY(QFileInfo(old).size() < 5000);
        // Looks for leftovers of the failed and the good saves alike, under names that end in .tmp
        // or start with a dot.
        QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A disk that fills up at any step of the write leaves the old picture
    // byte for byte, says so, and leaves nothing beside it.
    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<plat::WriteStep>("step");
        QTest::newRow("create") << plat::WriteStep::Create;
        QTest::newRow("write") << plat::WriteStep::Write;
        QTest::newRow("flush") << plat::WriteStep::Flush;
        QTest::newRow("sync") << plat::WriteStep::Sync;
        QTest::newRow("rename") << plat::WriteStep::Rename;
    }
    void fullDiskKeepsOldFile()
    {
        QFETCH(plat::WriteStep, step);
        // A fresh folder for each row, so the listing at the end can be compared in full.
        QTemporaryDir dir;
        const QString old = dir.filePath("old.png");
        // 200 bytes fit within the 256 that readAll() returns, so the later comparison covers the
        // whole old file.
        const QByteArray before(200, 'p');
        QVERIFY(fixtures::writeBytes(old, before));
        BoxRecorder boxes;
        {
            // The block limits the fault to this one save. A count of 1 proves that the chosen
            // step was reached and failed; without it a save that failed for another reason would
            // pass.
            WriteFault fault(step);
            QVERIFY(!savePictureAs(nullptr, gradient(8, 8), old, ImageFormat::Png));
            QCOMPARE(fault.failed(), 1);
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QString("Writing png file failed"));
        QCOMPARE(QFileInfo(old).size(), before.size());
        QCOMPARE(readAll(old), before);
        // Hidden files are listed too, so a temporary file with a leading dot would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"old.png"});
    }

    // A picture in another letter case is a different file here.
    void otherCaseIsAnotherFile()
    {
        QTemporaryDir dir;
        // Four bytes that are no picture, so any write to this file would show. The test expects a
        // file system that tells upper from lower case.
        QVERIFY(fixtures::writeBytes(dir.filePath("Photo.png"), "keep"));
        QVERIFY(ImageWriter::save(gradient(8, 8), dir.filePath("photo.png"), ImageFormat::Png));
        QCOMPARE(readAll(dir.filePath("Photo.png")), QByteArray("keep"));
        QCOMPARE(int(sniffImageFormat(readAll(dir.filePath("photo.png")))), int(ImageFormat::Png));
    }
};

QTEST_MAIN(tst_ImageWriter)
#include "tst_imagewriter.moc"
