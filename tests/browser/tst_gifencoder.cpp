// GIF files of palette pictures, read back by two other readers (giflib for
// the stored table and indexes, Qt's for the pixels): table sizes, odd
// sizes, and the LZW code widths and clear codes of large noisy pictures.
#include "browser/imaging/gifencoder.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace {

// Each channel steps by an odd number modulo 256, so up to 256 entries are all different and a
// wrong index shows as a wrong pixel. Entry 0 is (0, 7, 255) and entry 1 is (67, 158, 254).
QList<QRgb> palette(int n)
{
    QList<QRgb> p;
    for (int i = 0; i < n; ++i)
        p << qRgb((i * 67) % 256, (i * 151 + 7) % 256, 255 - i % 256);
    return p;
}

// Indexes of colours: random (nothing to compress, so the string table fills
// quickly and is cleared often), or runs of one index along a row.
QImage picture(int w, int h, int colours, bool noisy, quint32 seed = 1)
{
    QImage img(w, h, QImage::Format_Indexed8);
    img.setColorTable(palette(colours));
    // The seed is fixed, so a noisy picture is the same on every run and a failure can be
    // repeated.
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar *row = img.scanLine(y);
        // bounded(colours) gives 0 to colours - 1, which keeps each index inside the table. Runs
        // are seven pixels long and move on by one index per row: with 3 colours, row 0 starts
        // with seven 0s and row 1 with seven 1s.
        for (int x = 0; x < w; ++x)
            row[x] = uchar(noisy ? rng.bounded(colours) : ((x / 7 + y) % colours));
    }
    return img;
}

// The result of readWithGiflib. The other fields count only when error is empty; after a failure
// some of them may already be filled.
struct Stored
{
    QString error;
    int tableBits = 0;
    QList<QRgb> table;
    QImage indexes; // Format_Indexed8 without a table
};

// Input callback for giflib, which keeps the pointer given to DGifOpen in UserData. A count
// smaller than n tells giflib that the data has ended.
int readFrom(GifFileType *gif, GifByteType *to, int n)
{
    auto *buffer = static_cast<QBuffer *>(gif->UserData);
    return int(buffer->read(reinterpret_cast<char *>(to), n));
}

Stored readWithGiflib(const QByteArray &bytes)
{
    Stored s;
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    int err = 0;
    GifFileType *gif = DGifOpen(&buffer, readFrom, &err);
    if (!gif) {
        s.error = QString::fromLatin1(GifErrorString(err));
        return s;
    }
    // A failure from here on sets error and falls through to DGifCloseFile, so the handle is
    // released on each path.
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 || !gif->SColorMap) {
        s.error = QStringLiteral("not one frame with a global table");
    } else {
        s.tableBits = gif->SColorMap->BitsPerPixel;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            s.table << qRgb(c.Red, c.Green, c.Blue);
        }
        const SavedImage &f = gif->SavedImages[0];
        // A local table would replace the global one for this frame, and the global one is what
        // the test compares.
        if (f.ImageDesc.Interlace || f.ImageDesc.ColorMap) {
            s.error = QStringLiteral("interlaced or with a table of its own");
        } else {
            // Rows are copied one by one because QImage pads each row to a multiple of four bytes
            // and giflib does not: at width 37 a row takes 40 bytes here and 37 in RasterBits.
            s.indexes = QImage(f.ImageDesc.Width, f.ImageDesc.Height, QImage::Format_Indexed8);
            for (int y = 0; y < f.ImageDesc.Height; ++y)
                std::memcpy(s.indexes.scanLine(y), f.RasterBits + y * f.ImageDesc.Width,
                            size_t(f.ImageDesc.Width));
        }
    }
    // This frees the colour map and the raster, so everything needed from them has been copied by
    // now.
    DGifCloseFile(gif, &err);
    return s;
}

