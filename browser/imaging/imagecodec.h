#pragma once
// The image component of the browser: reads the eight image types into
// QImage. The type is taken from the file's first bytes and the matching
// decoder is forced, so a file is never handed to any other interpreter.
// PNG, BMP, GIF and TIFF are read row by row by our own decoders
// (rowdecoder.h) and JPEG through libjpeg (jpegcodec.h); PCX, WMF, CMYK
// JPEG, TIFF orientations 5 to 8 and whatever the row decoders leave go
// through GraphicsMagick, ICO through Qt. Decoding is safe from worker
// threads once initialize() ran.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

enum class ImageFormat { Unknown, Bmp, Gif, Jpeg, Ico, Pcx, Png, Tiff, Wmf };

// The type whose signature the bytes begin with (Unknown for any other).
ImageFormat sniffImageFormat(const QByteArray &head);
// The upper-case coder name GraphicsMagick knows the type by ("" for Ico
// and Unknown).
QString magickCoderName(ImageFormat format);

struct DecodedImage
{
    QImage image; // null when the file could not be read
    ImageFormat format = ImageFormat::Unknown;
    QString error; // why it failed (for the log; the boxes have their own texts)
    // What the component's box tells besides its own text, on a line of
    // its own (a picture beyond the limits); empty for the rest.
    QString reason;
    bool ok() const { return !image.isNull(); }
};

class ImageCodec
{
public:
    // Points GraphicsMagick at the font map beside the program, starts it
    // and sets its resource limits. Call once on the window thread, after
    // the application object exists; later calls do nothing.
    static void initialize();
    // Keeps the general component's work on the calling thread alone. Its
    // loops would otherwise start a team of threads a core from each
    // worker of the pool; the count is held per thread, so each thread
    // sets it for itself (read and ImageWriter::encode call it).
    static void componentOnThisThread();

    struct Options
    {
        // Lets decoders that can (JPEG) decode at a reduced size no smaller
        // than this; empty: full size.
        QSize decodeHint;
        // When valid, the picture comes back stretched to exactly this size
        // (the aspect ratio is not kept).
        QSize scaleTo;
        // When not Unknown, a file of any other type fails.
        ImageFormat only = ImageFormat::Unknown;
        // A full-size JPEG may come back as Format_RGB888 (three bytes a
        // pixel instead of four) for a caller that takes it.
        bool rgb888 = false;
    };

    // Reads the file. A picture with a warning (a truncated JPEG) is a
    // success; the result's image is never larger than kMaxPixels.
    static DecodedImage read(const QString &path, const Options &options);
    static DecodedImage read(const QString &path) { return read(path, Options()); }

    // The picture's size as its header gives it, read from the first bytes
    // only (JPEG, PNG, BMP, GIF); an invalid size for other files or when
    // the header does not say. format, when asked for, gets the type.
    static QSize headerSize(const QString &path, ImageFormat *format = nullptr);

    // The component's own box text for a file it could not read:
    // "Reading gif file failed", typeName being the extension shown.
    static QString readFailedText(const QString &typeName);
    // The same with reason, when there is one, on a second line.
    static QString readFailedText(const QString &typeName, const QString &reason);
    // The reason given for a picture beyond the limits, w by h pixels.
    static QString tooLargeReason(qint64 w, qint64 h);

    // Largest file read at all, and the largest picture (pixels) decoded.
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 100LL * 1000 * 1000;
};
