#include "imagewriter.h"

#include "bmpencoder.h"
#include "colourquantizer.h"
#include "gifencoder.h"
#include "jpegcodec.h"
#include "pcxencoder.h"
#include "platform/datafile.h"
#include "pngencoder.h"
#include "tiffencoder.h"

#include <cerrno>
#include <cstring>

#include <QPainter>

namespace {

// A picture laid on white, or kept with its transparency, as 32-bit pixels
// without padding (four bytes a pixel never pad a row).
bool hasTransparency(const QImage &img)
{
    if (!img.hasAlphaChannel())
        return false;
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

// Decoded pictures come with an alpha channel even when every pixel is
// opaque; only real transparency is written as such (alpha set). Opaque
// 32-bit pictures are used as they are, their alpha bytes ignored, so a
// large photograph is not copied once more.
QImage pixelsOf(const QImage &source, bool keepAlpha, bool &alpha)
{
    const bool transparent = hasTransparency(source);
    alpha = keepAlpha && transparent;
    if (alpha)
        return source.convertToFormat(QImage::Format_ARGB32);
    if (!transparent)
        return source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, source);
    return flat;
}

const QList<QRgb> &vgaPalette()
{
    static const QList<QRgb> p {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return p;
}

bool keepsAlpha(ImageFormat f, WriteDepth d)
{
    return (f == ImageFormat::Png || f == ImageFormat::Tiff)
        && (d == WriteDepth::ColorTrue || d == WriteDepth::Automatic);
}

// The picture as the palette picture written at the depth, laid on white
// where it is transparent. GIF has palettes only, so true colour, and the
// automatic depth of a picture of more colours, are reduced to 256.
QImage paletteOf(const QImage &image, const WriteSettings &s)
{
    QImage pixels = image;
    if (hasTransparency(image)) {
        bool alpha = false;
        pixels = pixelsOf(image, false, alpha);
    }
    switch (s.depth) {
    case WriteDepth::Monochrome:
        return ColourQuantizer::mapToPalette(pixels, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                             s.dither);
    case WriteDepth::Vga:
        return ColourQuantizer::mapToPalette(pixels, vgaPalette(), s.dither);
    case WriteDepth::Color16:
        return ColourQuantizer::reduce(pixels, 16, s.dither);
    case WriteDepth::JpegGray:
        return ColourQuantizer::exactColours(pixels.convertToFormat(QImage::Format_Grayscale8),
                                             256);
    case WriteDepth::Color256:
    case WriteDepth::ColorTrue:
    case WriteDepth::Automatic:
        break;
    }
    return ColourQuantizer::reduce(pixels, 256, s.dither);
}

// A grey picture of image, laid on white where it is transparent.
QImage greyOf(const QImage &image)
{
    // Through 32-bit pixels, as every depth's grey is made.
    bool alpha = false;
    return pixelsOf(image, false, alpha).convertToFormat(QImage::Format_Grayscale8);
}

// The true-colour and grey pictures that the writers take as they are (BMP
// and PCX: true colour only), made ready for them: grey, or laid on white
// where the format keeps no transparency. False for the palette depths,
// and for pictures of few colours at the automatic depth, which are
// written as palette pictures.
enum class Direct { Rgb, Rgba, Grey };
bool directPixels(QImage &image, ImageFormat format, const WriteSettings &s, Direct &kind)
{
    if (format != ImageFormat::Png && format != ImageFormat::Tiff && format != ImageFormat::Jpeg
        && format != ImageFormat::Bmp && format != ImageFormat::Pcx)
        return false;
    if (s.depth == WriteDepth::JpegGray && format != ImageFormat::Bmp
        && format != ImageFormat::Pcx) {
        image = greyOf(image);
        kind = Direct::Grey;
        return !image.isNull();
    }
    if (s.depth != WriteDepth::ColorTrue && s.depth != WriteDepth::Automatic)
        return false;
    const bool transparent = hasTransparency(image);
    const bool alpha = transparent && keepsAlpha(format, s.depth);
    if (transparent && !alpha) {
        bool unused = false;
        image = pixelsOf(image, false, unused);
    }
    // JPEG holds no palette: a picture of few colours is written in colour.
    if (s.depth == WriteDepth::Automatic && !alpha && format != ImageFormat::Jpeg
        && !ColourQuantizer::exactColours(image, 256).isNull())
        return false;
    kind = alpha ? Direct::Rgba : Direct::Rgb;
    return !image.isNull();
}

} // namespace

bool ImageWriter::takesRgb888(ImageFormat format, const WriteSettings &settings)
{
    // Grey is made from 32-bit pixels, whose conversion rounds differently
    // from three-byte ones: the same photograph gives the same greys.
    if (settings.depth == WriteDepth::JpegGray)
        return false;
    switch (format) {
    case ImageFormat::Gif:
        return true;
    case ImageFormat::Png:
    case ImageFormat::Tiff:
    case ImageFormat::Jpeg:
    case ImageFormat::Bmp:
    case ImageFormat::Pcx:
        return settings.depth == WriteDepth::ColorTrue || settings.depth == WriteDepth::Automatic;
    default:
        return false;
    }
}

bool ImageWriter::canWrite(ImageFormat format)
{
    return !extension(format).isEmpty();
}

QString ImageWriter::extension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Bmp:
        return QStringLiteral(".bmp");
    case ImageFormat::Gif:
        return QStringLiteral(".gif");
    case ImageFormat::Jpeg:
        return QStringLiteral(".jpg");
    case ImageFormat::Pcx:
        return QStringLiteral(".pcx");
    case ImageFormat::Png:
        return QStringLiteral(".png");
    case ImageFormat::Tiff:
        return QStringLiteral(".tif");
    case ImageFormat::Ico:
    case ImageFormat::Wmf:
    case ImageFormat::Unknown:
        break;
    }
    return QString();
}

