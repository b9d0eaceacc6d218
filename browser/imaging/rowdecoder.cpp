/*
 * Decodes PNG, TIFF, BMP and GIF files a row, strip or band at a time and averages the rows down
 * to the target size as they come, so that a reduced picture never needs the full one in memory.
 * decodeByRows picks the decoder; each one checks the header, announces the memory it expects
 * through reserve, feeds 32-bit rows to an AreaShrinker and takes its result. Whatever a decoder
 * does not handle, or finds damaged, goes back through notTaken with a reason. The file is read
 * with pread at offsets kept here, so the descriptor's own position plays no part.
 */
#include "rowdecoder.h"

#include "tiffclient.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

AreaShrinker::AreaShrinker(int srcWidth, int srcHeight, QSize target)
    : m_sw(srcWidth),
      m_sh(srcHeight),
      m_tw(target.width()),
      m_th(target.height()),
      m_xBin(size_t(srcWidth)),
      m_xWeight(size_t(srcWidth)),
      m_row(size_t(m_tw) * 4 + 8),
      m_sx(double(srcWidth) / m_tw),
      m_sy(double(srcHeight) / m_th)
{
    // At the picture's own size (a full read) rows are kept as they come.
    if (m_tw == m_sw && m_th == m_sh) {
        // Direct mode: m_sum and m_spans stay empty, and both addRow methods write straight into
        // this image. The opaque black fill is what remains where no row is delivered.
        m_direct = QImage(m_sw, m_sh, QImage::Format_ARGB32);
        m_direct.fill(0xFF000000u);
        m_xBin.clear();
        m_xWeight.clear();
        return;
    }
    m_sum.resize(size_t(m_tw) * size_t(m_th) * 4);
    for (int x = 0; x < m_sw; ++x) {
        // Tells for each source column which target column it starts in and how much of it lies
        // there; the rest belongs to the next. From 10 columns to 4 a target column is 2.5 wide,
        // so column 2 goes to bin 0 with weight 0.5 and leaves 0.5 for bin 1. The min keeps a
        // rounding error from giving a bin past the last.
        const int bin = std::min(m_tw - 1, int(x / m_sx));
        const double end = (bin + 1) * m_sx;
        m_xBin[size_t(x)] = bin;
        m_xWeight[size_t(x)] = float(std::min(1.0, end - x));
    }
    m_spans.resize(size_t(m_tw));
    for (int j = 0; j < m_tw; ++j) {
        // The same division seen from the target: the whole source pixels in [first, last) and at
        // most one partial pixel on either side. From 6 columns to 5, target column 1 covers 1.2
        // to 2.4: no whole pixel, 0.8 of pixel 1 and 0.4 of pixel 2. The 1e-9 keeps a border that
        // is whole but for rounding from making a sliver of a partial pixel.
        const double x0 = j * m_sx, x1 = j + 1 == m_tw ? m_sw : (j + 1) * m_sx;
        Span &s = m_spans[size_t(j)];
        s.first = std::min(m_sw, int(std::ceil(x0 - 1e-9)));
        s.last = std::max(s.first, std::min(m_sw, int(std::floor(x1 + 1e-9))));
        s.left = s.first > 0 && s.first - x0 > 1e-9 ? s.first - 1 : -1;
        s.leftWeight = s.left >= 0 ? float(s.first - x0) : 0.f;
        s.right = s.last < m_sw && x1 - s.last > 1e-9 ? s.last : -1;
        s.rightWeight = s.right >= 0 ? float(x1 - s.last) : 0.f;
    }
}

// For complete rows of m_sw pixels. Rows may come in any order, as they are only added to sums,
// but each must come once: a row given twice would count twice in the mean.
void AreaShrinker::addRow(int y, const quint32 *pixels)
{
    if (y < 0 || y >= m_sh)
        return;
    if (!m_direct.isNull()) {
        auto *line = reinterpret_cast<quint32 *>(m_direct.scanLine(y));
        for (int x = 0; x < m_sw; ++x) {
            const quint32 p = pixels[x];
            // In direct mode red and blue are exchanged here, while averaged pictures have it done
            // in result. The swap must therefore be set before the first row arrives.
            line[x] = m_swapped ? (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu) : p;
        }
        return;
    }
    // Whole pixels are summed in integers; only the pixels on the border of
    // two target columns are split by weight. Colour counts by its alpha,
    // so that what cannot be seen does not tint the mean; opaque pixels
    // (the common case) are summed as they are.
    float *row = m_row.data();
    for (int j = 0; j < m_tw; ++j) {
        const Span &sp = m_spans[size_t(j)];
        quint32 b = 0, g = 0, r = 0, a = 0;
        quint64 tb = 0, tg = 0, tr = 0;
        for (int x = sp.first; x < sp.last; ++x) {
            const quint32 p = pixels[x];
            const quint32 pa = p >> 24;
            a += pa;
            if (pa == 255) {
                b += p & 0xFF;
                g += (p >> 8) & 0xFF;
                r += (p >> 16) & 0xFF;
            } else {
                tb += quint64(p & 0xFF) * pa;
                tg += quint64((p >> 8) & 0xFF) * pa;
                tr += quint64((p >> 16) & 0xFF) * pa;
            }
        }
        float fb = float(b), fg = float(g), fr = float(r), fa = float(a);
        // The translucent sums still carry the factor alpha, up to 255, and are divided by it once
        // for the whole span. The 64-bit integers keep the products exact until then.
        if (tb | tg | tr) {
            fb += float(tb) / 255.f;
            fg += float(tg) / 255.f;
            fr += float(tr) / 255.f;
        }
        // Adds w of one border pixel. Colour is scaled by w and by alpha, but alpha by w alone, so
        // that fa stays the plain sum result needs as its divisor.
        auto part = [&](int x, float w) {
            const quint32 p = pixels[x];
            const float pa = float(p >> 24);
            const float cw = pa == 255.f ? w : w * pa / 255.f;
            fb += cw * float(p & 0xFF);
            fg += cw * float((p >> 8) & 0xFF);
            fr += cw * float((p >> 16) & 0xFF);
            fa += w * pa;
        };
        if (sp.left >= 0)
            part(sp.left, sp.leftWeight);
        if (sp.right >= 0)
            part(sp.right, sp.rightWeight);
        float *t = row + 4 * j;
        t[0] = fb;
        t[1] = fg;
        t[2] = fr;
        t[3] = fa;
    }
    addReduced(y);
}

