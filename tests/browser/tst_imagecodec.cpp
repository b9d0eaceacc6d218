// The image component: type by content, the eight types, failures, the
// reduced JPEG decode and metafile text through the shipped font map.
#include "browser/imaging/imagecodec.h"
#include "fixtures.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

// How a TIFF of the orientation tests stores its rows.
enum class TiffRows { OneStrip, StripsOfFive, RowStrips, Tiles, Sixteen, SixteenStrips, Fax };

// The picture written by libtiff with the rows and columns in the order
// orientation (1 to 8) stores them, so that it shows as picture. For
// orientations 5 to 8 the rows are written as for 1 to 4.
bool writeOrientedTiff(const QString &path, const QImage &picture, int orientation, TiffRows rows)
{
    const int w = picture.width(), h = picture.height();
    // Folds 5 to 8 onto 1 to 4, so 5 is stored like 1 and 8 like 4; the tag written further down
    // keeps the real number.
    const int base = orientation > 4 ? orientation - 4 : orientation;
    // By the TIFF numbering 3 and 4 start at the bottom row, while 2 and 3 start at the right
    // column, so 3 is both bottom-up and mirrored.
    const bool bottomUp = base == ORIENTATION_BOTRIGHT || base == ORIENTATION_BOTLEFT;
    const bool mirrored = base == ORIENTATION_TOPRIGHT || base == ORIENTATION_BOTRIGHT;
    const bool fax = rows == TiffRows::Fax;
    const bool wide = rows == TiffRows::Sixteen || rows == TiffRows::SixteenStrips;
    const int spp = fax ? 1 : 3;
    const int bytes = wide ? 2 : 1;
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(fax ? 1 : wide ? 16 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With MINISWHITE a zero bit is white, which matches fileRow: it clears the row and sets bits
    // just for black pixels.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    // All three choices are lossless, so the test can compare the decoded picture pixel for pixel.
    TIFFSetField(tif, TIFFTAG_COMPRESSION,
                 fax                           ? COMPRESSION_CCITTFAX4
                     : rows == TiffRows::Tiles ? COMPRESSION_LZW
                                               : COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    // One file row as stored: samples, or for the fax one bit a pixel,
    // black set.
    auto fileRow = [&](int k, uchar *out) {
        // File row k comes from this picture row. With 29 rows stored bottom-up, k = 0 takes row
        // 28 and k = 28 takes row 0.
        const int y = bottomUp ? h - 1 - k : k;
        // Fax rows are rounded up to whole bytes: 37 pixels take 5 bytes, of which the last holds
        // 5 pixels and 3 clear bits.
        const int rowBytes = fax ? (w + 7) / 8 : w * spp * bytes;
        std::memset(out, 0, size_t(rowBytes));
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(mirrored ? w - 1 - x : x, y);
            // Pixels are packed with the leftmost in the highest bit: x = 10 sets 0x20 in byte 1.
            // Red alone decides, since the fax pictures hold just black and white.
            if (fax) {
                if (qRed(c) < 128)
                    out[x / 8] |= uchar(0x80 >> (x % 8));
                continue;
            }
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int i = 0; i < 3; ++i) {
                // Multiplying by 257 spreads eight bits over the whole sixteen-bit range, 255
                // becoming 65535, so a correct reduction gives back the same value. Samples are
                // stored in the machine's byte order, as libtiff expects from its callers.
                if (wide)
                    reinterpret_cast<quint16 *>(out)[x * 3 + i] = quint16(v[i] * 257);
                else
                    out[x * 3 + i] = uchar(v[i]);
            }
        }
    };
    bool ok = true;
    if (rows == TiffRows::Tiles) {
        const int tw = 16, th = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(tw));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(th));
        // Three bytes a pixel are enough here, because the tiled layout is neither wide nor fax.
        std::vector<uchar> row(size_t(w) * 3);
        std::vector<uchar> tile(size_t(tw) * th * 3);
        for (int ty = 0; ty < h; ty += th)
            for (int tx = 0; tx < w; tx += tw) {
                // Tiles have a fixed size even at the edges, so what the picture does not cover
                // must be cleared or it would keep pixels of the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                for (int k = 0; k < th && ty + k < h; ++k) {
                    fileRow(ty + k, row.data());
                    // At 37 columns the third tile starts at 32 and receives 5 columns; the loop
                    // above likewise stops after 13 rows in the second line of tiles when the
                    // height is 29.
                    const int cols = std::min(tw, w - tx);
                    std::memcpy(&tile[size_t(k) * tw * 3], &row[size_t(tx) * 3], size_t(cols) * 3);
                }
                // Takes pixel coordinates, not tile counts, and gives the tile's number in the
                // file.
                const uint32_t t = TIFFComputeTile(tif, uint32_t(tx), uint32_t(ty), 0, 0);
                ok = ok && TIFFWriteEncodedTile(tif, t, tile.data(), tmsize_t(tile.size())) > 0;
            }
    } else {
        // Layouts not named here get one strip of all h rows. With 5 rows a strip, 29 rows make
        // six strips, the last holding 4.
        const int rps = rows == TiffRows::RowStrips                             ? 1
            : rows == TiffRows::StripsOfFive || rows == TiffRows::SixteenStrips ? 5
                                                                                : h;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rps));
        // Sized for the widest case, three samples of two bytes; the eight-bit and fax rows fill
        // just the front of it.
        std::vector<uchar> row(size_t(w) * 3 * 2);
        for (int k = 0; k < h; ++k) {
            fileRow(k, row.data());
            // After the first failure the short circuit skips further writes, but the loop runs on
            // to the single TIFFClose below.
            ok = ok && TIFFWriteScanline(tif, row.data(), uint32_t(k), 0) >= 0;
        }
    }
    // Must run on success and failure alike: it writes the directory with the tags set above and
    // frees the handle.
    TIFFClose(tif);
    return ok;
}

// A bitmap laid out by hand: the file header, an info header of infoSize
// bytes (12: OS/2's core header with sixteen-bit sizes and three-byte
// colours), masks after a 40-byte header, the colour table, the pixel bytes
// as given.
struct HandBitmap
{
    int w = 0, h = 0; // h negative: top-down
    int bpp = 24;
    int compression = 0;
    int infoSize = 40;
    // Written into the header as it stands and not derived from palette, so a test can make the
    // two disagree. By the bitmap format 0 stands for the full table of the bit depth.
    quint32 colourCount = 0;
    // With a 40-byte header these follow it as separate words; a longer header holds them from
    // byte 40 on, as far as they fit.
    QList<quint32> masks; // after the header, or within a longer one
    QList<QRgb> palette;
    QByteArray pixels;

