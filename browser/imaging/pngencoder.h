#pragma once
// Writes true-colour and grey PNG files straight from a picture in memory:
// rows are filtered (the filter chosen per row, as libpng's adaptive
// choice does) into one buffer, the picture is let go, and the buffer is
// deflated in one call. A photograph is thus held about once and a half,
// instead of twice more in a library image.
#include <QByteArray>
#include <QImage>
#include <QString>

class PngEncoder
{
public:
    enum class Kind {
        Rgb, // 24-bit colour; any alpha ignored
        Rgba, // 32-bit colour with its (straight) alpha
        Grey, // 8-bit grey of a Format_Grayscale8 picture
        // The colour table and indexes of a Format_Indexed8 picture, at the
        // fewest bits a pixel (1, 2, 4 or 8) that hold its colours; a
        // table of black and white alone as 1-bit grey.
        Palette,
    };
    // The file's bytes, Adam7-interlaced when interlaced; empty with why in
    // error when it cannot be made. Takes RGB888, RGB32, ARGB32 (and any
    // other format by conversion) for Rgb and Rgba, Grayscale8 for Grey,
    // Indexed8 (1 to 256 colours) for Palette.
    // Pass the picture with std::move to let the encoder free it early.
    static QByteArray encode(QImage image, Kind kind, bool interlaced, QString *error = nullptr);
};