// For rows that hold only some columns, as an interlaced pass delivers them: pixel i belongs to
// column x0 + i * dx. The passes of one row arrive in separate calls, and their weights add up to
// those of a complete row.
void AreaShrinker::addRow(int y, const quint32 *pixels, int count, int x0, int dx)
{
    if (y < 0 || y >= m_sh || x0 < 0 || dx < 1)
        return;
    // Cuts the count to the columns that exist: for a width of 10, x0 = 4 and dx = 8 leave (6 + 7)
    // / 8 = 1 pixel.
    count = std::min(count, (m_sw - x0 + dx - 1) / dx);
    if (!m_direct.isNull()) {
        auto *line = reinterpret_cast<quint32 *>(m_direct.scanLine(y));
        for (int i = 0, x = x0; i < count; ++i, x += dx)
            line[x] = pixels[i];
        return;
    }
    std::fill(m_row.begin(), m_row.end(), 0.f);
    float *row = m_row.data();
    // Keeps its top byte at 0xFF only while every pixel is opaque, so one comparison after the
    // loop settles the whole row.
    quint32 alphaAnd = 0xFF000000u;
    for (int i = 0, x = x0; i < count; ++i, x += dx) {
        const quint32 p = pixels[i];
        alphaAnd &= p;
        // Colour weighted by alpha, as in the other addRow.
        const float a = float(p >> 24), k = a == 255.f ? 1.f : a / 255.f;
        const float b = k * float(p & 0xFF), g = k * float((p >> 8) & 0xFF),
                    r = k * float((p >> 16) & 0xFF);
        const float w = m_xWeight[size_t(x)];
        float *t = row + 4 * m_xBin[size_t(x)];
        t[0] += w * b;
        t[1] += w * g;
        t[2] += w * r;
        t[3] += w * a;
        // The remainder goes to the next target column. m_row is longer than the target row by
        // eight floats, so that even at the last column these four writes stay inside it.
        if (w < 1.f) {
            const float v = 1.f - w;
            t[4] += v * b;
            t[5] += v * g;
            t[6] += v * r;
            t[7] += v * a;
        }
    }
    if (alphaAnd != 0xFF000000u)
        m_alpha = true;
    addReduced(y);
}

void AreaShrinker::addReduced(int y)
{
    const float *row = m_row.data();
    // The vertical counterpart of the column weights. From 10 rows to 4 each target row is 2.5
    // high: row 2 adds half of itself to target row 0 and half to row 1. A source row never
    // reaches a third, since the target is no taller than the source.
    const int bin = std::min(m_th - 1, int(y / m_sy));
    const float w = float(std::min(1.0, (bin + 1) * m_sy - y));
    auto add = [&](int ty, float weight) {
        float *s = m_sum.data() + size_t(ty) * size_t(m_tw) * 4;
        for (int i = 0; i < m_tw * 4; ++i)
            s[i] += weight * row[i];
    };
    add(bin, w);
    if (w < 1.f && bin + 1 < m_th)
        add(bin + 1, 1.f - w);
}

