#pragma once
// Picture files for the browser's tests, made on the spot: two colours side
// by side (red left, blue right) so a thumbnail can be checked by its
// pixels, in each of the eight types.
#include "browser/imaging/imagecodec.h"

#include <Magick++.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>
#include <QtEndian>

namespace fixtures {

inline QImage twoColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QPainter p(&img);
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(30, 30, 200));
    return img;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The CRC of PNG chunks (the common CRC-32).
inline quint32 crc32Of(const QByteArray &b)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG header of a w by h RGB picture, with a few rows of data only:
// enough for a decoder to judge its size.
inline QByteArray pngOfSize(quint32 w, quint32 h)
{
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray c(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), c.data());
        const QByteArray body = QByteArray(type) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(crc32Of(body), crc.data());
        return c + body + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(w, ihdr.data());
    qToBigEndian<quint32>(h, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    // An empty deflate stream of stored blocks is as good as any here.
    const QByteArray idat = QByteArray::fromHex("7801010000ffff00000001");
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat)
        + chunk("IEND", QByteArray());
}

// The picture of a file's bytes as the image component reads it from path.
inline QImage readBack(const QString &path, const QByteArray &bytes)
{
    return writeBytes(path, bytes) ? ImageCodec::read(path).image : QImage();
}

// The picture of bytes as GraphicsMagick itself decodes them (coder
// "JPEG", "TIFF" ...), as straight ARGB32.
inline QImage magickDecode(const QByteArray &bytes, const char *coder)
{
    Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
    Magick::Image m;
    m.magick(coder);
    m.read(blob);
    QImage out(int(m.columns()), int(m.rows()), QImage::Format_ARGB32);
    // Without a matte channel the library's opacity is not a value to read.
    const bool matte = m.matte();
    m.write(0, 0, m.columns(), m.rows(), matte ? "BGRA" : "BGRP", Magick::CharPixel, out.bits());
    if (!matte)
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                reinterpret_cast<QRgb *>(out.scanLine(y))[x] |= 0xFF000000u;
    return out;
}

