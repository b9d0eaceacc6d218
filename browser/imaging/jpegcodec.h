#pragma once
// JPEG straight through libjpeg: full-size decoding of the common colour
// JPEGs into three or four bytes a pixel, with no library image between
// (files of other kinds, CMYK, are left to the general component); and
// writing of colour and grey pictures at a quality.
#include <QImage>
#include <QString>

#include <functional>

class JpegCodec
{
public:
    enum Status {
        Done, // image holds the picture
        NotTaken, // a kind left to the general component, or damaged beyond a warning
        TooLarge, // more pixels than maxPixels
    };
    struct Decoded
    {
        Status status = NotTaken;
        QImage image;
        qint64 width = 0, height = 0; // the picture's size, when TooLarge
    };
    // The picture of the bytes, as Format_RGB888 when rgb888 is set, else
    // as opaque Format_ARGB32. A truncated file gives the rows it has, as
    // the component does. reserve is told the bytes the decode will hold
    // (it may wait) before they are taken.
    static Decoded decode(const uchar *data, qint64 size, bool rgb888, qint64 maxPixels,
                          const std::function<void(qint64)> &reserve);
    // A Grayscale8 picture as a grey JPEG, any other (RGB888, RGB32,
    // ARGB32 with its alpha ignored, others converted) in colour, with the
    // standard tables scaled to quality (1 to 100). Empty, with why in
    // error, when it cannot be made.
    static QByteArray encode(const QImage &image, int quality, QString *error = nullptr);
};
