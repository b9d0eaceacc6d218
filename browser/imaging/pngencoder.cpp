/*
 * Builds a PNG file in memory: the rows of each pass are filtered or bit-packed into one buffer,
 * the buffer is deflated whole, and the result is cut into chunks inside the file's own array.
 * RowFilter needs each row together with the one above it in the same pass, so rows go through in
 * pass order. The buffer sizes are worked out before anything is written, and the writing loops
 * repeat the same pass arithmetic, so the two must be changed together.
 */
#include "pngencoder.h"

#include "pixelrows.h"

#include <libdeflate.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Deflate's level 6 makes photographs as small as a zlib level of 7 does
// (GraphicsMagick's default), at about a third of the time.
constexpr int kLevel = 6;
// Data is cut into IDAT chunks of this size, as readers expect many.
constexpr qsizetype kChunk = 256 * 1024;

struct CompressorFree
{
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// One compressor a thread, kept for the next picture.
libdeflate_compressor *compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
        libdeflate_alloc_compressor(kLevel));
    return c.get();
}

struct Pass
{
    int x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};

int passSize(int size, int first, int step)
{
    // Rounds up the pixels of a side that a pass touches: 10 columns from 4 on, every 8th, give (6
    // + 7) / 8 = 1. A side that ends before the pass's first pixel gives 0.
    return size > first ? (size - first + step - 1) / step : 0;
}

// How far a filtered row is from zero, as libpng's adaptive choice
// judges it: the bytes taken as signed.
quint64 cost(const uchar *row, qsizetype n)
{
    quint64 sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // A byte of 250 stands for -6 and counts 6, so small steps down cost as little as small
        // steps up.
        const int v = row[i];
        sum += unsigned(v < 128 ? v : 256 - v);
    }
    return sum;
}

// Filters cur (prev: the pass's row above, zeros for its first) with the
// filter that leaves the smallest cost, writing the filter type and the
// row to out.
class RowFilter
{
public:
    // The four filtered candidates lie one after another in a single buffer, reused for each row.
    // The unfiltered row is not copied there. bytes must be at least bpp, as it is for a row of
    // one pixel or more.
    RowFilter(qsizetype bytes, int bpp) : m_n(bytes), m_bpp(bpp), m_cand(size_t(bytes) * 4) { }
    void filter(const uchar *cur, const uchar *prev, uchar *out)
    {
        const qsizetype n = m_n;
        const int b = m_bpp;
        uchar *sub = m_cand.data(), *up = sub + n, *avg = up + n, *pae = avg + n;
        // The first pixel has no left neighbour, which counts as zero: sub keeps the byte, the
        // average halves the one above, and the Paeth predictor comes down to the byte above.
        // Taking these apart also keeps i - b from going below zero in the loops that follow.
        for (qsizetype i = 0; i < b; ++i) {
            sub[i] = cur[i];
            up[i] = uchar(cur[i] - prev[i]);
            avg[i] = uchar(cur[i] - (prev[i] >> 1));
            pae[i] = uchar(cur[i] - prev[i]);
        }
        for (qsizetype i = b; i < n; ++i) {
            sub[i] = uchar(cur[i] - cur[i - b]);
            up[i] = uchar(cur[i] - prev[i]);
            avg[i] = uchar(cur[i] - ((cur[i - b] + prev[i]) >> 1));
        }
        for (qsizetype i = b; i < n; ++i) {
            // Takes whichever of left, above and upper left is nearest to a + u - c, with ties
            // going in that order. For a = 10, u = 20, c = 12 the distances are 8, 2 and 6, so 20
            // is predicted. A reader breaks ties the same way, so the order of the tests cannot
            // change.
            const int a = cur[i - b], u = prev[i], c = prev[i - b];
            const int pa = std::abs(u - c), pb = std::abs(a - c), pc = std::abs(a + u - 2 * c);
            const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? u : c;
            pae[i] = uchar(cur[i] - pred);
        }
        // The order matters: the position in this array is the filter type written before the row.
        // As only a smaller cost replaces the best, a tie keeps the lower type.
        const uchar *rows[5] = {cur, sub, up, avg, pae};
        int best = 0;
        quint64 least = cost(cur, n);
        for (int f = 1; f < 5; ++f) {
            const quint64 c = cost(rows[f], n);
            if (c < least) {
                least = c;
                best = f;
            }
        }
        out[0] = uchar(best);
        std::memcpy(out + 1, rows[best], size_t(n));
    }

private:
    qsizetype m_n;
    int m_bpp;
    std::vector<uchar> m_cand;
};

