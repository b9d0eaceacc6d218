/*
 * Turns a QImage into the bytes of an image file and writes them to disk. encode checks the format
 * and the size, then takes one of two paths: GIF goes through gifPalette and GifEncoder, the other
 * formats through prepared and Magick++. Both paths settle transparency first and then apply the
 * colour depth asked for. save adds the file write, and saveAs a message box when that fails. A
 * failure travels up as an empty byte array with an optional text, and exceptions from Magick++
 * are turned into that text inside encode.
 */
#include "imagewriter.h"

#include "colourquantizer.h"
#include "gifencoder.h"
#include "platform/datafile.h"
#include "platform/messagebox.h"

#include <Magick++.h>

#include <cerrno>
#include <cstring>

#include <QHash>
#include <QPainter>

namespace {

using MagickLib::Quantum;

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
    // False for an opaque picture even where transparency may be kept; the caller uses it to
    // choose between a fourth byte that counts and one that is ignored.
    alpha = keepAlpha && transparent;
    if (alpha)
        return source.convertToFormat(QImage::Format_ARGB32);
    if (!transparent)
        return source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    // The white goes in first, since a new QImage is uninitialised and drawImage blends onto what
    // is there: half-transparent black comes out as mid grey.
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, source);
    return flat;
}

// The distinct colours of an opaque picture in the order met, when it has
// no more than limit; stops at the first colour beyond, so a photograph
// costs only its first few rows.
bool coloursOf(const QImage &rgb32, int limit, QList<QRgb> &colours)
{
    QHash<QRgb, int> seen;
    colours.clear();
    QRgb last = 0;
    bool any = false;
    for (int y = 0; y < rgb32.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        for (int x = 0; x < rgb32.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour, so it is set alike here and in
            // exactPalette; otherwise one colour could count twice or miss its index.
            const QRgb c = line[x] | 0xFF000000u;
            if (any && c == last)
                continue;
            any = true;
            last = c;
            if (seen.contains(c))
                continue;
            // Tested before adding, so a limit of 16 accepts sixteen colours and fails on the
            // seventeenth. After false the list holds only the first ones met and is no palette
            // for the picture.
            if (colours.size() == limit)
                return false;
            seen.insert(c, int(colours.size()));
            colours << c;
        }
    }
    return true;
}

// A palette picture holding exactly the given colours (no reduction, so no
// colour is changed).
Magick::Image exactPalette(const QImage &rgb32, const QList<QRgb> &colours)
{
    const int w = rgb32.width();
    const int h = rgb32.height();
    Magick::Image m(Magick::Geometry(unsigned(w), unsigned(h)), Magick::Color(0, 0, 0));
    // Gives m sole hold of its image before the raw pointer is taken, so that the writes below
    // cannot reach another Magick::Image sharing it.
    m.modifyImage();
    MagickLib::Image *im = m.image();
    if (!MagickLib::AllocateImageColormap(im, unsigned(std::max<qsizetype>(colours.size(), 1))))
        throw std::runtime_error("no colour map");
    QHash<QRgb, int> index;
    for (int i = 0; i < colours.size(); ++i) {
        const QRgb c = colours.at(i);
        im->colormap[i].red = ScaleCharToQuantum(qRed(c));
        im->colormap[i].green = ScaleCharToQuantum(qGreen(c));
        im->colormap[i].blue = ScaleCharToQuantum(qBlue(c));
        im->colormap[i].opacity = OpaqueOpacity;
        index.insert(c, i);
    }
    for (int y = 0; y < h; ++y) {
        // The order matters: SetImagePixels selects the row, AccessMutableIndexes gives the
        // indexes of that row, and SyncImagePixels stores both before the next row is selected.
        MagickLib::PixelPacket *q = MagickLib::SetImagePixels(im, 0, y, unsigned(w), 1);
        MagickLib::IndexPacket *ix = MagickLib::AccessMutableIndexes(im);
        if (!q || !ix)
            throw std::runtime_error("no pixels");
        const auto *line = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // A colour missing from the list would silently become entry 0, so colours must be the
            // full result of coloursOf for this picture.
            const int i = index.value(line[x] | 0xFF000000u);
            ix[x] = MagickLib::IndexPacket(i);
            q[x] = im->colormap[i];
        }
        if (!MagickLib::SyncImagePixels(im))
            throw std::runtime_error("no pixels");
    }
    return m;
}

