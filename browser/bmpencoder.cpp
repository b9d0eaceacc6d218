/*
 * Builds a whole BMP file in one buffer: 14 bytes of file header, 40 bytes of picture header, then
 * the rows. The source is first brought to one of three pixel layouts the copy loops can read, and
 * the final size is checked before memory is taken. Each refusal goes through one lambda that sets
 * the error text and returns an empty array.
 */
#include "bmpencoder.h"

#include <QtEndian>

#include <cstring>
#include <limits>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");

QByteArray BmpEncoder::encode(const QImage &source, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    if (source.isNull())
        return fail("no picture");
    QImage image = source;
    if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_RGB32
        && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return fail("out of memory");
    const int w = image.width(), h = image.height();
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and get 16, while 4
    // pixels take 12 and stay at 12.
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    const qint64 headers = 14 + 40;
    const qint64 total = headers + stride * h;
    // The size is stored in a 32-bit header field, so a larger file could not be described.
    if (total > std::numeric_limits<quint32>::max())
        return fail("picture too large");
    QByteArray file;
    try {
        file.resize(qsizetype(total));
    } catch (const std::bad_alloc &) {
        return fail("out of memory");
    }
    auto *o = reinterpret_cast<uchar *>(file.data());
    // Header fields not set below rely on this zero fill, compression among them. The pixel area
    // needs none, as the loop writes each row and its padding.
    std::memset(o, 0, size_t(headers));
    o[0] = 'B';
    o[1] = 'M';
    qToLittleEndian<quint32>(quint32(total), o + 2);
    qToLittleEndian<quint32>(quint32(headers), o + 10);
    qToLittleEndian<quint32>(40, o + 14);
    qToLittleEndian<qint32>(w, o + 18);
    qToLittleEndian<qint32>(h, o + 22);
    qToLittleEndian<quint16>(1, o + 26);
    qToLittleEndian<quint16>(24, o + 28);
    qToLittleEndian<quint32>(quint32(stride * h), o + 34);
    // 72 dots an inch.
    qToLittleEndian<qint32>(2835, o + 38);
    qToLittleEndian<qint32>(2835, o + 42);
    const bool packed = image.format() == QImage::Format_RGB888;
    for (int y = 0; y < h; ++y) {
        uchar *out = o + headers + stride * (h - 1 - y);
        const uchar *line = image.constScanLine(y);
        if (packed) {
            for (int x = 0; x < w; ++x, out += 3, line += 3) {
                out[0] = line[2];
                out[1] = line[1];
                out[2] = line[0];
            }
        } else {
            // B, G, R, A in memory on little-endian machines.
            for (int x = 0; x < w; ++x, out += 3, line += 4)
                std::memcpy(out, line, 3);
        }
        std::memset(out, 0, size_t(stride - qint64(w) * 3));
    }
    return file;
}