    // Builds the file in order: a 14-byte file header, the info header, masks and colours, then
    // pixels untouched. Row padding, row order and run lengths are therefore the caller's
    // business.
    QByteArray bytes() const
    {
        QByteArray info(infoSize, '\0');
        // Both helpers write into info without a range check, so an offset used with them must lie
        // within infoSize.
        auto put16 = [&](int at, int v) { qToLittleEndian<quint16>(quint16(v), info.data() + at); };
        auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, info.data() + at); };
        put32(0, quint32(infoSize));
        // The core header packs width, height, planes and depth as sixteen-bit fields right after
        // its size. It has no room for a compression, a colour count or a negative height.
        if (infoSize == 12) {
            put16(4, w);
            put16(6, h);
            put16(8, 1);
            put16(10, bpp);
        } else {
            put32(4, quint32(w));
            // The cast keeps the two's complement bits: a height of -2 is stored as 0xFFFFFFFE,
            // which a reader takes as signed and so as top-down.
            put32(8, quint32(h));
            put16(12, 1);
            put16(14, bpp);
            put32(16, quint32(compression));
            put32(20, quint32(pixels.size()));
            put32(32, colourCount);
            // The size test places a mask only if it fits whole. A 56-byte header takes four,
            // ending exactly at 56; a 40-byte header takes none, as the first would need 44.
            for (int i = 0; i < masks.size() && infoSize >= 40 + 4 * (i + 1); ++i)
                put32(40 + 4 * i, masks.at(i));
        }
        QByteArray extra;
        if (infoSize == 40)
            for (quint32 m : masks) {
                QByteArray word(4, '\0');
                qToLittleEndian<quint32>(m, word.data());
                extra += word;
            }
        // Colours are stored blue, green, red. All headers but the 12-byte one add a fourth, zero
        // byte, so a wrong entry size would shift each colour after the first.
        for (QRgb c : palette) {
            extra += char(qBlue(c));
            extra += char(qGreen(c));
            extra += char(qRed(c));
            if (infoSize != 12)
                extra += '\0';
        }
        QByteArray head(14, '\0');
        head[0] = 'B';
        head[1] = 'M';
        // Pixels start right behind whatever precedes them: a 40-byte header with three masks
        // gives 14 + 40 + 12 = 66. Readers find the pixels by this value, stored at byte 10, and
        // the total size goes to byte 2.
        const quint32 offset = quint32(14 + info.size() + extra.size());
        qToLittleEndian<quint32>(offset + quint32(pixels.size()), head.data() + 2);
        qToLittleEndian<quint32>(offset, head.data() + 10);
        return head + info + extra + pixels;
    }
};

// Lays the colours out row by row from the top left, so in a picture 5 wide, entry 10 starts the
// third row. The list should hold w * h colours, because a new QImage is not cleared.
QImage pictureOf(int w, int h, const QList<QRgb> &pixels)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int i = 0; i < pixels.size(); ++i)
        img.setPixel(i % w, i / w, pixels.at(i));
    return img;
}

// Packs each value low byte first, the order of sixteen-bit bitmap pixels: 0x7C00 becomes 00 7C.
// Rows are not padded, so an odd number of pixels would need another value to reach four bytes.
QByteArray le16s(const QList<int> &values)
{
    QByteArray b;
    for (int v : values) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    }
    return b;
}

// A GIF of one frame made through giflib: the screen, the frame at
// (left, top) with its own colour table or the global one, and a
// transparent index when not -1.
QByteArray handMadeGif(const QString &path, int screenW, int screenH, int left, int top, int w,
                       int h, bool localTable, int transparent)
{
    // giflib wants its calls in file order: version, screen, extension, image descriptor, then one
    // call for each row. The finished file is read back at the end, and an empty array tells the
    // caller that it could not be created or reopened.
    int err = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &err);
    if (!gif)
        return {};
    // The two tables share no colour, so a decoder that picks the wrong one gives wrong pixels at
    // every index.
    GifColorType global[4] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    GifColorType local[4] = {{250, 250, 0}, {0, 250, 250}, {250, 0, 250}, {90, 90, 90}};
    ColorMapObject *screenMap = GifMakeMapObject(4, global);
    // A null map makes giflib write the frame without a table of its own, and readers then fall
    // back to the screen's.
    ColorMapObject *frameMap = localTable ? GifMakeMapObject(4, local) : nullptr;
    // Asks for GIF89a, the version that defines the extension block written below for
    // transparency.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 2, 0, screenMap);
    if (transparent >= 0) {
        // The first byte has just the transparency flag set, the two middle bytes are a delay of
        // zero, and the last is the transparent index. A control block applies to the image that
        // follows it, so it must be written before the descriptor.
        const GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    EGifPutImageDesc(gif, left, top, w, h, false, frameMap);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    // Each row shifts the index cycle by two: row 0 begins 0 1 2 3 and row 1 begins 2 3 0 1.
    // gifFrames repeats this formula to know which colour to expect, so the two must change
    // together.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            line[size_t(x)] = GifPixelType((x + 2 * y) % 4);
        EGifPutLine(gif, line.data(), w);
    }
    EGifCloseFile(gif, &err);
    // giflib works on copies of the maps, so these stay the function's own and have to be freed
    // here.
    GifFreeMapObject(screenMap);
    if (frameMap)
        GifFreeMapObject(frameMap);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Feeds files to ImageCodec and checks what comes back: the type, the pixels, the size and the
