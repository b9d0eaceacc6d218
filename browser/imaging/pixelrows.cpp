/*
 * Helpers a picture writer calls in turn: writableLayout brings the picture to a format that
 * packRow can read, allocateFile makes the room, and packRow copies out one row or every dx-th
 * pixel of it. Failures pass through writeFailure, which hands back an empty array.
 */
#include "pixelrows.h"

#include <algorithm>
#include <cstring>
#include <new>

QByteArray writeFailure(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return QByteArray();
}

bool allocateFile(QByteArray &file, qint64 size, QString *error)
{
    try {
        // resize reports a lack of memory by throwing; it is caught here so that callers deal with
        // a plain false.
        file.resize(qsizetype(size));
    } catch (const std::bad_alloc &) {
        writeFailure(error, "out of memory");
        return false;
    }
    return true;
}

QImage writableLayout(const QImage &image, std::initializer_list<QImage::Format> accepted,
                      QImage::Format fallback, QString *error)
{
    if (image.isNull()) {
        writeFailure(error, "no picture");
        return QImage();
    }
    if (std::find(accepted.begin(), accepted.end(), image.format()) != accepted.end())
        return image;
    const QImage out = image.convertToFormat(fallback);
    if (out.isNull())
        writeFailure(error, "out of memory");
    return out;
}

// Nothing is checked against the width: x0 + (count - 1) * dx must be a column of the row, and out
// must hold count * channels bytes. With x0 1, dx 2 and count 3, columns 1, 3 and 5 are taken.
void packRow(const QImage &img, int y, int x0, int dx, int count, int channels, uchar *out)
{
    const uchar *line = img.constScanLine(y);
    if (channels == 1) {
        for (int i = 0, x = x0; i < count; ++i, x += dx)
            out[i] = line[x];
        return;
    }
    if (img.format() == QImage::Format_RGB888) {
        if (dx == 1) {
            std::memcpy(out, line + 3 * x0, size_t(count) * 3);
            return;
        }
        for (int i = 0, x = x0; i < count; ++i, x += dx, out += 3)
            std::memcpy(out, line + 3 * x, 3);
        return;
    }
    const auto *px = reinterpret_cast<const QRgb *>(line);
    if (channels == 4) {
        for (int i = 0, x = x0; i < count; ++i, x += dx, out += 4) {
            const QRgb c = px[x];
            out[0] = uchar(qRed(c));
            out[1] = uchar(qGreen(c));
            out[2] = uchar(qBlue(c));
            out[3] = uchar(qAlpha(c));
        }
        return;
    }
    for (int i = 0, x = x0; i < count; ++i, x += dx, out += 3) {
        const QRgb c = px[x];
        out[0] = uchar(qRed(c));
        out[1] = uchar(qGreen(c));
        out[2] = uchar(qBlue(c));
    }
}
