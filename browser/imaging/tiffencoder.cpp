/*
 * Encodes a picture into TIFF bytes held in memory. encode picks the sample layout from the
 * picture's format and palette, sets the tags, then packs and writes one row at a time, while
 * libtiff hands its output to the sink callbacks, which grow one byte array. Bytes, position and
 * the out-of-memory mark live in a Sink on encode's stack, so the TIFF handle has to be closed
 * before the bytes are taken.
 */
#include "tiffencoder.h"

#include "pixelrows.h"
#include "tiffclient.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The file being made, grown as libtiff writes and seeks.
struct Sink
{
    QByteArray bytes;
    // Where the next read or write starts; a seek may put it past the end of bytes.
    qint64 at = 0;
    // Set when growing bytes ran out of memory, so that encode can give that reason instead of a
    // general write failure.
    bool failed = false;
};

tsize_t sinkRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto *s = static_cast<Sink *>(h);
    const qint64 got = std::clamp<qint64>(qint64(n), 0, s->bytes.size() - s->at);
    if (got > 0)
        std::memcpy(buf, s->bytes.constData() + s->at, size_t(got));
    s->at += std::max<qint64>(got, 0);
    return tsize_t(got);
}

tsize_t sinkWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    auto *s = static_cast<Sink *>(h);
    // An exception must not travel through libtiff's C code, so it becomes a mark and a -1.
    try {
        const qint64 end = s->at + qint64(n);
        if (end > s->bytes.size()) {
            // resize leaves new bytes unset, so a gap made by seeking is zeroed: with 100 bytes
            // and at 120, bytes 100 to 119.
            const qsizetype old = s->bytes.size();
            s->bytes.resize(end);
            if (s->at > old)
                std::memset(s->bytes.data() + old, 0, size_t(s->at - old));
        }
    } catch (const std::bad_alloc &) {
        s->failed = true;
        return -1;
    }
    std::memcpy(s->bytes.data() + s->at, buf, size_t(n));
    s->at += qint64(n);
    return n;
}

toff_t sinkSeek(thandle_t h, toff_t off, int whence)
{
    auto *s = static_cast<Sink *>(h);
    const qint64 base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
    s->at = base + qint64(off);
    return toff_t(s->at);
}

toff_t sinkSize(thandle_t h)
{
    return toff_t(static_cast<Sink *>(h)->bytes.size());
}

} // namespace

QByteArray TiffEncoder::encode(const QImage &source, bool alpha, bool lzw, QString *error)
{
    const bool grey = source.format() == QImage::Format_Grayscale8;
    const bool indexed = source.format() == QImage::Format_Indexed8;
    if (indexed && (source.colorCount() < 1 || source.colorCount() > 256))
        return writeFailure(error, "not a palette picture");
    // Grey and palette pictures get no alpha sample, whatever was asked for.
    alpha = alpha && !grey && !indexed;
    const QImage image = grey || indexed ? source
        : alpha
        ? writableLayout(source, {QImage::Format_ARGB32}, QImage::Format_ARGB32, error)
        : writableLayout(source,
                         {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32},
                         QImage::Format_RGB888, error);
    if (image.isNull())
        return QByteArray();
    const int w = image.width(), h = image.height();
    const int samples = grey || indexed ? 1 : alpha ? 4 : 3;
    const QList<QRgb> colours = indexed ? image.colorTable() : QList<QRgb>();
    // Only the colour bits count, so a palette of a single black entry is bilevel too.
    const bool bilevel = indexed && std::all_of(colours.begin(), colours.end(), [](QRgb c) {
                             return (c & 0xFFFFFFu) == 0 || (c & 0xFFFFFFu) == 0xFFFFFFu;
                         });
    // Two colours other than black and white still take 4 bits; 17 colours take 8.
    const int bits = !indexed ? 8 : bilevel ? 1 : colours.size() <= 16 ? 4 : 8;
    // The value stored for each index (bilevel: 1 for black).
    uchar sample[256] = {};
    for (int i = 0; i < int(colours.size()); ++i)
        sample[i] = bilevel ? ((colours.at(i) & 0xFFFFFFu) == 0) : uchar(i);
    // Rounded up to whole bytes: 10 palette pixels take (10 + 7) / 8 = 2 bytes at 1 bit, (40 + 7)
    // / 8 = 5 at 4 bits.
    const qint64 rowBytes = indexed ? (qint64(w) * bits + 7) / 8 : qint64(w) * samples;

    Sink sink;
    try {
        // Room for the rows as they are; only the pages written are touched.
        sink.bytes.reserve(qsizetype(rowBytes * h + 4096));
    } catch (const std::bad_alloc &) {
        return writeFailure(error, "out of memory");
    }
    TIFF *tif = openTiffQuietly("wm", &sink, sinkRead, sinkWrite, sinkSeek, sinkSize);
    if (!tif)
        return writeFailure(error, "tiff open failed");
    // Closes the file on an early return; declared after sink, it runs while the sink still
    // exists.
    std::unique_ptr<TIFF, void (*)(TIFF *)> guard(tif, TIFFClose);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 bilevel       ? PHOTOMETRIC_MINISWHITE
                     : indexed ? PHOTOMETRIC_PALETTE
                     : grey    ? PHOTOMETRIC_MINISBLACK
                               : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // The predictor suits quantities; indexes are not.
    if (lzw && !indexed)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    if (indexed && !bilevel) {
        // The colour map has 2^bits entries a channel; those past the palette stay 0.
        std::vector<uint16_t> red(size_t(1) << bits), green(red.size()), blue(red.size());
        for (int i = 0; i < int(colours.size()); ++i) {
            // 257 spreads 8 bits over 16: 255 becomes 65535, 0 stays 0.
            red[size_t(i)] = uint16_t(qRed(colours.at(i)) * 257);
            green[size_t(i)] = uint16_t(qGreen(colours.at(i)) * 257);
            blue[size_t(i)] = uint16_t(qBlue(colours.at(i)) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Strips of about a megabyte: LZW starts its table afresh in each, so
    // small strips would cost flat pictures much of their compression.
    TIFFSetField(
        tif, TIFFTAG_ROWSPERSTRIP,
        uint32_t(std::clamp<qint64>((qint64(1) << 20) / std::max<qint64>(rowBytes, 1), 1, h)));
    // The predictor works on the row in place: each is packed afresh.
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    for (int y = 0; y < h; ++y) {
        if (indexed) {
            const uchar *line = image.constScanLine(y);
            // The samples are ORed in, so the previous row's bits must go first.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 3 gives bit 12, so
                // byte 1 shifted by 8 - 4 - 4 = 0, its low half.
                row[size_t(bit / 8)] |= uchar(sample[line[x]] << (8 - bits - bit % 8));
            }
        } else {
            packRow(image, y, 0, 1, w, samples, row.data());
        }
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return writeFailure(error, sink.failed ? "out of memory" : "tiff write failed");
    }
    if (!TIFFWriteDirectory(tif) || sink.failed)
        return writeFailure(error, sink.failed ? "out of memory" : "tiff write failed");
    // TIFFClose may still write through the sink, so it comes before the last check and the move.
    guard.reset();
    if (sink.failed)
        return writeFailure(error, "out of memory");
    return std::move(sink.bytes);
}
