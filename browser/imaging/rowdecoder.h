#pragma once
// Row-by-row decoders for the picture types that are often large (PNG,
// TIFF, BMP, GIF): rows are read from the open file a few at a time and averaged
// straight into a picture of the wanted size, so a large picture never lies
// whole in memory. A file these decoders do not take (an interlaced PNG, an
// unusual BMP encoding) or cannot read is left to the general component.
#include "imagecodec.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// Averages the rows of a picture of one size into a picture of another,
// each target pixel the mean of the area of the source it covers, colour
// weighted by alpha, as GraphicsMagick's scale does. Rows may come in any
// order.
class AreaShrinker
{
public:
    // The target no larger than the source on either side.
    AreaShrinker(int srcWidth, int srcHeight, QSize target);
    // One source row of straight (not premultiplied) ARGB32 pixels; or
    // count pixels of it, at columns x0, x0 + dx, ... (an interlace pass).
    void addRow(int y, const quint32 *pixels);
    void addRow(int y, const quint32 *pixels, int count, int x0, int dx);
    // Rows hold red in the low byte and blue in the third (libtiff's order).
    void setRedBlueSwapped(bool on) { m_swapped = on; }
    // The target picture; alpha when any source pixel was not opaque.
    QImage result() const;

private:
    void addReduced(int y);
    struct Span
    {
        int first, last; // pixels wholly inside the target column
        int left, right; // the pixels it shares with its neighbours (-1: none)
        float leftWeight, rightWeight;
    };
    int m_sw, m_sh, m_tw, m_th;
    std::vector<Span> m_spans; // per target column
    std::vector<int> m_xBin; // first target column of each source column
    std::vector<float> m_xWeight; // its share in that column (rest: the next)
    std::vector<float> m_row; // one source row reduced across
    std::vector<float> m_sum; // target rows x columns x B, G, R, A
    QImage m_direct; // the picture itself, when the target is its own size
    double m_sx, m_sy;
    bool m_alpha = false;
    bool m_swapped = false;
};

struct RowDecodeResult
{
    enum Status {
        Done, // image holds the picture at the wanted size
        NotTaken, // left to the general component
        TooLarge, // beyond the pixel limit
    };
    Status status = NotTaken;
    QImage image;
    QString why;
    qint64 width = 0, height = 0; // the picture's size, when TooLarge
};

// Asked for the memory a decode will hold (bytes) before it takes it; may
// wait until that much is free.
using ReserveFn = std::function<void(qint64 bytes)>;

// Decodes the picture of the open file (fd, size bytes; its type already
// judged from its first bytes) at target, or at its own size when target
// is empty or larger than the picture on a side. Reads with pread only, so
// the descriptor's position is left alone.
RowDecodeResult decodeByRows(int fd, qint64 size, ImageFormat format, QSize target,
                             const ReserveFn &reserve);