QImage AreaShrinker::result() const
{
    if (!m_direct.isNull())
        return m_direct;
    // Each target cell gathered a total weight of m_sx * m_sy source pixels, so multiplying by the
    // inverse gives the mean. Adding 0.5 rounds it, and the clamp takes up float errors at both
    // ends.
    const float norm = float(1.0 / (m_sx * m_sy));
    auto value = [&](const float *s, int i) {
        return quint32(std::clamp(int(s[i] * norm + 0.5f), 0, 255));
    };
    // Translucent when any cell pixel is: whole rows summed above do not
    // say whether each of their pixels was opaque.
    bool alpha = m_alpha;
    for (size_t i = 3; !alpha && i < m_sum.size(); i += 4)
        alpha = value(m_sum.data(), int(i)) < 255;
    QImage out(m_tw, m_th, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const int lo = m_swapped ? 2 : 0, hi = m_swapped ? 0 : 2;
    // Colour was summed weighted by alpha: its mean is over the alpha.
    auto colour = [&](const float *s, int i) {
        if (!alpha)
            return value(s, i);
        // Example: an opaque pixel of red 200 averaged with a fully transparent one has a colour
        // sum of 200 and an alpha sum of 255. The red stays 200 and the alpha becomes 128; a plain
        // mean would have darkened the red to 100. With no alpha at all there is nothing to divide
        // by, and the colour is 0.
        return s[3] > 0.f ? quint32(std::clamp(int(s[i] * 255.f / s[3] + 0.5f), 0, 255)) : 0u;
    };
    for (int y = 0; y < m_th; ++y) {
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        const float *s = m_sum.data() + size_t(y) * size_t(m_tw) * 4;
        for (int x = 0; x < m_tw; ++x, s += 4)
            line[x] = colour(s, lo) | colour(s, 1) << 8 | colour(s, hi) << 16
                | (alpha ? value(s, 3) : 0xFFu) << 24;
    }
    return out;
}

namespace {

// The size a decode makes: the target, or the picture's own size where the
// target would enlarge it (averaging only reduces).
QSize outputSize(qint64 w, qint64 h, QSize target)
{
    // A target larger on just one side also gives the full size, because AreaShrinker relies on
    // every source pixel touching at most two target columns and rows.
    if (!target.isValid() || target.isEmpty() || target.width() > w || target.height() > h)
        return QSize(int(w), int(h));
    return target;
}

// What the shrinker holds for a picture of w by h made at out: the picture
// itself when nothing is reduced, else its sums.
qint64 shrinkerBytes(qint64 w, qint64 h, QSize target)
{
    const QSize out = outputSize(w, h, target);
    const qint64 area = qint64(out.width()) * out.height();
    // A reduced pixel costs four floats of sums and four bytes in the finished image, 20 in all;
    // an unreduced one costs its four bytes.
    return out == QSize(int(w), int(h)) ? area * 4 : area * 20;
}

bool preadAll(int fd, void *buf, size_t n, qint64 offset)
{
    auto *p = static_cast<char *>(buf);
    while (n > 0) {
        // pread may return less than asked for, so the loop goes on from where it stopped. Both an
        // error and the end of the file make the whole read fail.
        const ssize_t got = ::pread(fd, p, n, off_t(offset));
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
        offset += got;
    }
    return true;
}

RowDecodeResult notTaken(const char *why)
{
    RowDecodeResult r;
    r.why = QString::fromLatin1(why);
    return r;
}

// True, with r telling so and the size, when a picture of w x h is past the
// side or pixel limit.
bool tooLarge(RowDecodeResult &r, qint64 w, qint64 h)
{
    // The sides are tested before the product is formed. Two 32-bit sides could multiply past the
    // range of qint64, while sides up to 65535 cannot.
    if (w <= 65535 && h <= 65535 && w * h <= ImageCodec::kMaxPixels)
        return false;
    r.status = RowDecodeResult::TooLarge;
    r.width = w;
    r.height = h;
    return true;
}

// ---- PNG ---------------------------------------------------------------

// An open file read through a library's own read calls: where it stands
// and how long it is.
struct FileSource
{
    int fd;
    qint64 offset;
    qint64 size;
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto *src = static_cast<FileSource *>(png_get_io_ptr(png));
    // Asking past the end is refused before reading. png_error does not return: it reaches
    // pngError, which jumps back to the setjmp in pngRows.
    if (qint64(n) > src->size - src->offset || !preadAll(src->fd, out, n, src->offset))
        png_error(png, "short file");
    src->offset += qint64(n);
}

void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
    // Warnings leave the picture usable.
}

// The rows of an opened PNG into the shrinker; false on a decode error.
// Kept apart so that nothing with a destructor lives in the frame that
// libpng jumps back to.
bool pngRows(png_structp png, png_infop info, QSize target, const ReserveFn &reserve,
             RowDecodeResult &r, std::unique_ptr<AreaShrinker> &shrink, std::vector<quint32> &row)
{
    // Every libpng error from here on lands at this line a second time, with a nonzero value, and
    // ends the decode. It must come before the first libpng call that can fail, or the jump would
    // have nowhere valid to go.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The sides are judged below with the pixel limit, so that a picture
    // beyond them is told as too large rather than as damaged.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (tooLarge(r, w, h))
        return true;
    // These bring every kind of PNG to one layout: palettes, low depths and transparency entries
    // are expanded, 16 bits are scaled to 8, grey becomes RGB, and a missing alpha is filled with
    // 0xFF. The bytes B, G, R, A read as a little-endian quint32 are 0xAARRGGBB, as the shrinker
    // expects.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // The row buffer holds exactly four bytes a pixel, so any other row size would make libpng
    // write past it or leave part of it unset.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        r.why = QStringLiteral("unexpected pixel layout");
        return true;
    }
    reserve(qint64(w) * 24 + shrinkerBytes(w, h, target));
    shrink = std::make_unique<AreaShrinker>(int(w), int(h), outputSize(w, h, target));
    row.resize(w);
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
            shrink->addRow(int(y), row.data());
        }
    } else {
        // Each pass's pixels go straight to their places in the average, so
        // an interlaced picture needs no whole-picture buffer either; libpng
        // leaves out the passes that hold no pixels.
        for (int pass = 0; pass < 7; ++pass) {
            if (PNG_PASS_COLS(w, pass) == 0 || PNG_PASS_ROWS(h, pass) == 0)
                continue;
            // Without libpng's own interlace handling, png_read_row gives only the pixels of the
            // current pass, packed together. The macros translate the pass's row and columns into
            // places in the picture.
            const png_uint_32 rows = PNG_PASS_ROWS(h, pass);
            for (png_uint_32 k = 0; k < rows; ++k) {
                png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
                shrink->addRow(int(PNG_ROW_FROM_PASS_ROW(k, pass)), row.data(),
                               int(PNG_PASS_COLS(w, pass)), int(PNG_PASS_START_COL(pass)),
                               1 << PNG_PASS_COL_SHIFT(pass));
            }
        }
    }
    r.image = shrink->result();
    r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
    return true;
}

