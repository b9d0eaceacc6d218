/*
 * Turns a picture into 8-bit indexed form, with its exact colours or with a limited palette. Each
 * public function passes its source through readable, then withLayout picks a template instance
 * for the pixel layout, so the inner loops need no format tests. exactInto numbers the colours
 * through a small hash table; WuQuantizer gathers a histogram and cuts it into boxes whose means
 * become the palette; mapInto gives pixels their nearest palette entry. reduce chains the three,
 * choosing a palette only once the exact attempt has failed. Working state is local to each call.
 */
#include "colourquantizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixels are read as B, G, R, A bytes");

// Where red, green and blue sit in a pixel of the layouts read directly.
template<int Bytes, int R, int G, int B> struct Layout
{
    // Byte offsets within a pixel. Grey8 has 0 for all three, so its single byte is read as equal
    // red, green and blue.
    static constexpr int bytes = Bytes, r = R, g = G, b = B;
};
using Grey8 = Layout<1, 0, 0, 0>;
using Rgb24 = Layout<3, 0, 1, 2>;
using Bgrx32 = Layout<4, 2, 1, 0>;

QImage readable(const QImage &image)
{
    // The formats let through here must be ones withLayout knows. A null picture comes back null,
    // which the callers test for.
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

// Runs f with the layout of a picture returned by readable().
template<class F> decltype(auto) withLayout(const QImage &img, F &&f)
{
    switch (img.format()) {
    case QImage::Format_Grayscale8:
        return f(Grey8());
    case QImage::Format_RGB888:
        return f(Rgb24());
    // Stands for RGB32 and ARGB32, which share one byte order; it relies on readable having
    // converted everything else.
    default:
        return f(Bgrx32());
    }
}

// The picture's own colours into out (already sized), unless it has more
// than maxColours.
template<class L> bool exactInto(const QImage &src, int maxColours, QImage &out)
{
    // Open addressing over 24-bit keys: a quarter full at most.
    constexpr int kSlots = 1024;
    // Keys use only the low 24 bits, so this value can't be a colour. As the start value of last
    // it also forces a lookup for the first pixel.
    constexpr quint32 kEmpty = 0xFFFFFFFFu;
    std::array<quint32, kSlots> keys;
    std::array<uchar, kSlots> values;
    keys.fill(kEmpty);
    QList<QRgb> colours;
    quint32 last = kEmpty;
    uchar lastIndex = 0;
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const uchar *p = src.constScanLine(y);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < w; ++x, p += L::bytes) {
            const quint32 key = quint32(p[L::r]) << 16 | quint32(p[L::g]) << 8 | p[L::b];
            // A run of equal pixels reuses the last index and skips the table.
            if (key != last) {
                // The product wraps at 32 bits and its top ten bits pick one of the 1024 slots.
                quint32 slot = (key * 2654435761u) >> 22;
                // Ends because the callers limit maxColours to 256, so free slots always remain.
                while (keys[slot] != key && keys[slot] != kEmpty)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[slot] == kEmpty) {
                    // Tested before inserting, so indices stop at maxColours - 1 and fit a byte.
                    // Giving up here leaves out partly written and without a colour table:
                    // exactColours drops it, reduce writes all its rows again.
                    if (colours.size() == maxColours)
                        return false;
                    keys[slot] = key;
                    values[slot] = uchar(colours.size());
                    colours << (0xFF000000u | key);
                }
                last = key;
                lastIndex = values[slot];
            }
            o[x] = lastIndex;
        }
    }
    out.setColorTable(colours);
    return true;
}