void putChunkHeader(uchar *at, quint32 length, const char *type)
{
    qToBigEndian<quint32>(length, at);
    std::memcpy(at + 4, type, 4);
}

void putChunkCrc(uchar *typeAt, quint32 length)
{
    // The checksum covers the type and the data but not the length field, so it can be taken only
    // once the data is in its final place.
    qToBigEndian<quint32>(quint32(libdeflate_crc32(0, typeAt, size_t(length) + 4)),
                          typeAt + 4 + length);
}

} // namespace

QByteArray PngEncoder::encode(QImage image, Kind kind, bool interlaced, QString *error)
{
    switch (kind) {
    case Kind::Grey:
        image
            = writableLayout(image, {QImage::Format_Grayscale8}, QImage::Format_Grayscale8, error);
        break;
    case Kind::Rgba:
        image = writableLayout(image, {QImage::Format_ARGB32}, QImage::Format_ARGB32, error);
        break;
    case Kind::Rgb:
        image = writableLayout(image,
                               {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32},
                               QImage::Format_RGB888, error);
        break;
    case Kind::Palette:
        if (image.format() != QImage::Format_Indexed8 || image.colorCount() < 1
            || image.colorCount() > 256)
            return writeFailure(error, "not a palette picture");
        break;
    }
    if (image.isNull())
        return QByteArray();
    const int w = image.width(), h = image.height();
    const bool indexed = kind == Kind::Palette;
    const QList<QRgb> colours = indexed ? image.colorTable() : QList<QRgb>();
    // Black and white alone are stored as grey, as bilevel pictures are.
    const bool bilevel = indexed && std::all_of(colours.begin(), colours.end(), [](QRgb c) {
                             return (c & 0xFFFFFFu) == 0 || (c & 0xFFFFFFu) == 0xFFFFFFu;
                         });
    const int count = int(colours.size());
    // A black and white table may have more than two entries, since its indexes are turned into
    // grey values 0 and 1; that is why bilevel is tested before the count. A table of 5 colours
    // needs 4 bits, as PNG has no depth of 3.
    const int bits = !indexed   ? 8
        : bilevel || count <= 2 ? 1
        : count <= 4            ? 2
        : count <= 16           ? 4
                                : 8;
    // The value stored for each index (an index beyond the table as 0).
    uchar sample[256] = {};
    for (int i = 0; i < count; ++i)
        sample[i] = bilevel ? ((colours.at(i) & 0xFFFFFFu) != 0) : uchar(i);
    const int bpp = kind == Kind::Grey || indexed ? 1 : kind == Kind::Rgba ? 4 : 3;
    auto rowBytes = [&](qsizetype pw) { return indexed ? (pw * bits + 7) / 8 : pw * bpp; };
    const Pass *passes = interlaced ? kAdam7 : kWhole;
    const int passCount = interlaced ? 7 : 1;

    // Each row costs one byte more for its filter type, and passes without pixels have no rows at
    // all. A grey picture of 1 by 1, interlaced, has pixels only in the first pass, so raw is 2.
    qsizetype raw = 0;
    for (int p = 0; p < passCount; ++p) {
        const qsizetype pw = passSize(w, passes[p].x0, passes[p].dx);
        const qsizetype ph = passSize(h, passes[p].y0, passes[p].dy);
        if (pw && ph)
            raw += ph * (1 + rowBytes(pw));
    }
    std::unique_ptr<uchar[]> filtered(new (std::nothrow) uchar[size_t(raw)]);
    if (!filtered)
        return writeFailure(error, "out of memory");
    {
        uchar *out = filtered.get();
        for (int p = 0; p < passCount; ++p) {
            const Pass &pass = passes[p];
            const int pw = passSize(w, pass.x0, pass.dx);
            if (!pw || !passSize(h, pass.y0, pass.dy))
                continue;
            const qsizetype n = rowBytes(pw);
            if (indexed) {
                // Indexes are not quantities: their rows go unfiltered.
                for (int y = pass.y0; y < h; y += pass.dy) {
                    const uchar *line = image.constScanLine(y);
                    out[0] = 0;
                    uchar *o = out + 1;
                    std::memset(o, 0, size_t(n));
                    for (int i = 0, x = pass.x0; i < pw; ++i, x += pass.dx) {
                        // Pixels fill each byte from the top bit down. At 2 bits, pixel 3 starts
                        // at bit 6 and is shifted by 0; pixel 4 starts the next byte, shifted by
                        // 6.
                        const int bit = i * bits;
                        o[bit / 8] |= uchar(sample[line[x]] << (8 - bits - bit % 8));
                    }
                    out += 1 + n;
                }
                continue;
            }
            // Both rows are made anew for each pass: the row above a pass's first row counts as
            // zeros, not as the last row of the pass before.
            std::vector<uchar> cur(static_cast<size_t>(n)), prev(static_cast<size_t>(n), 0);
            RowFilter f(n, bpp);
            for (int y = pass.y0; y < h; y += pass.dy) {
                packRow(image, y, pass.x0, pass.dx, pw, bpp, cur.data());
                f.filter(cur.data(), prev.data(), out);
                out += 1 + n;
                // The unfiltered row becomes the row above for the next one. Filters predict from
                // original bytes, never from filtered ones.
                cur.swap(prev);
            }
        }
    }
    // The rows are all in the buffer: the picture is no longer needed.
    image = QImage();

    libdeflate_compressor *c = compressor();
    if (!c)
        return writeFailure(error, "out of memory");
    const qsizetype bound = qsizetype(libdeflate_zlib_compress_bound(c, size_t(raw)));
    // Signature, IHDR (and PLTE), the chunks' own 12 bytes each, IEND.
    const bool plte = indexed && !bilevel;
    // The signature takes 8 bytes and IHDR 25: 13 of data and 12 of length, type and checksum.
    // This must match exactly what is written below, as the first IDAT starts at head.
    const qsizetype head = 8 + 25 + (plte ? 12 + 3 * count : 0);
    const qsizetype most = head + bound + 12 * (bound / kChunk + 1) + 12;
    QByteArray file;
    if (!allocateFile(file, most, error))
        return QByteArray();
    auto *o = reinterpret_cast<uchar *>(file.data());
    std::memcpy(o, "\x89PNG\r\n\x1A\n", 8);
    putChunkHeader(o + 8, 13, "IHDR");
    qToBigEndian<quint32>(quint32(w), o + 16);
    qToBigEndian<quint32>(quint32(h), o + 20);
    o[24] = uchar(bits);
    o[25] = kind == Kind::Grey || bilevel ? 0 : indexed ? 3 : kind == Kind::Rgba ? 6 : 2;
    o[26] = 0;
    o[27] = 0;
    o[28] = interlaced ? 1 : 0;
    putChunkCrc(o + 12, 13);
    if (plte) {
        uchar *at = o + 8 + 25;
        putChunkHeader(at, quint32(3 * count), "PLTE");
        for (int i = 0; i < count; ++i) {
            const QRgb c = colours.at(i);
            at[8 + 3 * i] = uchar(qRed(c));
            at[9 + 3 * i] = uchar(qGreen(c));
            at[10 + 3 * i] = uchar(qBlue(c));
        }
        putChunkCrc(at + 4, quint32(3 * count));
    }

    // Deflated after the first chunk's header, then cut into chunks from
    // the last one back, each moved up by the headers before it.
    uchar *data = o + head + 8;
    // The output starts 8 bytes past head, just behind where the first chunk's header will stand,
    // so that chunk's data never moves. A result of 0 means that it did not fit in bound.
    const qsizetype packed
        = qsizetype(libdeflate_zlib_compress(c, filtered.get(), size_t(raw), data, size_t(bound)));
    filtered.reset();
    if (packed == 0)
        return writeFailure(error, "not compressed");
    const qsizetype chunks = (packed + kChunk - 1) / kChunk;
    // Chunk i moves up by 12 * i bytes, over the start of data that belongs to chunk i + 1, which
    // has to be gone from there by then. With 600 KiB packed, the last 88 KiB move by 24 bytes
    // first, then the middle 256 KiB by 12. Source and target overlap, hence memmove.
    for (qsizetype i = chunks - 1; i >= 0; --i) {
        const qsizetype len = std::min(kChunk, packed - i * kChunk);
        uchar *at = o + head + i * (kChunk + 12);
        if (i > 0)
            std::memmove(at + 8, data + i * kChunk, size_t(len));
        putChunkHeader(at, quint32(len), "IDAT");
        putChunkCrc(at + 4, quint32(len));
    }
    uchar *end = o + head + packed + 12 * chunks;
    putChunkHeader(end, 0, "IEND");
    putChunkCrc(end + 4, 0);
    file.resize(end + 12 - o);
    file.squeeze();
    return file;
}