RowDecodeResult decodePng(int fd, qint64 size, QSize target, const ReserveFn &reserve)
{
    FileSource src {fd, 0, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return notTaken("no memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return notTaken("no memory");
    }
    png_set_read_fn(png, &src, pngRead);
    RowDecodeResult r;
    // The shrinker and the row buffer belong to this frame, which the jump does not skip over, so
    // they are released normally after a failed decode too.
    std::unique_ptr<AreaShrinker> shrink;
    std::vector<quint32> row;
    const bool ok = pngRows(png, info, target, reserve, r, shrink, row);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return notTaken("png decode failed");
    return r;
}

// ---- TIFF --------------------------------------------------------------

tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto *s = static_cast<FileSource *>(h);
    const qint64 want = std::clamp<qint64>(n, 0, s->size - s->offset);
    if (want <= 0)
        return 0;
    const ssize_t got = ::pread(s->fd, buf, size_t(want), off_t(s->offset));
    if (got < 0)
        return -1;
    s->offset += got;
    return got;
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return -1;
}

toff_t tiffSeek(thandle_t h, toff_t off, int whence)
{
    auto *s = static_cast<FileSource *>(h);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = s->offset;
    else if (whence == SEEK_END)
        base = s->size;
    // Only the offset kept here moves. A step back from the current place arrives as a large
    // unsigned number, which the conversion to qint64 turns negative again.
    s->offset = base + qint64(off);
    return toff_t(s->offset);
}

toff_t tiffSize(thandle_t h)
{
    return toff_t(static_cast<FileSource *>(h)->size);
}

