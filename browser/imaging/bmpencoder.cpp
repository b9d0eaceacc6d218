/*
 * Builds a BMP file in one buffer: headers, colour table if there is one, then the rows from the
 * bottom up. encode passes Format_Indexed8 pictures to encodeIndexed and has others brought to one
 * of three layouts it can copy from. Both paths get their buffer from startBitmap, which fills in
 * only the headers, so they must write the rows themselves, padding included. An empty array or
 * null image from a helper ends the work with an empty result.
 */
#include "bmpencoder.h"

#include "pixelrows.h"

#include <QtEndian>

#include <cstring>
#include <limits>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");

namespace {

// A bitmap file of h rows of stride bytes with its file and information
// headers filled in (bits a pixel, table bytes of colour table after
// them); empty, with why in error, when it is too large or there is no
// memory for it.
QByteArray startBitmap(int w, int h, int bits, qint64 stride, qint64 table, QString *error)
{
    const qint64 headers = 14 + 40 + table;
    const qint64 total = headers + stride * h;
    // The size fields below are 32 bits wide; the sum is made in 64 bits so that this test sees
    // the true size before the casts.
    if (total > std::numeric_limits<quint32>::max())
        return writeFailure(error, "picture too large");
    QByteArray file;
    if (!allocateFile(file, total, error))
        return QByteArray();
    auto *o = reinterpret_cast<uchar *>(file.data());
    // Fields not set below stay 0, as do the table's fourth bytes and unused entries. The rows are
    // left to the callers.
    std::memset(o, 0, size_t(headers));
    o[0] = 'B';
    o[1] = 'M';
    qToLittleEndian<quint32>(quint32(total), o + 2);
    qToLittleEndian<quint32>(quint32(headers), o + 10);
    qToLittleEndian<quint32>(40, o + 14);
    qToLittleEndian<qint32>(w, o + 18);
    // A positive height means bottom row first, hence the h - 1 - y in both callers.
    qToLittleEndian<qint32>(h, o + 22);
    qToLittleEndian<quint16>(1, o + 26);
    qToLittleEndian<quint16>(quint16(bits), o + 28);
    qToLittleEndian<quint32>(quint32(stride * h), o + 34);
    // 72 dots an inch.
    qToLittleEndian<qint32>(2835, o + 38);
    qToLittleEndian<qint32>(2835, o + 42);
    return file;
}

QByteArray encodeIndexed(const QImage &image, QString *error)
{
    const QList<QRgb> colours = image.colorTable();
    if (colours.isEmpty() || colours.size() > 256)
        return writeFailure(error, "not a palette picture");
    const int bits = colours.size() <= 2 ? 1 : colours.size() <= 16 ? 4 : 8;
    const int w = image.width(), h = image.height();
    // Rows are padded to whole groups of 32 bits: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32
    // = 2 groups, 8 bytes.
    const qint64 stride = ((qint64(w) * bits + 31) / 32) * 4;
    const qint64 table = qint64(4) << bits;
    const qint64 headers = 14 + 40 + table;
    QByteArray file = startBitmap(w, h, bits, stride, table, error);
    if (file.isEmpty())
        return file;
    auto *o = reinterpret_cast<uchar *>(file.data());
    // The whole table of 2^bits entries, unused ones black, so the count
    // of colours used stays 0 ("all").
    uchar *entry = o + 54;
    for (QRgb c : colours) {
        entry[0] = uchar(qBlue(c));
        entry[1] = uchar(qGreen(c));
        entry[2] = uchar(qRed(c));
        entry += 4;
    }
    for (int y = 0; y < h; ++y) {
        uchar *out = o + headers + stride * (h - 1 - y);
        // Cleared first because the packing loop only ORs bits in, and the padding must be written
        // too.
        std::memset(out, 0, size_t(stride));
        const uchar *line = image.constScanLine(y);
        if (bits == 8) {
            std::memcpy(out, line, size_t(w));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 2 goes into byte 1 shifted
            // by 4, x = 3 into the same byte unshifted.
            out[bit / 8] |= uchar(line[x] << (8 - bits - bit % 8));
        }
    }
    return file;
}

} // namespace

QByteArray BmpEncoder::encode(const QImage &source, QString *error)
{
    if (source.format() == QImage::Format_Indexed8)
        return encodeIndexed(source, error);
    const QImage image = writableLayout(
        source, {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32},
        QImage::Format_RGB32, error);
    if (image.isNull())
        return QByteArray();
    const int w = image.width(), h = image.height();
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    const qint64 headers = 14 + 40;
    QByteArray file = startBitmap(w, h, 24, stride, 0, error);
    if (file.isEmpty())
        return file;
    auto *o = reinterpret_cast<uchar *>(file.data());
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
        // By now out has moved past the last pixel, so this clears just the padding: for w = 5 the
        // stride is 16 and one byte is left.
        std::memset(out, 0, size_t(stride - qint64(w) * 3));
    }
    return file;
}
