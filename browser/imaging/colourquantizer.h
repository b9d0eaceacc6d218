#pragma once
// Reduces a picture to a palette of its own or to a fixed one, as 8-bit
// palette pictures (one byte a pixel). Colours are chosen by splitting the
// colour cube where it lowers the variance most (Wu's method on a histogram
// of 32 levels a channel); pixels are mapped to their nearest palette colour,
// with Floyd-Steinberg error diffusion when dithering. Works on 8-bit RGB
// (Format_RGB888, RGB32, ARGB32 with the alpha bytes ignored, Grayscale8);
// other formats are converted first. Besides the result it keeps only small
// tables and two rows of dithering error. Safe from any thread.
#include <QImage>
#include <QList>

class ColourQuantizer
{
public:
    // The picture's own colours, in the order met, as a Format_Indexed8
    // picture when it has no more than maxColours; a null image otherwise
    // (it stops at the first colour beyond, so a photograph costs little).
    static QImage exactColours(const QImage &image, int maxColours);
    // Up to maxColours colours chosen for the picture; fewer when it has
    // fewer distinct shades.
    static QList<QRgb> choosePalette(const QImage &image, int maxColours);
    // Every pixel as its nearest colour of palette (1 to 256 opaque colours),
    // dithered when dither; a Format_Indexed8 picture with palette as its
    // colour table.
    static QImage mapToPalette(const QImage &image, const QList<QRgb> &palette, bool dither);
    // At most maxColours colours (2 to 256): the picture's own when it has no
    // more, exactly and without dithering; otherwise chosen and mapped.
    static QImage reduce(const QImage &image, int maxColours, bool dither);
};