// Straight colour of a premultiplied pixel in libtiff's order (red low).
quint32 unpremultiplied(quint32 p)
{
    const quint32 a = p >> 24;
    if (a == 255 || a == 0)
        return p;
    // Divides by alpha with rounding: a stored 64 under alpha 128 gives (64 * 255 + 64) / 128 =
    // 128. The cap covers a colour stored larger than its alpha. The three colour bytes are
    // treated alike, so the function serves pixels with red at either end.
    auto straight = [a](quint32 c) { return std::min<quint32>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | straight((p >> 16) & 0xFF) << 16 | straight((p >> 8) & 0xFF) << 8
        | straight(p & 0xFF);
}

// The layouts read straight from their strips, 8 bits a sample, samples
// together: RGB or grey, with or without one alpha sample. The colour
// comes back as it was stored, where libtiff's RGBA readers would give it
// premultiplied by alpha. An alpha of unspecified kind holds straight
// colour, as GraphicsMagick writes and reads it.
struct PlainTiff
{
    bool grey = false;
    bool alpha = false;
    bool premultiplied = false;
    int samples = 0;
};

bool plainTiffLayout(TIFF *tif, PlainTiff &p)
{
    uint16_t bits = 0, spp = 0, planar = PLANARCONFIG_CONTIG, photometric = 0, compression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    // Tiles, other depths, separate planes and unavailable compressions are left to the RGBA
    // readers. On false, p may be partly filled and must not be used.
    if (TIFFIsTiled(tif) || bits != 8 || planar != PLANARCONFIG_CONTIG
        || !TIFFIsCODECConfigured(compression))
        return false;
    if (photometric == PHOTOMETRIC_RGB && (spp == 3 || spp == 4))
        p.grey = false;
    else if (photometric == PHOTOMETRIC_MINISBLACK && (spp == 1 || spp == 2))
        p.grey = true;
    else
        return false;
    p.samples = spp;
    p.alpha = spp == 2 || spp == 4;
    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    if (p.alpha) {
        // The sample count alone does not prove an alpha channel: the file must declare exactly
        // one extra sample. Likewise, three or one samples with a declared extra one would mean
        // that a colour sample is missing.
        if (extraCount != 1 || !extra)
            return false;
        p.premultiplied = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    } else if (extraCount != 0) {
        return false;
    }
    return true;
}

RowDecodeResult decodeTiff(int fd, qint64 size, QSize target, const ReserveFn &reserve)
{
    FileSource src {fd, 0, size};
    // No mapping: strips are read through the callbacks like a file's.
    TIFF *tif = openTiffQuietly("rm", &src, tiffRead, tiffWrite, tiffSeek, tiffSize);
    if (!tif)
        return notTaken("tiff open failed");
    std::unique_ptr<TIFF, void (*)(TIFF *)> guard(tif, TIFFClose);
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (w == 0 || h == 0)
        return notTaken("no size");
    RowDecodeResult r;
    if (tooLarge(r, w, h))
        return r;
    char emsg[1024];
    if (!TIFFRGBAImageOK(tif, emsg))
        return notTaken("tiff kind not taken");
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    // The four orientations that keep rows as rows; those that turn the
    // picture a quarter are left to the general component.
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_BOTLEFT)
        return notTaken("orientation");
    // File rows run upwards for the two bottom orientations, and columns run from the right for
    // the two right-hand ones. A file turned by half a circle has both set.
    const bool bottomUp = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
    const bool mirrored
        = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT;
    // Where a row of the file stands in the picture.
    auto pictureRow = [&](uint32_t fileRow) { return int(bottomUp ? h - 1 - fileRow : fileRow); };
    AreaShrinker shrink(int(w), int(h), outputSize(w, h, target));

    PlainTiff plain;
    if (plainTiffLayout(tif, plain)) {
        uint32_t rps = h;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
        // A file without this tag reports a huge default, which becomes one strip of the whole
        // height. The lower limit of 1 keeps the strip arithmetic from standing still on a stored
        // 0.
        rps = std::clamp<uint32_t>(rps, 1, h);
        const qint64 rowBytes = qint64(w) * plain.samples;
        if (qint64(rps) * rowBytes > 4 * ImageCodec::kMaxPixels)
            return notTaken("strip size");
        reserve(qint64(rps) * rowBytes + qint64(w) * 4 + shrinkerBytes(w, h, target));
        std::vector<uchar> strip(size_t(qint64(rps) * rowBytes));
        std::vector<quint32> row(w);
        const uint32_t strips = TIFFNumberOfStrips(tif);
        for (uint32_t s = 0; s < strips && qint64(s) * rps < h; ++s) {
            const uint32_t y0 = s * rps;
            // The last strip may be shorter: with 100 rows in strips of 64 the second holds 36.
            // Only that much is asked for, and getting less, or an error's -1, gives up the file.
            const uint32_t rows = std::min(rps, h - y0);
            const tmsize_t want = tmsize_t(qint64(rows) * rowBytes);
            if (TIFFReadEncodedStrip(tif, s, strip.data(), want) < want)
                return notTaken("strip read failed");
            for (uint32_t k = 0; k < rows; ++k) {
                const uchar *in = strip.data() + size_t(qint64(k) * rowBytes);
                for (uint32_t x = 0; x < w; ++x, in += plain.samples) {
                    const quint32 red = in[0];
                    const quint32 green = plain.grey ? in[0] : in[1];
                    const quint32 blue = plain.grey ? in[0] : in[2];
                    const quint32 a = plain.alpha ? in[plain.samples - 1] : 255;
                    quint32 p = a << 24 | red << 16 | green << 8 | blue;
                    if (plain.premultiplied)
                        p = unpremultiplied(p);
                    // A mirrored file is turned while its pixels are placed, and pictureRow does
                    // the same for the rows, so the shrinker sees the picture upright.
                    row[mirrored ? w - 1 - x : x] = p;
                }
                shrink.addRow(pictureRow(y0 + k), row.data());
            }
        }
        r.image = shrink.result();
        r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
        return r;
    }

    // libtiff's RGBA readers: red in the low byte (the shrinker swaps at
    // the end), colour premultiplied by alpha, columns already the right
    // way round, and the rows of each strip or tile bottom-up for a
    // top-down file but in file order for a bottom-up one.
    shrink.setRedBlueSwapped(true);
    // They take an alpha of unspecified kind as premultiplied already and
    // give it as stored.
    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Only colour that the reader has multiplied, or that was stored so, is divided again. Doing
    // it to an unspecified alpha would brighten colour that is already straight.
    const bool premultiplied = extraCount > 0 && extra && extra[0] != EXTRASAMPLE_UNSPECIFIED;
    std::vector<uint32_t> straight(w);
    auto put = [&](uint32_t fileRow, const uint32_t *abgr) {
        if (!premultiplied) {
            shrink.addRow(pictureRow(fileRow), abgr);
            return;
        }
        for (uint32_t x = 0; x < w; ++x)
            straight[x] = unpremultiplied(abgr[x]);
        shrink.addRow(pictureRow(fileRow), straight.data());
    };
    // Which row of a band of n rows the reader left file row k of it in.
    auto bandRow = [&](uint32_t k, uint32_t n) { return bottomUp ? k : n - 1 - k; };
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        // A zero side would keep the loops below from advancing. The upper limit is 16 Mi pixels,
        // 64 MiB at four bytes each.
        if (tw == 0 || th == 0 || qint64(tw) * th > 64LL * 1024 * 1024 / 4)
            return notTaken("tile size");
        reserve((qint64(tw) * th + qint64(w) * th) * 4 + shrinkerBytes(w, h, target));
        std::vector<uint32_t> tile(size_t(tw) * th);
        // Tiles cover only part of a row, while the shrinker wants complete ones, so a whole row
        // of tiles is gathered here before any of it is passed on.
        std::vector<uint32_t> band(size_t(w) * th);
        for (uint32_t ty = 0; ty < h; ty += th) {
            const uint32_t rows = std::min(th, h - ty);
            for (uint32_t tx = 0; tx < w; tx += tw) {
                if (!TIFFReadRGBATile(tif, tx, ty, tile.data()))
                    return notTaken("tile read failed");
                const uint32_t cols = std::min(tw, w - tx);
                // A tile cut by the picture's bottom edge has its rows at
                // the end of the tile.
                const uint32_t first = th - rows;
                // For a picture 300 rows high with tiles of 256, the second band has 44 rows and
                // first is 212. In a top-down file its row 0 is then read from tile row 212 + 43 =
                // 255. Only cols pixels are copied, as the last tile may reach past the right
                // edge.
                for (uint32_t k = 0; k < rows; ++k) {
                    uint32_t *to = &band[size_t(k) * w + tx];
                    memcpy(to, &tile[size_t(first + bandRow(k, rows)) * tw],
                           cols * sizeof(uint32_t));
                    // A mirrored file's tiles come each mirrored in itself:
                    // back to their stored order, the whole row turned below.
                    if (mirrored)
                        std::reverse(to, to + cols);
                }
            }
            for (uint32_t k = 0; k < rows; ++k) {
                uint32_t *line = &band[size_t(k) * w];
                if (mirrored)
                    std::reverse(line, line + w);
                put(ty + k, line);
            }
        }
    } else {
        uint32_t rps = h;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
        rps = std::clamp<uint32_t>(rps, 1, h);
        if (qint64(rps) * w > ImageCodec::kMaxPixels)
            return notTaken("strip size");
        // A picture in one large strip is decoded whole by libtiff; the
        // reservation lets only as many of those run as memory allows.
        reserve(qint64(rps) * w * 4 + qint64(w) * 4 + shrinkerBytes(w, h, target));
        std::vector<uint32_t> strip(size_t(rps) * w);
        for (uint32_t y0 = 0; y0 < h; y0 += rps) {
            if (!TIFFReadRGBAStrip(tif, y0, strip.data()))
                return notTaken("strip read failed");
            const uint32_t rows = std::min(rps, h - y0);
            for (uint32_t k = 0; k < rows; ++k)
                put(y0 + k, &strip[size_t(bandRow(k, rows)) * w]);
        }
    }
    r.image = shrink.result();
    r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
    return r;
}

