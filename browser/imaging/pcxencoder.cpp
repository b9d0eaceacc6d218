/*
 * Turns a picture in memory into the bytes of a PCX file in one pass. encode picks the layout,
 * takes a buffer for the worst case, fills the 128-byte header, then splits each row into its
 * planes and has packRuns append them as runs. The pointer packRuns returns is where the next
 * plane starts, so planes and rows must go out in file order. A colour table, when there is one,
 * follows the last row, and the buffer is then cut to what was written.
 */
#include "pcxencoder.h"

#include "pixelrows.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One plane of a row in runs: a run holds up to 63 bytes, and a single
// byte with both top bits set is written as a run of one, so it is not
// taken for a count.
uchar *packRuns(const uchar *in, qsizetype n, uchar *out)
{
    for (qsizetype i = 0; i < n;) {
        const uchar v = in[i];
        qsizetype run = 1;
        // A run ends with the bytes of its call, so it cannot pass from one plane or row into the
        // next. The count has six bits, hence the limit: 100 equal bytes become runs of 63 and 37.
        while (i + run < n && run < 63 && in[i + run] == v)
            ++run;
        // A lone 0x41 is written as it stands and a lone 0xC5 as 0xC1 0xC5. No input byte gives
        // more than two output bytes, which the size bound in encode relies on.
        if (run > 1 || (v & 0xC0) == 0xC0)
            *out++ = uchar(0xC0 | run);
        *out++ = v;
        i += run;
    }
    return out;
}

} // namespace

QByteArray PcxEncoder::encode(const QImage &source, QString *error)
{
    const bool indexed = source.format() == QImage::Format_Indexed8;
    if (indexed && (source.colorCount() < 1 || source.colorCount() > 256))
        return writeFailure(error, "not a palette picture");
    const QImage image = indexed
        ? source
        : writableLayout(source,
                         {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32},
                         QImage::Format_RGB32, error);
    if (image.isNull())
        return QByteArray();
    const int w = image.width(), h = image.height();
    if (w > 65535 || h > 65535)
        return writeFailure(error, "picture too large");
    const QList<QRgb> colours = indexed ? image.colorTable() : QList<QRgb>();
    // all_of is true for an empty list, so indexed is tested first; otherwise a true-colour
    // picture would pass as black and white. The mask leaves alpha out of the comparison.
    const bool bilevel = indexed && std::all_of(colours.begin(), colours.end(), [](QRgb c) {
                             return (c & 0xFFFFFFu) == 0 || (c & 0xFFFFFFu) == 0xFFFFFFu;
                         });
    const int bits = bilevel ? 1 : 8;
    const int planes = indexed ? 1 : 3;
    // Each plane's line is an even number of bytes.
    const qsizetype line = (((qsizetype(w) * bits + 7) / 8) + 1) & ~qsizetype(1);
    const qsizetype tail = indexed && !bilevel ? 1 + 768 : 0;
    // Runs at worst double the bytes.
    const qsizetype most = 128 + 2 * line * planes * h + tail;
    QByteArray file;
    if (!allocateFile(file, most, error))
        return QByteArray();
    auto *o = reinterpret_cast<uchar *>(file.data());
    std::memset(o, 0, 128);
    o[0] = 0x0A;
    o[1] = 5;
    o[2] = 1;
    o[3] = uchar(bits);
    qToLittleEndian<quint16>(quint16(w - 1), o + 8);
    qToLittleEndian<quint16>(quint16(h - 1), o + 10);
    qToLittleEndian<quint16>(72, o + 12);
    qToLittleEndian<quint16>(72, o + 14);
    // The header's palette: black and white for a 1-bit picture.
    if (bilevel)
        std::memset(o + 16 + 3, 0xFF, 3);
    o[65] = uchar(planes);
    qToLittleEndian<quint16>(quint16(line), o + 66);
    qToLittleEndian<quint16>(1, o + 68);
    uchar sample[256] = {};
    for (int i = 0; i < int(colours.size()); ++i)
        sample[i] = bilevel ? ((colours.at(i) & 0xFFFFFFu) != 0) : uchar(i);
    std::vector<uchar> plane(size_t(line) * planes);
    std::vector<uchar> rgb(size_t(w) * 3);
    uchar *out = o + 128;
    for (int y = 0; y < h; ++y) {
        std::fill(plane.begin(), plane.end(), 0);
        if (indexed) {
            const uchar *in = image.constScanLine(y);
            if (bilevel) {
                // The leftmost pixel takes the top bit: x = 10 goes to byte 1, shifted by 5. The
                // bits are OR-ed in, so the plane must be zeroed for each row.
                for (int x = 0; x < w; ++x)
                    plane[size_t(x / 8)] |= uchar(sample[in[x]] << (7 - x % 8));
            } else {
                std::memcpy(plane.data(), in, size_t(w));
            }
        } else {
            packRow(image, y, 0, 1, w, 3, rgb.data());
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    plane[size_t(k * line + x)] = rgb[size_t(3 * x + k)];
        }
        for (int k = 0; k < planes; ++k)
            out = packRuns(plane.data() + k * line, line, out);
    }
    if (tail) {
        *out++ = 0x0C;
        for (int i = 0; i < 256; ++i, out += 3) {
            // The table has a fixed 256 entries. Those past the picture's own colours are written
            // black.
            const QRgb c = i < colours.size() ? colours.at(i) : 0;
            out[0] = uchar(qRed(c));
            out[1] = uchar(qGreen(c));
            out[2] = uchar(qBlue(c));
        }
    }
    file.resize(out - o);
    file.squeeze();
    return file;
}
