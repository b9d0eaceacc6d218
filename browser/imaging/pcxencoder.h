#pragma once
// Writes PCX files (version 5, run-length encoded) straight from a picture
// in memory: a palette picture at 8 bits a pixel with its colour table at
// the end of the file, black and white alone at 1 bit, true colour as three
// planes of 8 bits.
#include <QByteArray>
#include <QImage>
#include <QString>

class PcxEncoder
{
public:
    // An Indexed8 picture (1 to 256 colours) as a palette file, 1-bit when
    // its colours are black and white alone; any other (RGB888, RGB32,
    // ARGB32 with its alpha ignored, others converted) in true colour.
    // Empty, with why in error, when it cannot be made.
    static QByteArray encode(const QImage &image, QString *error = nullptr);
};
