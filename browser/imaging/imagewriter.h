#pragma once
// The writing half of the image component: a picture in memory written as
// BMP, GIF, JPEG, PCX, PNG or TIFF at a chosen colour depth. Colours are
// reduced by ColourQuantizer; each format has its own writer (GifEncoder,
// PngEncoder, ...), which takes the palette picture itself at the palette
// depths. The conversion, and anything else that saves a picture, goes
// through here. Safe from worker threads once ImageCodec::initialize() ran.
#include "imagecodec.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The colour depths a picture can be written at, in the component's order.
enum class WriteDepth {
    Vga, // 16 colours of the standard VGA palette
    Monochrome, // black and white
    Color16, // 16 colours chosen for the picture
    Color256, // 256 colours chosen for the picture
    ColorTrue, // 24-bit colour
    JpegGray, // 256 shades of grey
    Automatic, // the picture's own: its colours when it has no more than 256, else true colour
};

struct WriteSettings
{
    WriteDepth depth = WriteDepth::Automatic;
    // Dither when colours are reduced.
    bool dither = true;
    bool tiffLzw = true;
    int jpegQuality = 25;
    int jpegSmoothing = 0;
    bool pngInterlaced = true;
};

class ImageWriter
{
public:
    // The six formats that can be written.
    static bool canWrite(ImageFormat format);
    // ".bmp", ".gif", ".jpg", ".pcx", ".png", ".tif" ("" for the others).
    static QString extension(ImageFormat format);
    // The component's own box text for a file it could not write:
    // "Writing gif file failed".
    static QString writeFailedText(ImageFormat format);

    // The file's bytes; empty, with why in error, when it cannot be made.
    // Pixels with transparency keep it only in PNG and TIFF at true colour
    // or the automatic depth; everywhere else they are laid on white.
    // Passed with std::move, the picture is let go as soon as it is no
    // longer needed.
    static QByteArray encode(QImage image, ImageFormat format,
                             const WriteSettings &settings = WriteSettings(),
                             QString *error = nullptr);
    // Whether encode takes a Format_RGB888 picture as it is (three bytes a
    // pixel instead of four) rather than converting it first.
    static bool takesRgb888(ImageFormat format, const WriteSettings &settings);
    // Bytes a pixel that encode needs at most besides the picture itself
    // (its working copy and the file it makes), for budgets of encodes
    // running side by side.
    static int encodeBytesPerPixel(ImageFormat format, const WriteSettings &settings);
    // Encodes and replaces path with the result whole (written beside it and
    // renamed), so a failure leaves what was there. False on failure.
    static bool save(const QImage &image, const QString &path, ImageFormat format,
                     const WriteSettings &settings = WriteSettings(), QString *error = nullptr);
    // Replaces path (exactly that name) with bytes whole: written beside it,
    // synced and renamed, so a write that fails at any step (a full disk)
    // leaves what was there and returns false with errno set.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};