// Wu's colour quantiser. The cube of 32 levels a channel (index 0 of each
// axis left empty) holds, per cell, the pixel count, the sums of each
// channel and the sum of squares; made cumulative, any box's moments come
// from its eight corners.
class WuQuantizer
{
public:
    // Must run before palette(), which turns the cells into running sums in place.
    template<class L> void count(const QImage &src)
    {
        const int w = src.width();
        for (int y = 0; y < src.height(); ++y) {
            const uchar *p = src.constScanLine(y);
            for (int x = 0; x < w; ++x, p += L::bytes) {
                const int r = p[L::r], g = p[L::g], b = p[L::b];
                // The top five bits choose the level, moved up by one to keep plane 0 empty: a red
                // of 200 gives 25 + 1 = 26. The sums below take the full 8-bit values, so means
                // are finer than the 32 levels.
                Cell &c = m_cells[index((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1)];
                ++c.w;
                c.r += r;
                c.g += g;
                c.b += b;
                c.m2 += r * r + g * g + b * b;
            }
        }
    }

    QList<QRgb> palette(int maxColours)
    {
        accumulate();
        auto boxes = std::vector<Box>(size_t(maxColours));
        auto spread = std::vector<double>(size_t(maxColours), 0.0);
        // The whole cube: with lower ends exclusive, 0 to 32 covers levels 1 to 32.
        boxes[0] = Box {0, kSide - 1, 0, kSide - 1, 0, kSide - 1};
        int made = 1;
        int next = 0;
        while (made < maxColours) {
            // On success next keeps the lower part and made takes the upper one. On failure made
            // does not advance, so its slot is used again, and the zero spread keeps the box from
            // being chosen before others that can still be cut.
            if (cut(boxes[size_t(next)], boxes[size_t(made)])) {
                // A box of a single cell cannot be cut, so its spread counts as 0 however much its
                // pixels differ.
                spread[size_t(next)]
                    = cellCount(boxes[size_t(next)]) > 1 ? variance(boxes[size_t(next)]) : 0.0;
                spread[size_t(made)]
                    = cellCount(boxes[size_t(made)]) > 1 ? variance(boxes[size_t(made)]) : 0.0;
                ++made;
            } else {
                spread[size_t(next)] = 0.0;
            }
            next = int(std::max_element(spread.begin(), spread.begin() + made) - spread.begin());
            // No box is worth cutting any more, so the palette ends up shorter than maxColours.
            if (spread[size_t(next)] <= 0.0)
                break;
        }
        QList<QRgb> colours;
        for (int i = 0; i < made; ++i) {
            const Cell v = volume(boxes[size_t(i)]);
            if (v.w == 0)
                continue;
            // Adding half the count rounds to nearest: a sum of 11 over 4 pixels gives (11 + 2) /
            // 4 = 3. The test above keeps the divisor from being 0.
            auto mean = [&](qint64 sum) { return int((sum + v.w / 2) / v.w); };
            colours << qRgb(mean(v.r), mean(v.g), mean(v.b));
        }
        return colours;
    }

private:
    static constexpr int kSide = 33;
    struct Cell
    {
        // 64 bits, since a white pixel adds 195075 to m2 and a signed 32-bit sum would overflow
        // after about 11,000 of them.
        qint64 w = 0, r = 0, g = 0, b = 0, m2 = 0;
        Cell &operator+=(const Cell &o)
        {
            w += o.w;
            r += o.r;
            g += o.g;
            b += o.b;
            m2 += o.m2;
            return *this;
        }
        Cell &operator-=(const Cell &o)
        {
            w -= o.w;
            r -= o.r;
            g -= o.g;
            b -= o.b;
            m2 -= o.m2;
            return *this;
        }
        friend Cell operator+(Cell a, const Cell &b) { return a += b; }
        friend Cell operator-(Cell a, const Cell &b) { return a -= b; }
    };
    // Lower ends exclusive, upper ends inclusive.
    struct Box
    {
        // The two parts of a cut share the cut position, as upper end of one and lower end of the
        // other, and no cell is counted twice.
        int r0, r1, g0, g1, b0, b1;
    };
    enum Axis { Red, Green, Blue };

    static int index(int r, int g, int b) { return (r * kSide + g) * kSide + b; }
    const Cell &at(int r, int g, int b) const { return m_cells[size_t(index(r, g, b))]; }
    // Counts histogram cells, not pixels.
    static int cellCount(const Box &c) { return (c.r1 - c.r0) * (c.g1 - c.g0) * (c.b1 - c.b0); }

    // Makes each cell the sum of all cells up to it on the three axes. line runs along blue, area
    // adds up the lines of this red plane, and the finished plane r - 1 supplies the rest, so red
    // must go upwards. Each cell is read into line before it is overwritten.
    void accumulate()
    {
        for (int r = 1; r < kSide; ++r) {
            std::array<Cell, kSide> area {};
            for (int g = 1; g < kSide; ++g) {
                Cell line;
                for (int b = 1; b < kSide; ++b) {
                    Cell &c = m_cells[size_t(index(r, g, b))];
                    line += c;
                    area[size_t(b)] += line;
                    c = at(r - 1, g, b) + area[size_t(b)];
                }
            }
        }
    }

    Cell volume(const Box &c) const
    {
        // Inclusion and exclusion over the corners: those with an odd number of lower ends are
        // subtracted, the others added.
        return at(c.r1, c.g1, c.b1) - at(c.r1, c.g1, c.b0) - at(c.r1, c.g0, c.b1)
            + at(c.r1, c.g0, c.b0) - at(c.r0, c.g1, c.b1) + at(c.r0, c.g1, c.b0)
            + at(c.r0, c.g0, c.b1) - at(c.r0, c.g0, c.b0);
    }
    // The part of volume() that does not depend on the box's upper end
    // along axis, and the part that does with that end at pos.
    Cell bottom(const Box &c, Axis axis) const
    {
        // bottom() plus top() at the box's own upper end equals volume(). bestCut therefore
        // computes this part once and only top() for each position.
        switch (axis) {
        case Red:
            return at(c.r0, c.g1, c.b0) + at(c.r0, c.g0, c.b1) - at(c.r0, c.g1, c.b1)
                - at(c.r0, c.g0, c.b0);
        case Green:
            return at(c.r1, c.g0, c.b0) + at(c.r0, c.g0, c.b1) - at(c.r1, c.g0, c.b1)
                - at(c.r0, c.g0, c.b0);
        case Blue:
            break;
        }
        return at(c.r1, c.g0, c.b0) + at(c.r0, c.g1, c.b0) - at(c.r1, c.g1, c.b0)
            - at(c.r0, c.g0, c.b0);
    }
    Cell top(const Box &c, Axis axis, int pos) const
    {
        switch (axis) {
        case Red:
            return at(pos, c.g1, c.b1) - at(pos, c.g1, c.b0) - at(pos, c.g0, c.b1)
                + at(pos, c.g0, c.b0);
        case Green:
            return at(c.r1, pos, c.b1) - at(c.r1, pos, c.b0) - at(c.r0, pos, c.b1)
                + at(c.r0, pos, c.b0);
        case Blue:
            break;
        }
        return at(c.r1, c.g1, pos) - at(c.r1, c.g0, pos) - at(c.r0, c.g1, pos)
            + at(c.r0, c.g0, pos);
    }
    // The squared length of the channel sums over the pixel count. v.w must not be 0; callers
    // check first.
    static double weight(const Cell &v)
    {
        const double r = double(v.r), g = double(v.g), b = double(v.b);
        return (r * r + g * g + b * b) / double(v.w);
    }
    double variance(const Box &c) const
    {
        const Cell v = volume(c);
        // The summed squared distance from the mean, not divided by the count, so well-filled
        // boxes weigh more. Two pixels differing only in red, 10 and 20, give 500 - 900 / 2 = 50.
        return v.w == 0 ? 0.0 : double(v.m2) - weight(v);
    }
    // The best place to cut box along axis, and how much it lowers the
    // variance (as the sum of the halves' weights, higher is better).
    double bestCut(const Box &c, Axis axis, int first, int last, const Cell &whole, int &at) const
    {
        const Cell base = bottom(c, axis);
        double best = 0.0;
        // Stays -1 when no position leaves pixels on both sides.
        at = -1;
        for (int i = first; i < last; ++i) {
            const Cell half = base + top(c, axis, i);
            if (half.w == 0)
                continue;
            const Cell rest = whole - half;
            if (rest.w == 0)
                continue;
            // The squares in m2 add up to the same total wherever the cut falls, so the largest
            // sum of weights is the smallest remaining variance.
            const double t = weight(half) + weight(rest);
            if (t > best) {
                best = t;
                at = i;
            }
        }
        return best;
    }
    bool cut(Box &a, Box &b) const
    {
        const Cell whole = volume(a);
        int atR, atG, atB;
        const double r = bestCut(a, Red, a.r0 + 1, a.r1, whole, atR);
        const double g = bestCut(a, Green, a.g0 + 1, a.g1, whole, atG);
        const double bl = bestCut(a, Blue, a.b0 + 1, a.b1, whole, atB);
        b = a;
        if (r >= g && r >= bl) {
            // Testing red alone is enough: if no axis can be cut, all three results are 0 and the
            // tie lands here. Green or blue wins only with a result above 0, so its position is
            // set.
            if (atR < 0)
                return false;
            a.r1 = b.r0 = atR;
        } else if (g >= r && g >= bl) {
            a.g1 = b.g0 = atG;
        } else {
            a.b1 = b.b0 = atB;
        }
        return true;
    }

    // 33 * 33 * 33 = 35,937 cells of 40 bytes, about 1.4 MB, kept on the heap because the
    // quantiser itself is a local variable.
    std::vector<Cell> m_cells = std::vector<Cell>(size_t(kSide * kSide * kSide));
};

// The nearest palette colour of a pixel, looked up by its top six bits a
// channel; each cell is searched once, when first met, for its centre.
class Nearest
{
public:
    // One entry for each 18-bit key, with -1 for not yet searched. The answers belong to this
    // palette, so another palette needs a new object.
    explicit Nearest(const QList<QRgb> &palette) : m_lookup(size_t(1) << 18, -1)
    {
        for (QRgb c : palette) {
            m_r.push_back(qRed(c));
            m_g.push_back(qGreen(c));
            m_b.push_back(qBlue(c));
        }
    }
    int operator()(int r, int g, int b)
    {
        qint16 &e = m_lookup[size_t((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
        // The centre stands for all 64 colours of the cell, so the answer does not depend on which
        // pixel came first: 200, 100, 50 is searched as 202, 102, 50.
        if (e < 0)
            e = qint16(search((r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2));
        return e;
    }
    int red(int i) const { return m_r[size_t(i)]; }
    int green(int i) const { return m_g[size_t(i)]; }
    int blue(int i) const { return m_b[size_t(i)]; }

private:
    int search(int r, int g, int b) const
    {
        int best = 0;
        int bestDistance = INT_MAX;
        for (size_t i = 0; i < m_r.size(); ++i) {
            const int dr = m_r[i] - r, dg = m_g[i] - g, db = m_b[i] - b;
            const int d = dr * dr + dg * dg + db * db;
            // Strictly less, so equal distances go to the lower index.
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        return best;
    }
    std::vector<qint16> m_lookup;
    std::vector<int> m_r, m_g, m_b;
};

// One row dithered in the direction Dir. Errors are in sixteenths: here
// holds what the row above left for this one, below gathers what this row
// leaves for the next, three a pixel with one pixel of margin at either end;
// the share for the next pixel along is carried in registers.
template<class L, int Dir>
void ditherRow(const uchar *p, uchar *o, int w, const int *here, int *below, Nearest &nearest)
{
    // Adding 8 rounds the sixteenths to nearest: an error of 24 becomes 32 >> 4 = 2. The clamp
    // keeps the value within the range the lookup is indexed by.
    auto settle
        = [](int value, int error) { return std::clamp(value + ((error + 8) >> 4), 0, 255); };
    // Negative when going right to left, so -step is always the pixel just done and step the one
    // ahead.
    constexpr int step = 3 * Dir;
    int cr = 0, cg = 0, cb = 0;
    for (int x = Dir > 0 ? 0 : w - 1; x >= 0 && x < w; x += Dir) {
        const uchar *px = p + size_t(x) * L::bytes;
        // The + 1 skips the margin, so that shares pushed past either end of the row land in it
        // and not outside the buffer.
        const int *e = here + size_t(x + 1) * 3;
        int *n = below + size_t(x + 1) * 3;
        const int r = settle(px[L::r], e[0] + cr);
        const int g = settle(px[L::g], e[1] + cg);
        const int b = settle(px[L::b], e[2] + cb);
        const int i = nearest(r, g, b);
        o[x] = uchar(i);
        // Measured from the clamped value, so whatever the clamp cut off is not passed on.
        const int er = r - nearest.red(i), eg = g - nearest.green(i), eb = b - nearest.blue(i);
        // The shares 7, 3, 5 and 1 add up to 16, so the whole error is handed on: an er of 10
        // becomes 70 + 30 + 50 + 10 = 160 sixteenths.
        cr = er * 7;
        cg = eg * 7;
        cb = eb * 7;
        n[-step] += er * 3;
        n[-step + 1] += eg * 3;
        n[-step + 2] += eb * 3;
        n[0] += er * 5;
        n[1] += eg * 5;
        n[2] += eb * 5;
        n[step] += er;
        n[step + 1] += eg;
        n[step + 2] += eb;
    }
}

template<class L>
void mapInto(const QImage &src, const QList<QRgb> &palette, bool dither, QImage &out)
{
    Nearest nearest(palette);
    const int w = src.width();
    if (!dither) {
        for (int y = 0; y < src.height(); ++y) {
            const uchar *p = src.constScanLine(y);
            uchar *o = out.scanLine(y);
            for (int x = 0; x < w; ++x, p += L::bytes)
                o[x] = uchar(nearest(p[L::r], p[L::g], p[L::b]));
        }
        out.setColorTable(palette);
        return;
    }
    // Floyd-Steinberg, each row the other way round (less visible worms).
    std::vector<int> here(size_t(w + 2) * 3, 0), below(size_t(w + 2) * 3, 0);
    for (int y = 0; y < src.height(); ++y) {
        // After the swap this buffer still holds errors already used, and ditherRow only adds to
        // it.
        std::fill(below.begin(), below.end(), 0);
        if ((y & 1) == 0)
            ditherRow<L, 1>(src.constScanLine(y), out.scanLine(y), w, here.data(), below.data(),
                            nearest);
        else
            ditherRow<L, -1>(src.constScanLine(y), out.scanLine(y), w, here.data(), below.data(),
                             nearest);
        // What this row left becomes the input of the next; the last row's remainder is dropped.
        here.swap(below);
    }
    out.setColorTable(palette);
}

QImage indexedLike(const QImage &img)
{
    // Null for an empty size or when memory runs out, hence the callers' out.isNull() tests.
    return QImage(img.size(), QImage::Format_Indexed8);
}

} // namespace

QImage ColourQuantizer::exactColours(const QImage &image, int maxColours)
{
    const QImage src = readable(image);
    QImage out = indexedLike(src);
    if (src.isNull() || out.isNull())
        return QImage();
    const int limit = std::clamp(maxColours, 1, 256);
    const bool fits
        = withLayout(src, [&](auto l) { return exactInto<decltype(l)>(src, limit, out); });
    return fits ? out : QImage();
}

QList<QRgb> ColourQuantizer::choosePalette(const QImage &image, int maxColours)
{
    const QImage src = readable(image);
    if (src.isNull())
        return {};
    WuQuantizer wu;
    withLayout(src, [&](auto l) { wu.count<decltype(l)>(src); });
    return wu.palette(std::clamp(maxColours, 1, 256));
}

QImage ColourQuantizer::mapToPalette(const QImage &image, const QList<QRgb> &palette, bool dither)
{
    const QImage src = readable(image);
    QImage out = indexedLike(src);
    // Indices are stored as bytes, so a palette can have at most 256 entries.
    if (src.isNull() || out.isNull() || palette.isEmpty() || palette.size() > 256)
        return QImage();
    withLayout(src, [&](auto l) { mapInto<decltype(l)>(src, palette, dither, out); });
    return out;
}

QImage ColourQuantizer::reduce(const QImage &image, int maxColours, bool dither)
{
    const QImage src = readable(image);
    QImage out = indexedLike(src);
    if (src.isNull() || out.isNull())
        return QImage();
    const int limit = std::clamp(maxColours, 2, 256);
    withLayout(src, [&](auto l) {
        using L = decltype(l);
        // On success out already has its pixels and colour table; otherwise mapInto replaces both.
        if (exactInto<L>(src, limit, out))
            return;
        WuQuantizer wu;
        wu.count<L>(src);
        mapInto<L>(src, wu.palette(limit), dither, out);
    });
    return out;
}