// The image data read by the letter of the format, stricter than the
// readers above: the codes start with a clear, widen when the table
// reaches the next power of two, are cleared only when the table is full,
// and end with the end code at the width of that moment, the last byte
// holding its final bits (the unused ones zero) and nothing after.
struct Strict
{
    QString error;
    QByteArray indexes;
};

Strict readStrictly(const QByteArray &b)
{
    Strict s;
    auto at = [&](qsizetype i) { return i < b.size() ? uchar(b[i]) : uchar(0); };
    qsizetype i = 13;
    if (at(10) & 0x80)
        i += 3 << ((at(10) & 7) + 1);
    while (at(i) == 0x21) { // extensions
        i += 2;
        while (at(i))
            i += at(i) + 1;
        ++i;
    }
    if (at(i) != 0x2C) {
        s.error = "no image";
        return s;
    }
    i += 10;
    const int minSize = at(i++);
    QByteArray data;
    while (i < b.size() && at(i)) {
        data += b.mid(i + 1, at(i));
        i += at(i) + 1;
    }
    const qint64 total = qint64(data.size()) * 8;
    qint64 pos = 0;
    auto read = [&](int n) {
        int v = 0;
        for (int k = 0; k < n; ++k, ++pos)
            v |= ((uchar(data[pos / 8]) >> (pos % 8)) & 1) << k;
        return v;
    };
    const int clear = 1 << minSize, end = clear + 1;
    int size = minSize + 1, next = clear + 2, prev = -1;
    QList<QByteArray> strings(4096);
    for (int c = 0; c < clear; ++c)
        strings[c] = QByteArray(1, char(c));
    bool first = true;
    for (;;) {
        if (pos + size > total) {
            s.error = "no end code";
            return s;
        }
        const int code = read(size);
        if (code == clear) {
            if (!first && next != 4096) {
                s.error = QString("cleared with the table at %1").arg(next);
                return s;
            }
            first = false;
            size = minSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (first) {
            s.error = "no clear code first";
            return s;
        }
        if (code == end)
            break;
        QByteArray entry;
        if (prev < 0) {
            if (code >= clear) {
                s.error = "a string code after a clear";
                return s;
            }
            entry = strings[code];
        } else {
            if (code < next)
                entry = strings[code];
            else if (code == next)
                entry = strings[prev] + strings[prev].left(1);
            else {
                s.error = QString("code %1 beyond the table at %2").arg(code).arg(next);
                return s;
            }
            if (next < 4096) {
                strings[next++] = strings[prev] + entry.left(1);
                if (next == (1 << size) && size < 12)
                    ++size;
            }
        }
        s.indexes += entry;
        prev = code;
    }
    if ((pos + 7) / 8 != data.size())
        s.error = "bytes after the end code";
    else if (pos % 8 && (uchar(data[pos / 8]) >> (pos % 8)) != 0)
        s.error = "unused bits set after the end code";
    return s;
}

// Compares just the width bytes of each row, as the padding after them may hold anything.
bool sameIndexes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width())) != 0)
            return false;
    return true;
}

} // namespace