// ---- BMP ---------------------------------------------------------------

int maskShift(quint32 m)
{
    return m ? qCountTrailingZeroBits(m) : 0;
}

int maskBits(quint32 m)
{
    return m ? qPopulationCount(m >> maskShift(m)) : 0;
}

quint32 maskValue(quint32 v, quint32 m)
{
    if (!m)
        return 0;
    const int bits = maskBits(m);
    const quint32 x = (v & m) >> maskShift(m);
    // A shift by 32 is undefined, so a mask of all 32 bits gets its maximum spelled out.
    const quint32 max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Stretches the field to 0 to 255 with rounding: in a 5-bit field 31 gives 255 and 16 gives
    // (16 * 255 + 15) / 31 = 132. The 64-bit product leaves room for wide masks.
    return quint32((quint64(x) * 255 + max / 2) / max);
}

// Run-length bitmaps (RLE8, RLE4), bottom-up. Pixels a run skips keep
// colour 0, as the general component leaves them.
RowDecodeResult decodeBmpRuns(int fd, qint64 size, qint64 offset, qint32 w, qint64 h, int bpp,
                              const std::vector<quint32> &palette, QSize target,
                              const ReserveFn &reserve)
{
    std::vector<uchar> buf(64 * 1024);
    qint64 bufStart = offset, bufEnd = offset;
    bool failed = false;
    // Reads one byte through a window of the file that is refilled from the requested place on. A
    // failure gives 0 and sets failed; the decoding loop goes by that flag, since 0 is a valid
    // byte too.
    auto byte = [&](qint64 at) -> int {
        if (at < bufStart || at >= bufEnd) {
            const qint64 n = std::min<qint64>(qint64(buf.size()), size - at);
            if (n <= 0 || !preadAll(fd, buf.data(), size_t(n), at)) {
                failed = true;
                return 0;
            }
            bufStart = at;
            bufEnd = at + n;
        }
        return buf[size_t(at - bufStart)];
    };
    reserve(qint64(buf.size()) + qint64(w) * 8 + shrinkerBytes(w, h, target));
    AreaShrinker shrink(w, int(h), outputSize(w, h, target));
    std::vector<uchar> index(static_cast<size_t>(w), 0);
    std::vector<quint32> row(static_cast<size_t>(w));
    qint64 y = 0; // file row, from the bottom
    qint64 x = 0;
    // Ends the current file row: its indexes become colours and go to the shrinker, counted from
    // the bottom, and the index row is cleared so that the next one starts with colour 0
    // everywhere.
    auto flush = [&] {
        for (qint32 i = 0; i < w; ++i)
            row[size_t(i)] = palette[index[size_t(i)]];
        shrink.addRow(int(h - 1 - y), row.data());
        std::fill(index.begin(), index.end(), 0);
        ++y;
        x = 0;
    };
    auto put = [&](int v) {
        // Pixels past the right edge are dropped, but x still counts them. A run does not wrap
        // into the next row; only an end-of-line or a skip code moves on.
        if (x < w)
            index[size_t(x)] = uchar(v);
        ++x;
    };
    qint64 at = offset;
    bool end = false;
    while (!end && y < h && !failed) {
        const int n = byte(at), c = byte(at + 1);
        at += 2;
        if (n > 0) {
            // In 4-bit files one byte holds two alternating colours, the high half first: a count
            // of 3 with 0x12 gives 1, 2, 1.
            for (int i = 0; i < n; ++i)
                put(bpp == 8 ? c : ((i & 1) ? (c & 0xF) : (c >> 4)));
        } else if (c == 0) {
            flush();
        } else if (c == 1) {
            end = true;
        } else if (c == 2) {
            const int dx = byte(at), dy = byte(at + 1);
            at += 2;
            // A skip moves right and up. Each row it leaves is sent as it stands, and x is put
            // back after flush has reset it, so that the column carries over to the new row.
            for (int k = 0; k < dy && y < h; ++k) {
                const qint64 keep = x;
                flush();
                x = keep;
            }
            x += dx;
        } else {
            // c literal pixels, padded to a whole word.
            const qint64 bytes = bpp == 8 ? c : (c + 1) / 2;
            for (int i = 0; i < c; ++i) {
                const int b = byte(at + (bpp == 8 ? i : i / 2));
                put(bpp == 8 ? b : ((i & 1) ? (b & 0xF) : (b >> 4)));
            }
            at += bytes + (bytes & 1);
        }
    }
    if (failed || (!end && y < h))
        return notTaken("runs cut short"); // the general reader decides
    // An end code may come before the top row. The row begun and those above it are still sent, so
    // that every row of the picture is delivered once.
    while (y < h)
        flush();
    RowDecodeResult r;
    r.image = shrink.result();
    r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
    return r;
}

