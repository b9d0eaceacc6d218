#pragma once
// Writes true-colour (with or without alpha) and grey TIFF files straight
// from a picture in memory through libtiff, row by row into the file's
// bytes: LZW with the horizontal predictor, or uncompressed.
#include <QByteArray>
#include <QImage>
#include <QString>

class TiffEncoder
{
public:
    // A Grayscale8 picture is written as 8-bit grey (black is zero); an
    // Indexed8 one as a palette of 4 bits a pixel (up to 16 colours) or 8,
    // or when its colours are black and white alone as 1-bit bilevel
    // (white is zero); any other as 8-bit RGB, with its straight alpha as
    // a fourth sample when alpha. Empty, with why in error, when it cannot
    // be made.
    static QByteArray encode(const QImage &image, bool alpha, bool lzw, QString *error = nullptr);
};