class WordWriter
{
public:
    void u16(int v)
    {
        const quint16 x = quint16(v);
        bytes.append(char(x & 0xFF));
        bytes.append(char(x >> 8));
    }
    void u32(quint32 v)
    {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    QByteArray bytes;
};

// A placeable metafile of 200 by 100 units at 72 per inch (or perInch,
// 1440 in many real files, which makes it small at its own size): a red
// rectangle over the left half, a blue one over the right half and, when
// text is given, that text in Arial on top.
inline QByteArray metafile(const QByteArray &text = QByteArray(), int perInch = 72)
{
    QList<QByteArray> records;
    int maxRecord = 0;
    auto record = [&](int function, const QList<int> &params, const QByteArray &raw = {}) {
        WordWriter w;
        const int words = 3 + int(params.size()) + int((raw.size() + 1) / 2);
        w.u32(quint32(words));
        w.u16(function);
        QByteArray body = raw;
        if (body.size() % 2)
            body.append('\0');
        // Raw bytes (a font name, a string) come before the trailing words.
        if (function == 0x0521) {
            w.u16(params.at(0));
            w.bytes += body;
            for (int i = 1; i < params.size(); ++i)
                w.u16(params.at(i));
        } else {
            for (int p : params)
                w.u16(p);
            w.bytes += body;
        }
        maxRecord = std::max(maxRecord, words);
        records << w.bytes;
    };
    auto colour = [](int r, int g, int b) {
        const quint32 c = quint32(r) | quint32(g) << 8 | quint32(b) << 16;
        return QList<int> {int(c & 0xFFFF), int(c >> 16)};
    };
    record(0x020B, {0, 0}); // window origin
    record(0x020C, {100, 200}); // window extent (y, x)
    record(0x02FC, QList<int> {0} + colour(200, 30, 30) + QList<int> {0}); // brush 0
    record(0x02FC, QList<int> {0} + colour(30, 30, 200) + QList<int> {0}); // brush 1
    record(0x012D, {0});
    record(0x041B, {100, 100, 0, 0}); // bottom, right, top, left
    record(0x012D, {1});
    record(0x041B, {100, 200, 0, 100});
    int objects = 2;
    if (!text.isEmpty()) {
        QByteArray face("Arial");
        face.resize(32, '\0');
        record(0x02FB, {-30 & 0xFFFF, 0, 0, 0, 700, 0, 0, 0, 0}, face);
        record(0x012D, {objects});
        record(0x0102, {1}); // transparent background
        record(0x0209, colour(255, 255, 255));
        QByteArray s = text;
        record(0x0521, {int(text.size()), 40, 20}, s); // count, string, y, x
        ++objects;
    }
    record(0x0000, {});

    QByteArray body;
    for (const QByteArray &r : records)
        body += r;
    WordWriter h;
    h.u16(1);
    h.u16(9);
    h.u16(0x0300);
    h.u32(quint32(9 + body.size() / 2));
    h.u16(objects);
    h.u32(quint32(maxRecord));
    h.u16(0);

    WordWriter p;
    p.u32(0x9AC6CDD7u);
    p.u16(0);
    for (int v : {0, 0, 200, 100})
        p.u16(v);
    p.u16(perInch);
    p.u32(0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(p.bytes.constData() + 2 * i);
    p.u16(sum);
    return p.bytes + h.bytes + body;
}

// Writes the two-colour picture as path in the type its extension names
// (bmp, gif, jpg, ico, pcx, png, tif, wmf); false when it failed.
inline bool writePicture(const QString &path, int w = 64, int h = 48)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    const QImage img = twoColours(w, h);
    if (ext == QLatin1String("wmf"))
        return writeBytes(path, metafile());
    if (ext == QLatin1String("gif") || ext == QLatin1String("pcx")) {
        const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
        Magick::Image m(unsigned(w), unsigned(h), "RGBA", Magick::CharPixel, rgba.constBits());
        m.magick(ext == QLatin1String("gif") ? "GIF" : "PCX");
        Magick::Blob blob;
        m.write(&blob);
        return writeBytes(
            path, QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length())));
    }
    const char *fmt = ext == QLatin1String("jpg") ? "JPG"
        : ext == QLatin1String("tif")             ? "TIFF"
        : ext == QLatin1String("ico")             ? "ICO"
                                                  : nullptr;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, fmt ? fmt : ext.toUpper().toLatin1().constData(), 95))
        return false;
    return writeBytes(path, buf.data());
}

// An uncompressed RGB TIFF of the two colours laid out by hand: one strip
// holding every row whatever rowsPerStrip says, classic or BigTIFF.
inline QByteArray handMadeTiff(int w, int h, quint32 rowsPerStrip, bool big = false)
{
    const QImage img = twoColours(w, h);
    QByteArray pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            pixels.append(char(qRed(c)));
            pixels.append(char(qGreen(c)));
            pixels.append(char(qBlue(c)));
        }
    struct Tag
    {
        int tag, type;
        quint64 count, value;
    };
    const int headSize = big ? 16 : 8;
    const quint64 bps = quint64(headSize); // three shorts of 8 before the pixels
    const quint64 data = bps + 6;
    const QList<Tag> tags {{256, 4, 1, quint64(w)},
                           {257, 4, 1, quint64(h)},
                           // BigTIFF holds the three shorts in the entry itself.
                           {258, 3, 3, big ? 0x0000000800080008ULL : bps},
                           {259, 3, 1, 1},
                           {262, 3, 1, 2},
                           {273, 4, 1, data},
                           {277, 3, 1, 3},
                           {278, 4, 1, rowsPerStrip},
                           {279, 4, 1, quint64(pixels.size())}};
    WordWriter out;
    auto u64 = [&](quint64 v) {
        out.u32(quint32(v));
        out.u32(quint32(v >> 32));
    };
    out.bytes.append("II");
    if (big) {
        out.u16(43);
        out.u16(8);
        out.u16(0);
        u64(data + quint64(pixels.size()));
    } else {
        out.u16(42);
        out.u32(quint32(data + quint64(pixels.size())));
    }
    out.u16(8);
    out.u16(8);
    out.u16(8);
    out.bytes += pixels;
    if (big)
        u64(quint64(tags.size()));
    else
        out.u16(int(tags.size()));
    for (const Tag &t : tags) {
        out.u16(t.tag);
        out.u16(t.type);
        if (big) {
            u64(t.count);
            u64(t.value);
        } else {
            out.u32(quint32(t.count));
            out.u32(quint32(t.value));
        }
    }
    if (big)
        u64(0);
    else
        out.u32(0);
    return out.bytes;
}