// reason for a refusal. Files come from the fixtures, from libtiff and giflib, or from bytes laid
// out by hand, and are written to a temporary directory shared by the tests. Expected pixels are
// either known from how the file was built or taken from fixtures::magickDecode, the component's
// own decoding. Several tests reuse one file name for successive pictures, so a result must be
// read before the next write.
class tst_ImageCodec : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs once before the tests, which then use ImageCodec and Magick++ directly.
        ImageCodec::initialize();
    }

    void sniff_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        // A PCX header is 128 bytes long, and this is one with nothing behind it. The refused rows
        // below each change one thing: the length, to 20 or 127 bytes, or the encoding byte, to 2.
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0A;
        pcx[1] = 5;
        pcx[2] = 1;
        pcx[3] = 8;
        QTest::newRow("bmp") << QByteArray("BM").leftJustified(30, '\0') << int(ImageFormat::Bmp);
        QTest::newRow("gif87") << QByteArray("GIF87a....") << int(ImageFormat::Gif);
        QTest::newRow("gif89") << QByteArray("GIF89a....") << int(ImageFormat::Gif);
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0....") << int(ImageFormat::Jpeg);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n....") << int(ImageFormat::Png);
        // The length is given because the text holds a zero byte; without it QByteArray would stop
        // there and keep just three bytes.
        QTest::newRow("tiff-le") << QByteArray("II*\0....", 8) << int(ImageFormat::Tiff);
        QTest::newRow("tiff-be") << QByteArray("MM\0*....", 8) << int(ImageFormat::Tiff);
        QTest::newRow("wmf-placeable") << QByteArray("\xD7\xCD\xC6\x9A..") << int(ImageFormat::Wmf);
        QTest::newRow("wmf-plain")
            << QByteArray("\x01\x00\x09\x00\x00\x03", 6) << int(ImageFormat::Wmf);
        // Zero, type 1, then a count of 1, all sixteen-bit little-endian. The cursor row differs
        // only in type 2 and the row of no images only in a count of 0, and both must be refused.
        QTest::newRow("ico") << QByteArray("\0\0\1\0\1\0", 6) << int(ImageFormat::Ico);
        QTest::newRow("pcx") << pcx << int(ImageFormat::Pcx);
        QTest::newRow("postscript") << QByteArray("%!PS-Adobe-3.0\n") << int(ImageFormat::Unknown);
        QTest::newRow("svg") << QByteArray("<svg xmlns=") << int(ImageFormat::Unknown);
        QTest::newRow("empty") << QByteArray() << int(ImageFormat::Unknown);
        QTest::newRow("cursor") << QByteArray("\0\0\2\0\1\0", 6) << int(ImageFormat::Unknown);
        QTest::newRow("short pcx") << pcx.left(20) << int(ImageFormat::Unknown);
        QTest::newRow("pcx one byte short") << pcx.left(127) << int(ImageFormat::Unknown);
        QByteArray pcxEncoding = pcx;
        pcxEncoding[2] = 2;
        QTest::newRow("pcx of an unknown encoding") << pcxEncoding << int(ImageFormat::Unknown);
        QTest::newRow("icon of no images")
            << QByteArray("\0\0\1\0\0\0", 6) << int(ImageFormat::Unknown);
    }
    void sniff()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        QCOMPARE(int(sniffImageFormat(head)), format);
    }

    // The extension tells the fixture which type to write, and the format column is what the codec
    // must then find in the content.
    void eightTypes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("format");
        QTest::newRow("bmp") << "bmp" << int(ImageFormat::Bmp);
        QTest::newRow("gif") << "gif" << int(ImageFormat::Gif);
        QTest::newRow("jpg") << "jpg" << int(ImageFormat::Jpeg);
        QTest::newRow("ico") << "ico" << int(ImageFormat::Ico);
        QTest::newRow("pcx") << "pcx" << int(ImageFormat::Pcx);
        QTest::newRow("png") << "png" << int(ImageFormat::Png);
        QTest::newRow("tif") << "tif" << int(ImageFormat::Tiff);
        QTest::newRow("wmf") << "wmf" << int(ImageFormat::Wmf);
    }
    void eightTypes()
    {
        QFETCH(QString, ext);
        QFETCH(int, format);
        const QString file = path("pic." + ext);
        QVERIFY(fixtures::writePicture(file));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(int(d.format), format);
        QVERIFY(fixtures::looksLikeTwoColours(d.image));

        // The same file is read again into a cell. The result must be exactly the size asked for
        // and still show both colours, which checks the scaled path of each type.
        ImageCodec::Options o;
        o.scaleTo = QSize(30, 20);
        const DecodedImage small = ImageCodec::read(file, o);
        QCOMPARE(small.image.size(), QSize(30, 20));
        QVERIFY(fixtures::looksLikeTwoColours(small.image));
    }

    void typeComesFromContentNotName()
    {
        // A PNG named .bmp is still read, as a PNG.
        const QString png = path("real.png");
        QVERIFY(fixtures::writePicture(png));
        QFile::copy(png, path("named.bmp"));
        const DecodedImage d = ImageCodec::read(path("named.bmp"));
        QVERIFY(d.ok());
        QCOMPARE(d.format, ImageFormat::Png);
    }

    // The restriction is held against the type found in the content: a sound PNG is refused when
    // just metafiles or just icons are allowed.
    void onlyRefusesOtherTypes()
    {
        const QString png = path("only.png");
        QVERIFY(fixtures::writePicture(png));
        ImageCodec::Options o;
        o.only = ImageFormat::Wmf;
        QVERIFY(!ImageCodec::read(png, o).ok());
        o.only = ImageFormat::Ico;
        QVERIFY(!ImageCodec::read(png, o).ok());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray bmp("BM");
        // Starts like a bitmap and so passes for one by its first bytes, but each header field
        // after that is filled with 0x7F and means nothing.
        bmp += QByteArray(60, '\x7F');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all\n");
        // Would run through Ghostscript if it were ever handed to it.
        QTest::newRow("postscript") << QByteArray("%!PS-Adobe-3.0\n0 0 moveto showpage\n");
        QTest::newRow("corrupt bmp") << bmp;
        QTest::newRow("gif header only") << QByteArray("GIF89a");
        QTest::newRow("png header only") << QByteArray("\x89PNG\r\n\x1A\n");
        QTest::newRow("jpeg header only") << QByteArray("\xFF\xD8\xFF");
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        // All rows share this name, so the extension never agrees with the GIF, PNG, JPEG or
        // PostScript bytes and cannot be what decides the failure.
        const QString file = path("broken.bmp");
        QVERIFY(fixtures::writeBytes(file, bytes));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY(!d.ok());
        // A failed read must not hand out a partly filled picture, so the image is checked apart
        // from ok().
        QVERIFY(d.image.isNull());
    }

    void missingFileAndFolderFail()
    {
        QVERIFY(!ImageCodec::read(path("nothing-here.bmp")).ok());
        QVERIFY(!ImageCodec::read(m_dir.path()).ok());
    }

    // A pipe or a device is no picture: reading it must neither wait for a
    // writer that never comes nor read for ever.
    void pipesAndDevicesFailAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a pipe") << "link to a pipe";
        QTest::newRow("link to a device") << "link to a device";
    }
    void pipesAndDevicesFailAtOnce()
    {
        QFETCH(QString, kind);
        // Each row gets a directory of its own, as mkfifo fails when the name already exists.
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe.bmp");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString file = pipe;
        if (kind == "link to a pipe") {
            // A link has to be judged by what it leads to; a look at the link itself would not
            // show a pipe.
            file = dir.filePath("link.bmp");
            QVERIFY(QFile::link(pipe, file));
        } else if (kind == "link to a device") {
            file = dir.filePath("zero.bmp");
            // This device never reaches an end, so reading it to the end would not return.
            QVERIFY(QFile::link("/dev/zero", file));
        }
        // The read runs on a pool thread, so a blocked one shows up as a timeout after five
        // seconds and does not hang the whole program.
        QFuture<DecodedImage> read = QtConcurrent::run([file] { return ImageCodec::read(file); });
        const bool done = QTest::qWaitFor([&] { return read.isFinished(); }, 5000);
        if (!done) {
            // Let a reader stuck in open() go before failing.
            const int w = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing fails when nobody holds the reading end, and then
            // there is nothing to close. When it succeeds, it wakes the reader, and closing gives
            // that reader an end of file.
            if (w >= 0)
                ::close(w);
            // The task has to end before the test returns, because its pipe lives in dir, which is
            // removed then.
            read.waitForFinished();
            QFAIL("the read waited on the pipe");
        }
        QVERIFY(!read.result().ok());
    }

    void truncatedJpegStillGivesAPicture()
    {
        const QString full = path("full.jpg");
        QVERIFY(fixtures::writePicture(full, 400, 300));
        QFile f(full);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QString cut = path("cut.jpg");
        // Two thirds of the bytes keep the header and the upper rows, so the size is still the
        // full 400 by 300 while the lower rows have no data.
        QVERIFY(fixtures::writeBytes(cut, bytes.left(bytes.size() * 2 / 3)));
        const DecodedImage d = ImageCodec::read(cut);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.size(), QSize(400, 300));
        // The top rows were in the file.
        QVERIFY(fixtures::isRedAt(d.image, 50, 10));
    }

    void jpegIsDecodedReduced()
    {
        const QString file = path("large.jpg");
        QVERIFY(fixtures::writePicture(file, 1600, 1200));
        ImageCodec::Options o;
        // JPEG can be decoded at a half, a quarter or an eighth. 1600 by 1200 at an eighth is 200
        // by 150, and both sides still reach 140.
        o.decodeHint = QSize(140, 140);
        const DecodedImage d = ImageCodec::read(file, o);
        QVERIFY(d.ok());
        // An eighth of the size is still no smaller than the hint.
        QCOMPARE(d.image.size(), QSize(200, 150));
        QVERIFY(fixtures::looksLikeTwoColours(d.image));
        // Reduced only as far as both sides stay no smaller than the hint.
        QVERIFY(fixtures::writePicture(file, 1600, 300));
        // Here the height decides: a half gives 800 by 150, but a quarter would give 400 by 75,
        // below the hint of 140.
        QCOMPARE(ImageCodec::read(file, o).image.size(), QSize(800, 150));
        // Other types ignore the hint.
        QVERIFY(fixtures::writePicture(path("large.png"), 400, 300));
        QCOMPARE(ImageCodec::read(path("large.png"), o).image.size(), QSize(400, 300));
    }

    void firstFrameOfAnAnimation()
    {
        std::vector<Magick::Image> frames;
        frames.emplace_back(Magick::Geometry(40, 30), Magick::Color("red"));
        frames.emplace_back(Magick::Geometry(40, 30), Magick::Color("blue"));
        for (auto &f : frames) {
            f.animationDelay(10);
            f.magick("GIF");
        }
        Magick::Blob blob;
        // The last argument joins the frames into one file, so the blob holds a real animation of
        // two pictures.
        Magick::writeImages(frames.begin(), frames.end(), &blob, true);
        const QString file = path("anim.gif");
        QVERIFY(fixtures::writeBytes(
            file, QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()))));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY(d.ok());
        // Red is the first frame and blue the second, so blue here would mean that a later frame
        // was taken.
        QVERIFY(fixtures::isRedAt(d.image, 20, 15));
    }

    void metafileTextUsesTheShippedFonts()
    {
        // The font setup is checked first, so that a font map not found is told apart from text
        // drawn wrongly.
        QVERIFY(qgetenv("MAGICK_CONFIGURE_PATH").contains("magick"));
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/magick/type.mgk"));
        const QString file = path("text.wmf");
        QVERIFY(fixtures::writeBytes(file, fixtures::metafile("Hello WMF")));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.size(), QSize(200, 100));
        // White text over the red half.
        int white = 0;
        // Counts bright pixels in an area of 80 by 40. Pure red has a lightness of about 127, so
        // the background does not count and the threshold of 200 leaves just the strokes of the
        // letters.
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 100; ++x)
                white += d.image.pixelColor(x, y).lightness() > 200;
        QVERIFY2(white > 30, qPrintable(QString::number(white)));
        // Both points lie near the lower corners, away from the text, and check the background
        // halves.
        QVERIFY(fixtures::isRedAt(d.image, 5, 90));
        QVERIFY(fixtures::isBlueAt(d.image, 195, 90));
    }

    // A metafile is drawn at the size it is shown at, not drawn small and
    // then enlarged: in a cell three times the drawing's size, the rows
    // through the text are not repeated in threes.
    void metafileIsDrawnAtTheCellsSize()
    {
        const QString file = path("cell.wmf");
        QVERIFY(fixtures::writeBytes(file, fixtures::metafile("Hello WMF")));
        ImageCodec::Options o;
        // Three times the drawing's own 200 by 100, the size the test before this one reads from
        // the same metafile.
        o.scaleTo = QSize(600, 300);
        const DecodedImage d = ImageCodec::read(file, o);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.size(), QSize(600, 300));
        QVERIFY(fixtures::isRedAt(d.image, 30, 270));
        QVERIFY(fixtures::isBlueAt(d.image, 570, 270));
        int changing = 0, white = 0;
        // Compares each of 65 rows with the one below it. Had the small drawing been enlarged by
        // repeating rows, only one pair in three could differ, about 22. More than 40 is therefore
        // proof of drawing at full size.
        for (int y = 150; y < 215; ++y) {
            bool differs = false;
            for (int x = 40; x < 400; ++x) {
                differs |= d.image.pixel(x, y) != d.image.pixel(x, y + 1);
                white += d.image.pixelColor(x, y).lightness() > 200;
            }
            changing += differs;
        }
        QVERIFY2(white > 1000, qPrintable(QString::number(white)));
        QVERIFY2(changing > 40, qPrintable(QString::number(changing)));
    }

    void iconPicksTheFrameNearestTheCell()
    {
        // Qt writes one frame per picture written to the same device.
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QImageWriter w(&buf, "ico");
        QVERIFY(w.write(fixtures::twoColours(16, 16)));
        QVERIFY(w.write(fixtures::twoColours(48, 48)));
        const QString file = path("multi.ico");
        QVERIFY(fixtures::writeBytes(file, buf.data()));
        ImageCodec::Options o;
        o.decodeHint = QSize(32, 32);
        const DecodedImage d = ImageCodec::read(file, o);
        QVERIFY(d.ok());
        // The hint of 32 lies 16 away from both frames, so either choice is a nearest one and the
        // test accepts both.
        QVERIFY(d.image.width() == 48 || d.image.width() == 16);
        QVERIFY(fixtures::looksLikeTwoColours(d.image));
    }

    // TIFF layouts that the general component fails on when it reads from
    // memory, and BigTIFF, are shown.
    void unusualTiffLayouts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("rows per strip beyond the picture")
            << fixtures::handMadeTiff(300, 150, 4000);
        // 150 rows at 100 a strip would need two strips, but the file holds one with all rows. A
        // reader has to go by the strips that are there.
        QTest::newRow("one strip for rows meant as two") << fixtures::handMadeTiff(300, 150, 100);
        // Rounding up as rows + rows per strip - 1 does not fit in 32 bits here: 150 + 4294967295
        // - 1 wraps to 148, and the strip count would come out as 0.
        QTest::newRow("rows per strip of the largest number")
            << fixtures::handMadeTiff(300, 150, 0xFFFFFFFFu);
        QTest::newRow("bigtiff") << fixtures::handMadeTiff(300, 150, 150, true);
    }
    void unusualTiffLayouts()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path("layout.tif");
        QVERIFY(fixtures::writeBytes(file, bytes));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.format, ImageFormat::Tiff);
        // The pixel format is part of what callers get, so an unusual layout must not change it.
        QCOMPARE(d.image.format(), QImage::Format_ARGB32);
        QCOMPARE(d.image.size(), QSize(300, 150));
        QVERIFY(fixtures::looksLikeTwoColours(d.image));
        ImageCodec::Options o;
        // A second read, into a cell, takes the same layout through the scaled path.
        o.scaleTo = QSize(70, 70);
        QVERIFY(fixtures::looksLikeTwoColours(ImageCodec::read(file, o).image));
    }

    // Whatever order a TIFF stores its rows and columns in, the picture
    // shows the right way up, at full size and in a cell, through each way
    // the rows are read (strips of one, several or all rows, tiles, 16-bit
    // samples, a fax); the orientations that turn it a quarter are shown
    // by the general component.
    void tiffOrientations_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("rows");
        const struct
        {
            const char *name;
            TiffRows rows;
        } layouts[] = {{"one strip", TiffRows::OneStrip},
                       {"strips of five", TiffRows::StripsOfFive},
                       {"a strip a row", TiffRows::RowStrips},
                       {"tiles", TiffRows::Tiles},
                       {"16-bit one strip", TiffRows::Sixteen},
                       {"16-bit strips of five", TiffRows::SixteenStrips},
                       {"fax", TiffRows::Fax}};
        // Crosses the four unturned orientations with the seven layouts, 28 rows, and puts both in
        // the name so that a failure tells which pair broke.
        for (int o = 1; o <= 4; ++o)
            for (const auto &l : layouts)
                QTest::addRow("%d %s", o, l.name) << o << int(l.rows);
        QTest::addRow("5 one strip") << 5 << int(TiffRows::OneStrip);
        QTest::addRow("8 strips of five") << 8 << int(TiffRows::StripsOfFive);
    }
    void tiffOrientations()
    {
        QFETCH(int, orientation);
        QFETCH(int, rows);
        const bool fax = TiffRows(rows) == TiffRows::Fax;
        // Rows and columns told apart by colour (the fax by where its black
        // stands); tiles cut at the right and bottom edges.
        QImage picture(37, 29, QImage::Format_RGB32);
        // Red grows by 7 a column up to 252 and green by 8 a row up to 224. Neither wraps, so a
        // swapped or mirrored row or column changes the pixels. The fax has a black block in the
        // top left corner for the same purpose.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y,
                                 fax ? ((x < 10 && y < 6) || (x + y) % 9 == 0 ? qRgb(0, 0, 0)
                                                                              : qRgb(255, 255, 255))
                                     : qRgb(x * 7, y * 8, (x * 3 + y * 5) % 256));
        const QString file = path(QStringLiteral("oriented.tif"));
        QVERIFY(writeOrientedTiff(file, picture, orientation, TiffRows(rows)));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        // For the turned orientations just the size is checked, as 37 by 29 or 29 by 37; the
        // pixels are left open.
        if (orientation > 4) {
            // Turned by the component, whichever way it takes it.
            QVERIFY(d.image.size() == picture.size()
                    || d.image.size() == picture.size().transposed());
            return;
        }
        // Compared exactly, which also holds for the 16-bit layouts, as 257 times a value reduces
        // back to that value.
        QCOMPARE(d.image.convertToFormat(QImage::Format_RGB32), picture);
        // A cell: the same as the cell of the picture stored top-down.
        ImageCodec::Options o;
        // 11 by 7 does not divide 37 by 29, so cells cover fractions of rows and columns.
        // Averaging in stored order instead of shown order would give other values at the edges.
        o.scaleTo = QSize(11, 7);
        const QImage cell = ImageCodec::read(file, o).image.convertToFormat(QImage::Format_RGB32);
        // Overwrites the file, so cell had to be read before. The reference is always eight-bit
        // RGB, and the fax and 16-bit layouts must match it too.
        QVERIFY(writeOrientedTiff(file, picture, ORIENTATION_TOPLEFT, TiffRows::RowStrips));
        QCOMPARE(cell, ImageCodec::read(file, o).image.convertToFormat(QImage::Format_RGB32));
    }

    // A picture beyond the pixel or the side limit is refused with the
    // reason, at full size and for a cell alike.
    void picturesBeyondTheLimits_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // Each row breaks one limit alone: 20000 by 20000 is 400 million pixels with sides in
        // range, while 70000 by 10 is just 700,000 pixels with one side over 65535.
        QTest::newRow("20000 x 20000") << 20000 << 20000;
        QTest::newRow("70000 x 10") << 70000 << 10;
    }
    void picturesBeyondTheLimits()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const QString file = path("huge.png");
        QVERIFY(fixtures::writeBytes(file, fixtures::pngOfSize(quint32(w), quint32(h))));
        const QString reason = ImageCodec::tooLargeReason(w, h);
        QCOMPARE(reason,
                 QString("Picture too large: %1 x %2 pixels (at most 100 million, 65535 a side)")
                     .arg(w)
                     .arg(h));
        // The message must be the same one tooLargeReason gives, so the text of the box and the
        // refusal cannot drift apart.
        const DecodedImage full = ImageCodec::read(file);
        QVERIFY(!full.ok());
        QCOMPARE(full.reason, reason);
        ImageCodec::Options o;
        o.scaleTo = QSize(70, 70);
        o.decodeHint = QSize(140, 140);
        QCOMPARE(ImageCodec::read(file, o).reason, reason);
        // A reason is put on a second line under the general text.
        QCOMPARE(ImageCodec::readFailedText("png", reason),
                 QString("Reading png file failed\n") + reason);
        // Damage is no reason to tell.
        QVERIFY(fixtures::writeBytes(file, fixtures::pngOfSize(300, 200)));
        // 300 by 200 is within the limits, so this read fails for the content of the file. reason
        // stays empty then, which is how a caller tells a refusal over size from damage.
        const DecodedImage cut = ImageCodec::read(file);
        QVERIFY(!cut.ok());
        QVERIFY(cut.reason.isEmpty());
    }

    // Bitmap layouts the component never writes, laid out by hand, read by
    // rows as their headers say, top row first in the picture.
    void handMadeBitmaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("picture");
        const QRgb c0 = qRgb(10, 20, 30), c1 = qRgb(200, 0, 0), c2 = qRgb(0, 200, 0),
                   c3 = qRgb(0, 0, 200), c4 = qRgb(250, 250, 0), c5 = qRgb(0, 250, 250);
        // Indexes 0 to 5 stand for c0 to c5, so the digits in the pixel bytes below can be read
        // straight as the names in the expected picture.
        const QList<QRgb> table {c0, c1, c2, c3, c4, c5};
        {
            HandBitmap b;
            b.w = 2;
            b.h = -2;
            // Pixels are stored blue, green, red, and rows are padded to a multiple of four: two
            // pixels take 6 bytes and get 2 more. As the height is negative, the first row here is
            // the top one.
            b.pixels = QByteArray::fromHex("0000ff00ff000000" // red, green; padded
                                           "ff0000ffffff0000"); // blue, white
            QTest::newRow("top-down 24-bit") << b.bytes()
                                             << pictureOf(2, 2,
                                                          {qRgb(255, 0, 0), qRgb(0, 255, 0),
                                                           qRgb(0, 0, 255), qRgb(255, 255, 255)});
        }
        {
            HandBitmap b;
            b.w = 4;
            b.h = 1;
            b.bpp = 16;
            b.compression = 3;
            b.masks = {0xF800, 0x07E0, 0x001F};
            // The last value holds 1 of 31 in red and blue and 2 of 63 in green. Scaled to eight
            // bits, each comes to about 8, which is the grey expected.
            b.pixels = le16s({0xF800, 0x07E0, 0x001F, 0x0841});
            QTest::newRow("565 bit fields")
                << b.bytes()
                << pictureOf(4, 1,
                             {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(8, 8, 8)});
            // Copies the size and depth and drops the masks. Without compression 3, sixteen-bit
            // pixels are read as five bits a colour, so 0x7C00 is full red and 0x0421 is 1 of 31
            // in each, again 8.
            HandBitmap f = b;
            f.compression = 0;
            f.masks.clear();
            f.pixels = le16s({0x7C00, 0x03E0, 0x001F, 0x0421});
            QTest::newRow("555 without fields")
                << f.bytes()
                << pictureOf(4, 1,
                             {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(8, 8, 8)});
        }
        {
            HandBitmap b;
            b.w = 2;
            b.h = 1;
            b.bpp = 32;
            b.compression = 3;
            // At 56 bytes the header has room for all four masks, so none are added behind it. The
            // first pixel, 32 64 c8 80, is blue 50, green 100, red 200 and alpha 128.
            b.infoSize = 56;
            b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
            b.pixels = QByteArray::fromHex("3264c880"
                                           "102030ff");
            QTest::newRow("V3 bit fields with alpha")
                << b.bytes() << pictureOf(2, 1, {qRgba(200, 100, 50, 128), qRgb(48, 32, 16)});
        }
        {
            // Bottom row: a run, an odd literal (padded), end of line; then
            // a delta over the middle row to column 2 of the top row, one
            // pixel, end of bitmap. Skipped pixels keep colour 0.
            HandBitmap b;
            b.w = 5;
            b.h = 3;
            b.bpp = 8;
            b.compression = 1;
            b.palette = table;
            b.colourCount = quint32(table.size());
            // Line by line: two pixels of colour 1, a literal of colours 2, 3, 1 with its padding
            // byte, end of line, a move of two right and one up, one pixel of colour 3, end. After
            // the end of line the position is the middle row, so the move lands on the top one.
            b.pixels = QByteArray::fromHex("0201"
                                           "0003020301"
                                           "00"
                                           "0000"
                                           "00020201"
                                           "0103"
                                           "0001");
            QTest::newRow("rle8 runs, literal, delta")
                << b.bytes()
                << pictureOf(5, 3, {c0, c0, c3, c0, c0, c0, c0, c0, c0, c0, c1, c1, c2, c3, c1});
        }
        {
            HandBitmap b;
            b.w = 7;
            b.h = 1;
            b.bpp = 4;
            b.compression = 2;
            // The colour count is left at 0, which for four bits means 16 entries, so the six
            // colours are filled up to 16.
            b.palette = table + QList<QRgb>(10, c0);
            // A run alternates between its two nibbles, so 04 12 gives 1 2 1 2. The literal of
            // three pixels uses 34 and the high half of 50; those two bytes are already an even
            // number and need no padding.
            b.pixels = QByteArray::fromHex("0412"
                                           "00033450"
                                           "0001");
            QTest::newRow("rle4 nibbles high first")
                << b.bytes() << pictureOf(7, 1, {c1, c2, c1, c2, c3, c4, c5});
        }
        {
            HandBitmap b;
            b.w = 3;
            b.h = 1;
            b.bpp = 8;
            b.infoSize = 12;
            // This header has no colour count, and eight bits would allow 256 entries. Just the
            // pixel offset, 14 + 12 + 9 = 35, shows that three were stored, so a reader that
            // assumes 256 would run into the pixels and past the end.
            b.palette = {c3, c4, c5};
            b.pixels = QByteArray::fromHex("00010200");
            QTest::newRow("os2 with a short palette") << b.bytes() << pictureOf(3, 1, {c3, c4, c5});
        }
        {
            HandBitmap b;
            b.w = 4;
            b.h = 1;
            b.bpp = 4;
            // Claims far more colours than the 16 that four bits can address and that are stored.
            // The count has to be cut down to those, or the table would be read beyond its end.
            b.colourCount = 300;
            b.palette = table + QList<QRgb>(10, c0);
            b.pixels = QByteArray::fromHex("12340000");
            QTest::newRow("colour count beyond the palette")
                << b.bytes() << pictureOf(4, 1, {c1, c2, c3, c4});
        }
    }
    void handMadeBitmaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, picture);
        const QString file = path("hand.bmp");
        QVERIFY(fixtures::writeBytes(file, bytes));
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        // Both sides are compared with alpha, so the row with an alpha mask is checked in full and
        // the others must come out opaque.
        QCOMPARE(d.image.convertToFormat(QImage::Format_ARGB32), picture);
    }

    // GIF frames as the component shows them, full size and in a cell: a
    // frame at an offset on a larger screen, a colour table of its own, a
    // transparent index.
    void gifFrames_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("localTable");
        QTest::addColumn<int>("transparent");
        // The last column is the transparent index, where -1 means that no control block is
        // written.
        QTest::newRow("left offset") << 7 << 0 << false << -1;
        QTest::newRow("top offset") << 0 << 5 << false << -1;
        QTest::newRow("local colour table") << 0 << 0 << true << -1;
        QTest::newRow("transparent index") << 0 << 0 << false << 2;
        QTest::newRow("all three") << 7 << 5 << true << 1;
    }
    void gifFrames()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, localTable);
        QFETCH(int, transparent);
        const QString file = path("frame.gif");
        const int fw = 40, fh = 30;
        // The screen is just large enough for the frame at its offset: for 7 and 5 it is 47 by 35
        // around a frame of 40 by 30.
        const QByteArray bytes
            = handMadeGif(file, fw + left, fh + top, left, top, fw, fh, localTable, transparent);
        QVERIFY(!bytes.isEmpty());
        const QImage want = fixtures::magickDecode(bytes, "GIF");
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.convertToFormat(QImage::Format_ARGB32), want);
        // A cell of it: the component's picture averaged.
        ImageCodec::Options o;
        o.scaleTo = QSize(10, 10);
        const QImage cell = ImageCodec::read(file, o).image;
        // A frame of four to three fills a square cell, so scaleTo sets both sides on their own
        // and does not keep the proportions.
        QCOMPARE(cell.size(), QSize(10, 10));
        // The frame's own pixels, as written (the component lays a frame
        // that stands off the screen's corner at the corner).
        const QRgb local[4]
            = {qRgb(250, 250, 0), qRgb(0, 250, 250), qRgb(250, 0, 250), qRgb(90, 90, 90)};
        const QRgb global[4]
            = {qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                // The same formula as in handMadeGif. The expected colour thus comes from the
                // written data and does not rest on the component's decoding alone.
                const int index = (x + 2 * y) % 4;
                const QRgb p = d.image.pixel(x, y);
                // With -1 this is never true and each pixel is compared by colour. For a
                // transparent one just the alpha counts, as its colour is not shown.
                if (index == transparent)
                    QCOMPARE(qAlpha(p), 0);
                else
                    QCOMPARE(p, localTable ? local[index] : global[index]);
            }
    }

    // Sixteen-bit samples count their low bytes, rounded to the nearest of
    // eight bits, full size and averaged into a cell.
    void sixteenBitSamplesRounded()
    {
        // Chosen around the rounding points. 0x00FF is 0.99 of an eight-bit step and must become
        // 1, where dropping the low byte gives 0; 0x0080 is just under half a step and must stay
        // 0.
        const quint16 values[] = {0x0000, 0x0080, 0x00FF, 0x7F7F, 0x7F80, 0x80FF, 0xFE80, 0xFFFF};
        QImage img(8, 2, QImage::Format_RGBA64);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 2; ++y)
                img.setPixelColor(x, y,
                                  QColor::fromRgba64(values[x], values[7 - x], values[x], 0xFFFF));
        const QString file = path("sixteen.png");
        QVERIFY(img.save(file, "png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Byte 24 of a PNG is its bit depth, after the signature, the chunk's length and name, and
        // the two sizes. Had the writer reduced the picture to eight bits, the test would prove
        // nothing.
        QCOMPARE(int(uchar(bytes.at(24))), 16);
        const DecodedImage d = ImageCodec::read(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        for (int x = 0; x < 8; ++x) {
            // Adding half the divisor rounds to the nearest: 255 * 255 + 32767 = 97792 gives 1,
            // while 128 * 255 + 32767 = 65407 gives 0. The largest product is below 17 million and
            // fits an int.
            const int v = (values[x] * 255 + 32767) / 65535;
            QCOMPARE(qRed(d.image.pixel(x, 0)), v);
            // Green was written in reverse order, so the value for x stands at column 7 - x.
            QCOMPARE(qGreen(d.image.pixel(7 - x, 0)), v);
        }
        // Averages are rounded to the nearest: two rows of one column
        // each in a cell of 4 by 1.
        ImageCodec::Options o;
        o.scaleTo = QSize(4, 1);
        const QImage cell = ImageCodec::read(file, o).image;
        for (int x = 0; x < 4; ++x) {
            // The two rows are equal, so a cell over two columns and two rows averages just two
            // different values. The third cell holds 127 and 128, which must round up to 128.
            const int a = qRed(d.image.pixel(2 * x, 0)), b = qRed(d.image.pixel(2 * x + 1, 0));
            QCOMPARE(qRed(cell.pixel(x, 0)), (a + b + 1) / 2);
        }
    }

    void bigTiffIsSniffedAsTiff()
    {
        // BigTIFF has 43, a plus sign, where the classic file has 42, an asterisk. Both byte
        // orders are tried, with the length given because of the zero bytes.
        QCOMPARE(sniffImageFormat(QByteArray("II+\0\x08\0\0\0", 8)), ImageFormat::Tiff);
        QCOMPARE(sniffImageFormat(QByteArray("MM\0+\0\x08\0\0", 8)), ImageFormat::Tiff);
    }

    // Stray bytes before markers: libjpeg warns for each and decodes on.
    void jpegWithCorruptDataWarningsIsShown()
    {
        const QString full = path("clean.jpg");
        QVERIFY(fixtures::writePicture(full, 300, 200));
        QFile f(full);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QByteArray out = bytes.left(2);
        // Walks from marker to marker and copies each segment whole, with two stray bytes put
        // before it. What is not at a marker, or is the end marker, is copied as it stands and
        // ends the walk.
        for (qsizetype i = 2; i < bytes.size();) {
            const uchar m = uchar(bytes.at(i + 1));
            if (uchar(bytes.at(i)) != 0xFF || m == 0xD9) {
                out += bytes.mid(i);
                break;
            }
            // The first marker stays next to the start, where the type is judged.
            if (i > 2)
                out += QByteArray("\x07\x07", 2);
            // Behind the start of scan comes compressed data without a length, so the walk cannot
            // step over it and the rest is taken unchanged.
            if (m == 0xDA) {
                out += bytes.mid(i);
                break;
            }
            // The length is stored high byte first and counts its own two bytes but not the
            // marker's. A length of 16 therefore means a segment of 18 bytes, hence the 2 added in
            // both lines below.
            const int len = (uchar(bytes.at(i + 2)) << 8) | uchar(bytes.at(i + 3));
            out += bytes.mid(i, 2 + len);
            i += 2 + len;
        }
        const QString stray = path("stray.jpg");
        QVERIFY(fixtures::writeBytes(stray, out));
        const DecodedImage d = ImageCodec::read(stray);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QVERIFY(fixtures::looksLikeTwoColours(d.image));
    }

    void boxText()
    {
        QCOMPARE(ImageCodec::readFailedText("gif"), QString("Reading gif file failed"));
        // The type is shown in small letters however it was passed in.
        QCOMPARE(ImageCodec::readFailedText("JPG"), QString("Reading jpg file failed"));
    }

    void decodesFromManyThreadsAtOnce()
    {
        QStringList files;
        for (const char *ext : {"bmp", "gif", "jpg", "ico", "pcx", "png", "tif", "wmf"}) {
            const QString f = path(QString("mt.") + ext);
            QVERIFY(fixtures::writePicture(f));
            files << f;
        }
        // Eight files in six rounds make 48 reads, so the decoders of different types, and several
        // of one type, can overlap on the pool threads.
        QList<QFuture<bool>> all;
        for (int round = 0; round < 6; ++round)
            for (const QString &f : files)
                all << QtConcurrent::run([f] {
                    // The file name is captured by value and the options are local, so what the
                    // tasks share lies within the codec and the fixtures.
                    ImageCodec::Options o;
                    o.scaleTo = QSize(20, 20);
                    return fixtures::looksLikeTwoColours(ImageCodec::read(f, o).image);
                });
        // result() waits for its task, so all 48 reads have finished when the loop has run
        // through.
        for (QFuture<bool> &fu : all)
            QVERIFY(fu.result());
    }

    // Full-size reads give the component's own pixels, whichever decoder
    // takes the file.
    void fullSizeMatchesTheComponent_data()
    {
        QTest::addColumn<QString>("coder");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("depth");
        // Handed on to the encoder as a general switch: it asks for run lengths in the bitmap row,
        // and the PNG and GIF rows named interlaced set it as well.
        QTest::addColumn<bool>("rle");
        const auto row
            = [](const char *name, const char *coder, Magick::ImageType type, int depth, bool rle) {
                  QTest::newRow(name) << coder << int(type) << depth << rle;
              };
        row("bmp 1-bit", "BMP", Magick::BilevelType, 1, false);
        row("bmp 4-bit", "BMP3", Magick::PaletteType, 4, false);
        row("bmp 8-bit", "BMP", Magick::PaletteType, 8, false);
        row("bmp 8-bit run lengths", "BMP3", Magick::PaletteType, 8, true);
        row("bmp grey", "BMP", Magick::GrayscaleType, 8, false);
        row("bmp 24-bit", "BMP", Magick::TrueColorType, 8, false);
        row("bmp 32-bit alpha", "BMP", Magick::TrueColorMatteType, 8, false);
        row("bmp os2", "BMP2", Magick::PaletteType, 8, false);
        row("png rgb", "PNG", Magick::TrueColorType, 8, false);
        row("png rgba", "PNG", Magick::TrueColorMatteType, 8, false);
        row("png 16-bit", "PNG", Magick::TrueColorType, 16, false);
        row("png 16-bit alpha", "PNG", Magick::TrueColorMatteType, 16, false);
        row("png palette", "PNG", Magick::PaletteType, 8, false);
        row("png grey", "PNG", Magick::GrayscaleType, 8, false);
        row("png bilevel", "PNG", Magick::BilevelType, 1, false);
        row("png interlaced", "PNG", Magick::TrueColorMatteType, 8, true);
        row("gif", "GIF", Magick::PaletteType, 8, false);
        row("gif transparent", "GIF", Magick::TrueColorMatteType, 8, false);
        row("gif interlaced", "GIF", Magick::PaletteType, 8, true);
    }
    void fullSizeMatchesTheComponent()
    {
        QFETCH(QString, coder);
        QFETCH(int, type);
        QFETCH(int, depth);
        QFETCH(bool, rle);
        // Just the type with alpha gets a picture that has some; for the others the source is
        // asked for without it.
        const QImage picture = fixtures::busyPicture(77, 51, type == Magick::TrueColorMatteType);
        const QByteArray bytes
            = fixtures::encoded(picture, qPrintable(coder), Magick::ImageType(type), depth, rle);
        // Three letters are kept because BMP2 and BMP3 name variants of the writer, while the file
        // and the decoder below are plain bmp.
        const QString f = path("full." + coder.left(3).toLower());
        QVERIFY(fixtures::writeBytes(f, bytes));
        const DecodedImage d = ImageCodec::read(f);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.format(), QImage::Format_ARGB32);
        // No tolerance is allowed: a direct decoder must agree with the component in each bit,
        // alpha included.
        QCOMPARE(d.image, fixtures::magickDecode(bytes, qPrintable(coder.left(3))));
    }

    // A GIF whose first picture covers part of its screen, at an offset.
    void gifFrameOnALargerScreen()
    {
        const QImage rgba = fixtures::busyPicture(40, 30).convertToFormat(QImage::Format_RGBA8888);
        Magick::Image m(40, 30, "RGBA", Magick::CharPixel, rgba.constBits());
        // Turns the alpha channel off, so the frame is opaque and just its place on the screen is
        // tested.
        m.matte(false);
        m.page(Magick::Geometry(100, 80, 10, 5));
        m.magick("GIF");
        Magick::Blob blob;
        m.write(&blob);
        const QByteArray bytes(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
        // The screen's width follows the six-byte signature. Checking it makes sure that the page
        // size reached the file and the frame really is smaller than its screen.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 6), quint16(100));
        const QString f = path("screen.gif");
        QVERIFY(fixtures::writeBytes(f, bytes));
        const DecodedImage d = ImageCodec::read(f);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image, fixtures::magickDecode(bytes, "GIF"));
    }

    // The size a header gives, for the types that keep it up front; nothing
    // for the others, a pipe (without waiting for a writer) or a short file.
    void headerSizes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("known");
        for (const char *ext : {"bmp", "gif", "jpg", "png"})
            QTest::newRow(ext) << ext << true;
        for (const char *ext : {"ico", "pcx", "tif", "wmf"})
            QTest::newRow(ext) << ext << false;
    }
    void headerSizes()
    {
        QFETCH(QString, ext);
        QFETCH(bool, known);
        const QString f = path("head." + ext);
        QVERIFY(fixtures::writePicture(f, 37, 23));
        ImageFormat type = ImageFormat::Unknown;
        // A type without a size up front gives the default QSize, which is not valid. 37 and 23
        // differ, so exchanged sides would show.
        QCOMPARE(ImageCodec::headerSize(f, &type), known ? QSize(37, 23) : QSize());
        const QMap<QString, ImageFormat> types {{"bmp", ImageFormat::Bmp},
                                                {"gif", ImageFormat::Gif},
                                                {"jpg", ImageFormat::Jpeg},
                                                {"png", ImageFormat::Png}};
        if (known)
            QCOMPARE(int(type), int(types.value(ext)));
        // Cut inside the header.
        QFile cut(f);
        // Eight bytes end before the size is complete in all four known types. The GIF is the
        // closest case: its width stands in bytes 6 and 7, but its height would follow.
        QVERIFY(cut.resize(8));
        QCOMPARE(ImageCodec::headerSize(f), QSize());
    }
    // A JPEG's size stands in its frame header, after the tables before it
    // (Huffman, arithmetic coding conditions), which are no frame headers.
    void jpegSizeAfterItsTables()
    {
        QByteArray jpeg("\xFF\xD8", 2);
        // The marker codes C4 and CC lie in the same range as the frame headers. Taken for one,
        // this table would give 1 row and 515 columns from its bytes 00 01 and 02 03.
        jpeg += QByteArray("\xFF\xC4\x00\x08\x00\x00\x01\x02\x03\x04", 10); // DHT
        jpeg += QByteArray("\xFF\xCC\x00\x08\x00\x00\x05\x06\x07\x08", 10); // DAC
        // SOF0: precision 8, 300 rows, 500 columns, three components.
        jpeg += QByteArray("\xFF\xC0\x00\x11\x08\x01\x2C\x01\xF4\x03", 10);
        // Completes the segment: its length of 17 counts two bytes for itself, six for precision,
        // sizes and component count, and three for each of the three components.
        jpeg += QByteArray(9, '\x11');
        jpeg += QByteArray("\xFF\xD9", 2);
        const QString f = path("tables.jpg");
        QVERIFY(fixtures::writeBytes(f, jpeg));
        // The file gives rows before columns, 0x012C = 300 and then 0x01F4 = 500, while QSize
        // takes the width first.
        QCOMPARE(ImageCodec::headerSize(f), QSize(500, 300));
    }

    // A file over the size limit is not read, and the box says why.
    void fileOverTheSizeLimit()
    {
        const QString f = path("over.png");
        QVERIFY(fixtures::writeBytes(f, fixtures::pngOfSize(100, 100)));
        QFile file(f);
        // Sparse: no disk is taken for it.
        QVERIFY(file.resize(ImageCodec::kMaxFileBytes + 1));
        const DecodedImage d = ImageCodec::read(f);
        QVERIFY(!d.ok());
        // One byte over 512 MB is shown as 513, so the size is rounded up and the message never
        // says that 512 is more than 512.
        QCOMPARE(d.reason, QString("File too large: 513 MB (at most 512 MB)"));
        QVERIFY(file.resize(ImageCodec::kMaxFileBytes));
        // A file of exactly the limit is not refused for its size. Whether it decodes is left
        // open; just the reason must be empty.
        QVERIFY(ImageCodec::read(f).reason.isEmpty());
    }

    // A picture larger than the decode budget alone is decoded at full
    // size all the same: it waits for the whole budget, never for more.
    void pictureLargerThanTheBudget()
    {
        // 36 million pixels stay below the limit of 100 million but take 144 million bytes at four
        // a pixel.
        QImage big(6000, 6000, QImage::Format_RGB32);
        big.fill(qRgb(10, 200, 30));
        const QString f = path("big.png");
        QVERIFY(big.save(f, "png"));
        // Frees the source before the read, so the test does not hold two such pictures at once.
        big = QImage();
        const DecodedImage d = ImageCodec::read(f);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.image.size(), QSize(6000, 6000));
        // The very last pixel shows that decoding ran to the end and did not stop after giving the
        // right size.
        QCOMPARE(d.image.pixel(5999, 5999), qRgb(10, 200, 30));
    }

    void headerSizeOfNoFile()
    {
        const QString pipe = path("head.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The pipe has no writer, so an open that waits for one would stop the test here. The type
        // argument may be left out, as in these calls.
        QCOMPARE(ImageCodec::headerSize(pipe), QSize());
        QCOMPARE(ImageCodec::headerSize(path("missing.jpg")), QSize());
        QCOMPARE(ImageCodec::headerSize(m_dir.path()), QSize());
    }
};

QTEST_MAIN(tst_ImageCodec)
#include "tst_imagecodec.moc"
