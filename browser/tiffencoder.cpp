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
    qint64 at = 0;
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
    try {
        const qint64 end = s->at + qint64(n);
        if (end > s->bytes.size()) {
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
    alpha = alpha && !grey;
    const QImage image = grey ? source
        : alpha
        ? writableLayout(source, {QImage::Format_ARGB32}, QImage::Format_ARGB32, error)
        : writableLayout(source,
                         {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32},
                         QImage::Format_RGB888, error);
    if (image.isNull())
        return QByteArray();
    const int w = image.width(), h = image.height();
    const int samples = grey ? 1 : alpha ? 4 : 3;

    Sink sink;
    try {
        // Room for the rows as they are; only the pages written are touched.
        sink.bytes.reserve(qsizetype(w) * h * samples + 4096);
    } catch (const std::bad_alloc &) {
        return writeFailure(error, "out of memory");
    }
    TIFF *tif = openTiffQuietly("wm", &sink, sinkRead, sinkWrite, sinkSeek, sinkSize);
    if (!tif)
        return writeFailure(error, "tiff open failed");
    std::unique_ptr<TIFF, void (*)(TIFF *)> guard(tif, TIFFClose);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (lzw)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    // Strips of about a megabyte: LZW starts its table afresh in each, so
    // small strips would cost flat pictures much of their compression.
    const qint64 rowBytes = qint64(w) * samples;
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 uint32_t(std::clamp<qint64>((qint64(1) << 20) / rowBytes, 1, h)));
    // The predictor works on the row in place: each is packed afresh.
    std::vector<uchar> row(size_t(w) * size_t(samples));
    for (int y = 0; y < h; ++y) {
        packRow(image, y, 0, 1, w, samples, row.data());
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return writeFailure(error, sink.failed ? "out of memory" : "tiff write failed");
    }
    if (!TIFFWriteDirectory(tif) || sink.failed)
        return writeFailure(error, sink.failed ? "out of memory" : "tiff write failed");
    guard.reset();
    if (sink.failed)
        return writeFailure(error, "out of memory");
    return std::move(sink.bytes);
}