Magick::Image direct(const QImage &pixels, bool alpha = false)
{
    // A QRgb of 0xFF102030 lies in memory as 30 20 10 FF, that is blue, green, red, alpha, which
    // the map names BGRA; with P the last byte is skipped as padding.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");
    return Magick::Image(unsigned(pixels.width()), unsigned(pixels.height()),
                         alpha ? "BGRA" : "BGRP", Magick::CharPixel, pixels.constBits());
}

// The picture mapped onto a fixed palette.
Magick::Image mapped(const QImage &pixels, const QList<QRgb> &palette, bool dither)
{
    // Image::map takes its colours from another image, so the palette is laid out as one row, a
    // pixel for each colour.
    Magick::Image map(Magick::Geometry(unsigned(palette.size()), 1), Magick::Color(0, 0, 0));
    for (int i = 0; i < palette.size(); ++i)
        map.pixelColor(unsigned(i), 0,
                       Magick::Color(ScaleCharToQuantum(qRed(palette.at(i))),
                                     ScaleCharToQuantum(qGreen(palette.at(i))),
                                     ScaleCharToQuantum(qBlue(palette.at(i)))));
    Magick::Image m = direct(pixels);
    m.map(map, dither);
    return m;
}

// Built on the first call and shared by the Magick++ and the GIF path, so Vga gives both the same
// sixteen colours.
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

// At most n colours: the picture's own when it has no more, else n chosen
// for it.
Magick::Image reduced(const QImage &pixels, int n, bool dither)
{
    QList<QRgb> colours;
    // A picture that already fits is neither quantized nor dithered: one with 12 colours asked for
    // 16 keeps its 12. The settings below are read by quantize, so they come before it.
    if (coloursOf(pixels, n, colours))
        return exactPalette(pixels, colours);
    Magick::Image m = direct(pixels);
    m.quantizeColors(unsigned(n));
    m.quantizeDither(dither);
    m.quantize();
    return m;
}

// The other depths end in a palette or in grey, without an alpha channel, so for them even a
// transparent PNG is laid on white; so is a transparent picture written as BMP, JPEG or PCX.
bool keepsAlpha(ImageFormat f, WriteDepth d)
{
    return (f == ImageFormat::Png || f == ImageFormat::Tiff)
        && (d == WriteDepth::ColorTrue || d == WriteDepth::Automatic);
}

Magick::Image prepared(const QImage &image, ImageFormat format, const WriteSettings &s)
{
    bool alpha = false;
    // alpha can come back true only for ColorTrue and Automatic, so the other cases below work on
    // opaque pixels.
    const QImage pixels = pixelsOf(image, keepsAlpha(format, s.depth), alpha);
    // JPEG has only grey and true colour: a reduced picture is written in
    // colour with its reduced colours (or in grey when it is black and
    // white).
    const bool jpeg = format == ImageFormat::Jpeg;
    Magick::Image m;
    Magick::ImageType type = Magick::PaletteType;
    switch (s.depth) {
    case WriteDepth::Monochrome:
        m = mapped(pixels, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, s.dither);
        type = jpeg ? Magick::GrayscaleType : Magick::BilevelType;
        break;
    case WriteDepth::Vga:
        m = mapped(pixels, vgaPalette(), s.dither);
        break;
    case WriteDepth::Color16:
        m = reduced(pixels, 16, s.dither);
        break;
    case WriteDepth::Color256:
        m = reduced(pixels, 256, s.dither);
        break;
    case WriteDepth::JpegGray: {
        // Through eight-bit grey and back, so red, green and blue are equal in the 32-bit layout
        // that direct and coloursOf read.
        const QImage grey = pixels.convertToFormat(QImage::Format_Grayscale8)
                                .convertToFormat(QImage::Format_RGB32);
        if (jpeg) {
            m = direct(grey);
        } else {
            QList<QRgb> colours;
            // The result needs no test: eight-bit grey has at most 256 levels, so the list is
            // complete.
            coloursOf(grey, 256, colours);
            m = exactPalette(grey, colours);
        }
        type = Magick::GrayscaleType;
        break;
    }
    case WriteDepth::ColorTrue:
        m = direct(pixels, alpha);
        type = alpha ? Magick::TrueColorMatteType : Magick::TrueColorType;
        break;
    case WriteDepth::Automatic: {
        QList<QRgb> colours;
        // The scan comes last because it may read the whole picture. As PNG, an opaque picture of
        // 40 colours gets a palette of 40; with 300 it is written in true colour.
        if (!alpha && !jpeg && coloursOf(pixels, 256, colours)) {
            m = exactPalette(pixels, colours);
        } else {
            m = direct(pixels, alpha);
            type = alpha ? Magick::TrueColorMatteType : Magick::TrueColorType;
        }
        break;
    }
    }
    if (jpeg && type == Magick::PaletteType)
        type = Magick::TrueColorType;
    m.type(type);
    return m;
}