QString ImageWriter::writeFailedText(ImageFormat format)
{
    return QStringLiteral("Writing %1 file failed").arg(extension(format).mid(1));
}

QByteArray ImageWriter::encode(QImage image, ImageFormat format, const WriteSettings &settings,
                               QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    ImageCodec::componentOnThisThread();
    if (!canWrite(format))
        return fail(QStringLiteral("not a written image type"));
    if (image.isNull())
        return fail(QStringLiteral("no picture"));
    if (qint64(image.width()) * image.height() > ImageCodec::kMaxPixels)
        return fail(QStringLiteral("picture too large"));
    Direct kind;
    if (directPixels(image, format, settings, kind)) {
        switch (format) {
        case ImageFormat::Png:
            return PngEncoder::encode(std::move(image),
                                      kind == Direct::Grey       ? PngEncoder::Kind::Grey
                                          : kind == Direct::Rgba ? PngEncoder::Kind::Rgba
                                                                 : PngEncoder::Kind::Rgb,
                                      settings.pngInterlaced, error);
        case ImageFormat::Tiff:
            return TiffEncoder::encode(image, kind == Direct::Rgba, settings.tiffLzw, error);
        case ImageFormat::Jpeg:
            return JpegCodec::encode(image, settings.jpegQuality, error);
        case ImageFormat::Pcx:
            return PcxEncoder::encode(image, error);
        default:
            return BmpEncoder::encode(image, error);
        }
    }
    // The palette depths (and the automatic depth of a picture of few
    // colours) are written from the palette picture itself: one byte a
    // pixel beside the file, and each index read back as the colour it
    // stands for.
    QImage indexed = paletteOf(image, settings);
    image = QImage();
    if (indexed.isNull())
        return fail(QStringLiteral("out of memory"));
    switch (format) {
    case ImageFormat::Gif:
        return GifEncoder::encode(indexed, error);
    case ImageFormat::Png:
        return PngEncoder::encode(std::move(indexed), PngEncoder::Kind::Palette,
                                  settings.pngInterlaced, error);
    case ImageFormat::Tiff:
        return TiffEncoder::encode(indexed, false, settings.tiffLzw, error);
    case ImageFormat::Bmp:
        return BmpEncoder::encode(indexed, error);
    case ImageFormat::Pcx:
        return PcxEncoder::encode(indexed, error);
    default: {
        // JPEG has only grey and colour: black and white is written in
        // grey, other reduced pictures in colour of their reduced colours.
        const QImage flat = indexed.convertToFormat(settings.depth == WriteDepth::Monochrome
                                                        ? QImage::Format_Grayscale8
                                                        : QImage::Format_RGB888);
        indexed = QImage();
        if (flat.isNull())
            return fail(QStringLiteral("out of memory"));
        return JpegCodec::encode(flat, settings.jpegQuality, error);
    }
    }
}

int ImageWriter::encodeBytesPerPixel(ImageFormat format, const WriteSettings &settings)
{
    // GIF: the palette picture (one byte) and the file, about half a byte
    // for a photograph and up to one and a half for noise while it grows.
    // The direct writers: the file, at most about the picture's three bytes
    // (PNG: its filtered rows, which then give way to the file as the
    // picture is let go); JPEG: the coefficients of the whole picture, kept
    // to make its Huffman tables.
    // The palette depths: the palette picture (one byte) and the file, at
    // most about as much; JPEG also its colour or grey copy and
    // coefficients.
    const bool full = settings.depth == WriteDepth::ColorTrue
        || settings.depth == WriteDepth::Automatic || settings.depth == WriteDepth::JpegGray;
    if (format == ImageFormat::Jpeg && !full)
        return 1 + 3 + 3;
    // PCX runs make a photograph a little larger than its pixels.
    if (format == ImageFormat::Pcx && full)
        return 4;
    return 3;
}

bool ImageWriter::save(const QImage &image, const QString &path, ImageFormat format,
                       const WriteSettings &settings, QString *error)
{
    const QByteArray bytes = encode(image, format, settings, error);
    if (bytes.isEmpty())
        return false;
    if (!writeFile(path, bytes)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool ImageWriter::writeFile(const QString &path, const QByteArray &bytes)
{
    plat::WriteOptions options;
    options.exactName = true;
    return plat::writeFileAtomically(path, bytes, options);
}
