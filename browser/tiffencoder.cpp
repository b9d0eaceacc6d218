/*
 * Encodes a picture as a complete TIFF file in memory. encode chooses the sample layout, opens
 * libtiff on a Sink that acts as a growing file, writes the rows and the directory, and closes
 * before it takes the bytes. Any failure returns an empty array, with the reason in error when the
 * caller passed one.
 */
#include "tiffencoder.h"

#include "pixelrows.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The file being made, grown as libtiff writes and seeks.
struct Sink
{
    QByteArray bytes;
    qint64 at = 0;
    // Remembers a failed allocation, so that encode can tell lack of memory from other write
    // errors.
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
    // The exception is caught here because it must not pass through libtiff's C code.
    try {
        const qint64 end = s->at + qint64(n);
        if (end > s->bytes.size()) {
            const qsizetype old = s->bytes.size();
            s->bytes.resize(end);
            // resize leaves new bytes undefined, so a gap left by a seek is zeroed. With 100 bytes
            // and a write of 10 at 120, the size becomes 130 and bytes 100 to 119 are cleared.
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

// Moves the position only; the array grows when something is written there.
toff_t sinkSeek(thandle_t h, toff_t off, int whence)
{
    auto *s = static_cast<Sink *>(h);
    const qint64 base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
    s->at = base + qint64(off);
    return toff_t(s->at);
}

int sinkClose(thandle_t)
{
    return 0;
}

toff_t sinkSize(thandle_t h)
{
    return toff_t(static_cast<Sink *>(h)->bytes.size());
}

int quiet(TIFF *, void *, const char *, const char *, va_list)
{
    // Failures are told by the return values; nothing reaches stderr.
    return 1;
}

} // namespace

QByteArray TiffEncoder::encode(const QImage &source, bool alpha, bool lzw, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    if (source.isNull())
        return fail("no picture");
    const bool grey = source.format() == QImage::Format_Grayscale8;
    // Grey pictures are written with one sample, so a request for alpha is dropped.
    alpha = alpha && !grey;
    QImage image = source;
    if (alpha && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    else if (!grey && !alpha && image.format() != QImage::Format_RGB888
             && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return fail("out of memory");
    const int w = image.width(), h = image.height();
    const int samples = grey ? 1 : alpha ? 4 : 3;

    Sink sink;
    try {
        // Room for the rows as they are; only the pages written are touched.
        sink.bytes.reserve(qsizetype(w) * h * samples + 4096);
    } catch (const std::bad_alloc &) {
        return fail("out of memory");
    }
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quiet, nullptr);
    TIFF *tif = TIFFClientOpenExt("picture", "wm", &sink, sinkRead, sinkWrite, sinkSeek, sinkClose,
                                  sinkSize, nullptr, nullptr, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif)
        return fail("tiff open failed");
    // Closes the file on every early return. It is declared after sink and so destroyed first,
    // which matters because closing may still write into sink.
    std::unique_ptr<TIFF, void (*)(TIFF *)> guard(tif, TIFFClose);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // The predictor tag belongs to the codec, so it can be set only once the compression is
    // chosen.
    if (lzw)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
        // Format_ARGB32 holds colours not multiplied by alpha, which is what this value declares.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    // Strips of about a megabyte: LZW starts its table afresh in each, so
    // small strips would cost flat pictures much of their compression.
    const qint64 rowBytes = qint64(w) * samples;
    // For 1000 pixels of 3 samples a row is 3000 bytes, giving 1048576 / 3000 = 349 rows. The
    // clamp keeps at least one row for very wide pictures and at most the height.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 uint32_t(std::clamp<qint64>((qint64(1) << 20) / rowBytes, 1, h)));
    // The predictor works on the row in place: each is packed afresh.
    std::vector<uchar> row(size_t(w) * size_t(samples));
    for (int y = 0; y < h; ++y) {
        packRow(image, y, 0, 1, w, samples, row.data());
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return fail(sink.failed ? "out of memory" : "tiff write failed");
    }
    if (!TIFFWriteDirectory(tif) || sink.failed)
        return fail(sink.failed ? "out of memory" : "tiff write failed");
    // Closing can still write, so it has to happen before the bytes are taken, and the flag is
    // checked once more after it.
    guard.reset();
    if (sink.failed)
        return fail("out of memory");
    return std::move(sink.bytes);
}