RowDecodeResult decodeBmp(int fd, qint64 size, QSize target, const ReserveFn &reserve)
{
    // Starts as zeros, since a small file may fill only part of it. Room is left for the 14-byte
    // file header and the longest information header accepted below.
    uchar head[14 + 124] = {};
    if (size < 26 || !preadAll(fd, head, size_t(std::min<qint64>(size, sizeof head)), 0))
        return notTaken("short header");
    const quint32 dataOffset = qFromLittleEndian<quint32>(head + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(head + 14);
    const bool os2 = infoSize == 12;
    if (!os2 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108
        && infoSize != 124)
        return notTaken("header kind");
    if (size < 14 + qint64(infoSize))
        return notTaken("short header");
    // The OS/2 header holds sixteen-bit sizes and three-byte colours.
    const qint32 w
        = os2 ? qFromLittleEndian<quint16>(head + 18) : qFromLittleEndian<qint32>(head + 18);
    const qint32 hSigned
        = os2 ? qFromLittleEndian<quint16>(head + 20) : qFromLittleEndian<qint32>(head + 22);
    const quint16 planes = qFromLittleEndian<quint16>(head + (os2 ? 22 : 26));
    const quint16 bpp = qFromLittleEndian<quint16>(head + (os2 ? 24 : 28));
    const quint32 compression = os2 ? 0 : qFromLittleEndian<quint32>(head + 30);
    quint32 colours = os2 ? 0 : qFromLittleEndian<quint32>(head + 46);
    if (w <= 0 || hSigned == 0 || hSigned == INT32_MIN || planes != 1)
        return notTaken("size");
    const bool topDown = hSigned < 0;
    // A negative height marks a file stored from the top down. It is widened before the sign is
    // changed, so the negation cannot overflow.
    const qint64 h = topDown ? -qint64(hSigned) : hSigned;
    RowDecodeResult r;
    if (tooLarge(r, w, h))
        return r;
    quint32 rm = 0, gm = 0, bm = 0, am = 0;
    const bool fields = compression == 3 || compression == 6;
    const bool runs = (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4);
    if (compression != 0 && !fields && !runs)
        return notTaken("encoding"); // embedded pictures, odd pairings
    if (runs && topDown)
        return notTaken("top-down run lengths");
    if (fields) {
        if (bpp != 16 && bpp != 32)
            return notTaken("bit fields depth");
        uchar m[16] = {};
        // Masks follow a 40-byte header, or are part of a longer one.
        if (!preadAll(fd, m, 16, 14 + 40))
            return notTaken("short header");
        // The masks stand at byte 54 in either case: right behind a 40-byte header, or as the
        // fields that a longer header has in that place.
        rm = qFromLittleEndian<quint32>(m);
        gm = qFromLittleEndian<quint32>(m + 4);
        bm = qFromLittleEndian<quint32>(m + 8);
        if (compression == 6 || infoSize >= 56)
            am = qFromLittleEndian<quint32>(m + 12);
        // GraphicsMagick reads an alpha mask only where the header holds one.
        if (!rm || !gm || !bm)
            return notTaken("masks");
    } else if (bpp == 16) {
        // Without masks a 16-bit pixel has five bits for each colour, red uppermost, and its top
        // bit is ignored. am stays 0, which makes the pixels opaque below.
        rm = 0x7C00;
        gm = 0x03E0;
        bm = 0x001F;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return notTaken("depth");
    if (bpp == 32 && !fields)
        return notTaken("32-bit without masks");
    std::vector<quint32> palette;
    if (bpp <= 8) {
        const quint32 most = 1u << bpp;
        const int entry = os2 ? 3 : 4;
        if (os2 && dataOffset > 26)
            colours = (dataOffset - 26) / 3;
        if (colours == 0 || colours > most)
            colours = most;
        std::vector<uchar> pal(size_t(colours) * size_t(entry));
        if (!preadAll(fd, pal.data(), pal.size(), 14 + qint64(infoSize)))
            return notTaken("palette");
        // The palette always gets an entry for every index the depth can express, black where the
        // file names none. Pixel values can then be looked up without a range check.
        palette.resize(most, 0xFF000000u);
        for (quint32 i = 0; i < colours; ++i) {
            const uchar *c = pal.data() + size_t(entry) * i;
            palette[i] = 0xFF000000u | c[0] | quint32(c[1]) << 8 | quint32(c[2]) << 16;
        }
    }
    if (runs)
        return decodeBmpRuns(fd, size, dataOffset, w, h, bpp, palette, target, reserve);
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
    const qint64 stride = ((qint64(w) * bpp + 31) / 32) * 4;
    if (qint64(dataOffset) + stride * h > size)
        return notTaken("short data"); // a cut file: the general reader decides
    reserve(std::min<qint64>(stride * h, 1 << 20) + stride + qint64(w) * 8
            + shrinkerBytes(w, h, target));
    AreaShrinker shrink(w, int(h), outputSize(w, h, target));
    // Rows are read in blocks of about a megabyte.
    const qint64 block = std::max<qint64>(1, (1 << 20) / stride);
    std::vector<uchar> buf(size_t(stride * std::min(block, h)));
    std::vector<quint32> row(static_cast<size_t>(w));
    for (qint64 f0 = 0; f0 < h; f0 += block) {
        const qint64 n = std::min(block, h - f0);
        if (!preadAll(fd, buf.data(), size_t(stride * n), dataOffset + f0 * stride))
            return notTaken("read failed");
        for (qint64 k = 0; k < n; ++k) {
            const uchar *s = buf.data() + k * stride;
            const qint64 fileRow = f0 + k;
            for (qint32 x = 0; x < w; ++x) {
                quint32 p;
                switch (bpp) {
                case 1:
                    // The leftmost pixel is in the top bit of its byte; for 4 bits, even columns
                    // use the high half.
                    p = palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    p = palette[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
                    break;
                case 8:
                    p = palette[s[x]];
                    break;
                case 24:
                    p = 0xFF000000u | s[3 * x] | quint32(s[3 * x + 1]) << 8
                        | quint32(s[3 * x + 2]) << 16;
                    break;
                default: {
                    const quint32 v = bpp == 16 ? qFromLittleEndian<quint16>(s + 2 * x)
                                                : qFromLittleEndian<quint32>(s + 4 * x);
                    p = maskValue(v, bm) | maskValue(v, gm) << 8 | maskValue(v, rm) << 16
                        | (am ? maskValue(v, am) : 0xFFu) << 24;
                    break;
                }
                }
                row[size_t(x)] = p;
            }
            shrink.addRow(int(topDown ? fileRow : h - 1 - fileRow), row.data());
        }
    }
    r.image = shrink.result();
    r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
    return r;
}

// ---- GIF ---------------------------------------------------------------

struct GifSource
{
    int fd;
    qint64 offset;
    qint64 size;
};

int gifRead(GifFileType *gif, GifByteType *out, int n)
{
    auto *s = static_cast<GifSource *>(gif->UserData);
    const qint64 want = std::clamp<qint64>(n, 0, s->size - s->offset);
    // A request past the end is shortened to what is left, and the count returned tells giflib so.
    // Nothing left and a failed read both give 0.
    if (want <= 0 || !preadAll(s->fd, out, size_t(want), s->offset))
        return 0;
    s->offset += want;
    return int(want);
}

// The first picture of the file, when it fills the whole logical screen
// (the general component decides the others, with their backgrounds).
RowDecodeResult decodeGif(int fd, qint64 size, QSize target, const ReserveFn &reserve)
{
    GifSource src {fd, 0, size};
    int err = 0;
    GifFileType *gif = DGifOpen(&src, gifRead, &err);
    if (!gif)
        return notTaken("gif open failed");
    std::unique_ptr<GifFileType, void (*)(GifFileType *)> guard(gif, [](GifFileType *g) {
        int e = 0;
        DGifCloseFile(g, &e);
    });
    int transparent = -1;
    // Walks the records up to the first picture and stops with giflib placed at its pixel data.
    // Later pictures are not looked at.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return notTaken("gif record");
        if (type == TERMINATE_RECORD_TYPE)
            return notTaken("no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return notTaken("gif extension");
            // The graphic control block before the picture names its
            // transparent colour.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1))
                transparent = ext[4];
            // An extension is a chain of blocks, and the whole chain has to be read before the
            // next record type can be asked for.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return notTaken("gif extension");
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return notTaken("gif picture");
        break;
    }
    const GifImageDesc &desc = gif->Image;
    const qint64 w = desc.Width, h = desc.Height;
    RowDecodeResult r;
    if (w <= 0 || h <= 0 || desc.Left != 0 || desc.Top != 0 || w != gif->SWidth
        || h != gif->SHeight)
        return notTaken("picture smaller than its screen");
    if (tooLarge(r, w, h))
        return r;
    // The picture's own colour table goes before the one shared by the file.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map)
        return notTaken("no colours");
    quint32 palette[256];
    // All 256 entries are set, so an index beyond the file's table gives opaque black.
    for (int i = 0; i < 256; ++i) {
        palette[i] = 0xFF000000u;
        if (i < map->ColorCount) {
            const GifColorType &c = map->Colors[i];
            palette[i] |= quint32(c.Red) << 16 | quint32(c.Green) << 8 | c.Blue;
        }
    }
    if (transparent >= 0)
        palette[transparent] &= 0x00FFFFFFu;
    reserve(w * 8 + shrinkerBytes(w, h, target));
    AreaShrinker shrink(int(w), int(h), outputSize(w, h, target));
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    std::vector<quint32> row(static_cast<size_t>(w));
    // Interlaced pictures come in four passes of rows.
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int p = 0; p < passes; ++p) {
        const qint64 y0 = desc.Interlace ? start[p] : 0;
        const qint64 dy = desc.Interlace ? step[p] : 1;
        // With 10 interlaced rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The
        // rows can go on in that order because the shrinker places each one by its number.
        for (qint64 y = y0; y < h; y += dy) {
            if (DGifGetLine(gif, line.data(), int(w)) == GIF_ERROR)
                return notTaken("gif line");
            for (qint64 x = 0; x < w; ++x)
                row[size_t(x)] = palette[line[size_t(x)]];
            shrink.addRow(int(y), row.data());
        }
    }
    r.image = shrink.result();
    r.status = r.image.isNull() ? RowDecodeResult::NotTaken : RowDecodeResult::Done;
    return r;
}

} // namespace

RowDecodeResult decodeByRows(int fd, qint64 size, ImageFormat format, QSize target,
                             const ReserveFn &reserve)
{
    switch (format) {
    case ImageFormat::Png:
        return decodePng(fd, size, target, reserve);
    case ImageFormat::Tiff:
        return decodeTiff(fd, size, target, reserve);
    case ImageFormat::Bmp:
        return decodeBmp(fd, size, target, reserve);
    case ImageFormat::Gif:
        return decodeGif(fd, size, target, reserve);
    default:
        // Any other format is declined in the same way as a file that a decoder could not take, so
        // the caller has one case to handle.
        return notTaken("type");
    }
}
