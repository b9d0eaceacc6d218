#pragma once
// Writes 24-bit uncompressed BMP files straight from a picture in memory,
// row by row (bottom row first, as the format stores them).
#include <QByteArray>
#include <QImage>
#include <QString>

class BmpEncoder
{
public:
    // The picture's colours (any alpha ignored) as a Windows 3 bitmap
    // (BITMAPINFOHEADER, no colour table); an Indexed8 picture with its
    // colour table at 1, 4 or 8 bits a pixel, the fewest that hold it.
    // Empty, with why in error, when it cannot be made.
    static QByteArray encode(const QImage &image, QString *error = nullptr);
};