// A picture with gradients, fine stripes and sharp edges, so that a torn,
// shifted or badly averaged row shows in its cells; translucent in places
// when alpha is asked for.
inline QImage busyPicture(int w, int h, bool alpha = false)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = x * 255 / std::max(1, w - 1);
            const int g = y * 255 / std::max(1, h - 1);
            const int b = ((x / 7 + y / 5) % 2) ? 230 : 20;
            const int a = alpha ? (x < w / 3 ? 255 : (x < 2 * w / 3 ? 128 : 40)) : 255;
            line[x] = qRgba(r, g, b, a);
        }
    }
    return img;
}

// The picture written by the general component as coder ("BMP3", "PNG",
// "TIFF" ...), of that image type and depth, run-length or LZW encoded
// (PNG and GIF: interlaced) when rle.
inline QByteArray encoded(const QImage &picture, const char *coder, Magick::ImageType type,
                          int depth, bool rle)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    Magick::Image m(unsigned(rgba.width()), unsigned(rgba.height()), "RGBA", Magick::CharPixel,
                    rgba.constBits());
    if (type != Magick::TrueColorMatteType)
        m.matte(false);
    m.type(type);
    if (type == Magick::PaletteType) {
        m.quantizeColors(depth == 4 ? 16 : 200);
        m.quantize();
    }
    m.depth(unsigned(depth == 16 ? 16 : 8));
    const std::string name(coder);
    if (rle && (name == "PNG" || name == "GIF"))
        m.interlaceType(Magick::LineInterlace);
    else if (rle)
        m.compressType(name == "TIFF" ? Magick::LZWCompression : Magick::RLECompression);
    else
        m.compressType(Magick::NoCompression);
    m.magick(coder);
    Magick::Blob blob;
    m.write(&blob);
    return QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
}

inline bool isRedAt(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return c.red() > 150 && c.blue() < 90 && c.alpha() > 200;
}

inline bool isBlueAt(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return c.blue() > 150 && c.red() < 90 && c.alpha() > 200;
}

// True when the picture is red on the left and blue on the right.
inline bool looksLikeTwoColours(const QImage &img)
{
    if (img.isNull())
        return false;
    const int y = img.height() / 2;
    return isRedAt(img, img.width() / 4, y) && isBlueAt(img, img.width() * 3 / 4, y);
}

// True when the two colours meet in a sharp edge across the middle row, as
// a drawing made at the picture's size does (one enlarged from a small
// drawing blurs over many pixels); the metafile's black outlines aside.
inline bool sharpTwoColours(const QImage &img)
{
    if (!looksLikeTwoColours(img))
        return false;
    const int y = img.height() / 2;
    int run = 0, longest = 0;
    for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        const bool red = qAbs(c.red() - 200) < 24 && qAbs(c.blue() - 30) < 24;
        const bool blue = qAbs(c.red() - 30) < 24 && qAbs(c.blue() - 200) < 24;
        const bool black = c.red() < 40 && c.green() < 40 && c.blue() < 40;
        run = red || blue || black ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest <= 3;
}

// n distinct colours (up to 512) spread over the colour cube, repeated
// pixel after pixel.
inline QImage distinctColours(int n, int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    for (int i = 0; i < w * h; ++i) {
        const int k = i % n;
        img.setPixel(i % w, i / w,
                     qRgb(k & 255, (k * 101) & 255, (k >> 8) * 128 + ((k * 7) & 127)));
    }
    return img;
}

// The colours of a picture's pixels, with their alpha.
inline QSet<QRgb> coloursIn(const QImage &img)
{
    QSet<QRgb> s;
    const QImage i = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < i.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(i.constScanLine(y));
        for (int x = 0; x < i.width(); ++x)
            s.insert(line[x]);
    }
    return s;
}

} // namespace fixtures