class tst_GifEncoder : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QImage>("img");
        QTest::addColumn<int>("tableBits");
        // Code widths start at 3 bits for two colours and 9 for 256, and
        // grow up to 12 before the table is cleared.
        QTest::newRow("1x1") << picture(1, 1, 1, false) << 1;
        QTest::newRow("two colours, odd width") << picture(37, 5, 2, true) << 1;
        QTest::newRow("three colours") << picture(13, 11, 3, false) << 2;
        QTest::newRow("seven colours") << picture(40, 30, 7, false) << 3;
        QTest::newRow("16 noisy") << picture(301, 257, 16, true) << 4;
        QTest::newRow("17 colours") << picture(64, 64, 17, false) << 5;
        QTest::newRow("256 runs") << picture(1001, 99, 256, false) << 8;
        QTest::newRow("256 noisy") << picture(700, 600, 256, true) << 8;
        QTest::newRow("2 noisy, large") << picture(1500, 1000, 2, true, 7) << 1;
        QTest::newRow("one row") << picture(5000, 1, 200, true) << 8;
        QTest::newRow("one column") << picture(1, 5000, 5, true) << 3;
        QImage same(640, 480, QImage::Format_Indexed8);
        same.setColorTable(palette(4));
        same.fill(3);
        QTest::newRow("one colour, large") << same << 2;
    }
    void roundTrip()
    {
        QFETCH(QImage, img);
        QFETCH(int, tableBits);
        QString why;
        const QByteArray bytes = GifEncoder::encode(img, &why);
        QVERIFY2(!bytes.isEmpty(), qPrintable(why));
        QVERIFY(bytes.startsWith("GIF89a"));
        QVERIFY(bytes.endsWith(';'));

        const Stored s = readWithGiflib(bytes);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.tableBits, tableBits);
        QCOMPARE(s.table.size(), 1 << tableBits);
        QCOMPARE(s.table.mid(0, img.colorCount()), img.colorTable());
        for (int i = int(img.colorCount()); i < s.table.size(); ++i)
            QCOMPARE(s.table.at(i), qRgb(0, 0, 0));
        QVERIFY(sameIndexes(s.indexes, img));

        const Strict strict = readStrictly(bytes);
        QVERIFY2(strict.error.isEmpty(), qPrintable(strict.error));
        QByteArray want;
        for (int y = 0; y < img.height(); ++y)
            want += QByteArray(reinterpret_cast<const char *>(img.constScanLine(y)), img.width());
        QVERIFY(strict.indexes == want);

        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "gif");
        const QImage qt = reader.read();
        QVERIFY2(!qt.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(qt.convertToFormat(QImage::Format_RGB32),
                 img.convertToFormat(QImage::Format_RGB32));
    }

    // Pictures of every length up to a few table widenings, so that the
    // last codes fall on each side of a widening and at every bit of a
    // byte: each reads strictly back.
    void everyLengthEndsAtTheRightWidth()
    {
        for (int n = 1; n <= 1500; ++n) {
            const QImage img = picture(n, 1, n % 3 ? 4 : 2, true, quint32(n));
            const QByteArray bytes = GifEncoder::encode(img);
            const Strict strict = readStrictly(bytes);
            QVERIFY2(strict.error.isEmpty(),
                     qPrintable(QString("%1 pixels: %2").arg(n).arg(strict.error)));
            QCOMPARE(strict.indexes,
                     QByteArray(reinterpret_cast<const char *>(img.constScanLine(0)), n));
        }
    }

    // Noise of many colours does not compress: the file is about the
    // picture's size, not several times it, and runs compress well.
    void sizes()
    {
        const QImage noisy = picture(1000, 1000, 256, true);
        const qsizetype n = GifEncoder::encode(noisy).size();
        // In noise most codes stand for about one pixel, and codes are 9 to 12 bits long. A
        // million pixels thus take more than a million bytes, and 12 bits for each would be
        // 1500000.
        QVERIFY2(n > 1000000 && n < 1500000, qPrintable(QString::number(n)));
        QImage flat(1000, 1000, QImage::Format_Indexed8);
        flat.setColorTable(palette(256));
        flat.fill(9);
        QVERIFY(GifEncoder::encode(flat).size() < 20000);
    }

    void refused_data()
    {
        QTest::addColumn<QImage>("img");
        QTest::newRow("null") << QImage();
        QTest::newRow("true colour") << QImage(4, 4, QImage::Format_RGB32);
        QImage noTable(4, 4, QImage::Format_Indexed8);
        noTable.setColorTable({});
        QTest::newRow("no table") << noTable;
        // GIF stores the width in 16 bits, so 65535 is the largest and this is one too many.
        QImage wide(65536, 1, QImage::Format_Indexed8);
        wide.setColorTable(palette(2));
        QTest::newRow("too wide") << wide;
    }
    void refused()
    {
        QFETCH(QImage, img);
        QString why;
        QVERIFY(GifEncoder::encode(img, &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(tst_GifEncoder)
#include "tst_gifencoder.moc"
