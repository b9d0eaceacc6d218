#pragma once
// Writes a palette picture as a GIF file: one frame, not interlaced, its
// colour table as the file's global table (padded with black to a power of
// two), the pixels LZW compressed with the usual growth from the smallest
// code size and a clear code whenever the table of 4096 codes is full.
#include <QByteArray>
#include <QImage>
#include <QString>

class GifEncoder
{
public:
    // indexed: a Format_Indexed8 picture of 1 to 256 colours, every pixel
    // an index into its colour table, at most 65535 pixels a side. Empty,
    // with why in error, when it is not one.
    static QByteArray encode(const QImage &indexed, QString *error = nullptr);
};