// The picture as the palette picture a GIF holds. GIF has palettes only,
// so true colour, and the automatic depth of a picture of more colours, are
// reduced to 256.
QImage gifPalette(const QImage &image, const WriteSettings &s)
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

} // namespace

bool ImageWriter::canWrite(ImageFormat format)
{
    // The extension table doubles as the list of written formats: giving a format an extension
    // there makes encode accept it.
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

QByteArray ImageWriter::encode(const QImage &image, ImageFormat format,
                               const WriteSettings &settings, QString *error)
{
    // An empty array is the one sign of failure; the text is extra, and error may be null.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (!canWrite(format))
        return fail(QStringLiteral("not a written image type"));
    if (image.isNull())
        return fail(QStringLiteral("no picture"));
    // Widened before multiplying: 50000 by 50000 is 2,500,000,000, too much for a 32-bit int.
    if (qint64(image.width()) * image.height() > ImageCodec::kMaxPixels)
        return fail(QStringLiteral("picture too large"));
    if (format == ImageFormat::Gif) {
        const QImage indexed = gifPalette(image, settings);
        if (indexed.isNull())
            return fail(QStringLiteral("out of memory"));
        return GifEncoder::encode(indexed, error);
    }
    try {
        Magick::Image m = prepared(image, format, settings);
        // Sixteen-bit sources would otherwise stay sixteen-bit.
        m.depth(8);
        // A blob has no file name to tell the format, so the coder is named before the write.
        m.magick(magickCoderName(format).toStdString());
        switch (format) {
        case ImageFormat::Bmp:
            m.compressType(Magick::NoCompression);
            break;
        case ImageFormat::Jpeg:
            m.quality(unsigned(std::clamp(settings.jpegQuality, 1, 100)));
            break;
        case ImageFormat::Pcx:
            m.compressType(Magick::RLECompression);
            break;
        case ImageFormat::Png:
            m.interlaceType(settings.pngInterlaced ? Magick::LineInterlace : Magick::NoInterlace);
            break;
        case ImageFormat::Tiff:
            m.compressType(settings.tiffLzw ? Magick::LZWCompression : Magick::NoCompression);
            break;
        default:
            break;
        }
        Magick::Blob blob;
        // Magick++ throws for warnings too. Caught here, next to the write, one does not discard
        // the result; a warning thrown earlier, in prepared, reaches the outer handler and fails
        // the encoding.
        try {
            m.write(&blob);
        } catch (const Magick::Warning &) {
            // Written all the same; an empty result is caught below.
        }
        if (blob.length() == 0)
            return fail(QStringLiteral("nothing written"));
        return QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
    } catch (const Magick::Warning &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

bool ImageWriter::save(const QImage &image, const QString &path, ImageFormat format,
                       const WriteSettings &settings, QString *error)
{
    // The file is touched only after the encoding succeeded, so a failure there leaves an existing
    // file as it was.
    const QByteArray bytes = encode(image, format, settings, error);
    if (bytes.isEmpty())
        return false;
    if (!writeFile(path, bytes)) {
        // errno is read at once, before another call can overwrite it.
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

bool ImageWriter::saveAs(QWidget *parent, const QImage &image, const QString &path,
                         ImageFormat format, const WriteSettings &settings)
{
    // No error text is asked for: the box names only the format.
    if (save(image, path, format, settings))
        return true;
    plat::messageBox(parent, writeFailedText(format), QStringLiteral("Information"),
                     plat::MsgIcon::Information);
    return false;
}
