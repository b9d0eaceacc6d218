#include "imagecodec.h"

#include "jpegcodec.h"
#include "rowdecoder.h"

#include "platform/files.h"

#include <Magick++.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QWaitCondition>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <omp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decoding large pictures at full size on several threads at once could
// take gigabytes; each decode reserves what it will roughly need from this
// budget first, and one that alone exceeds it waits to run by itself.
class MemoryBudget
{
public:
    explicit MemoryBudget(qint64 capacity) : m_capacity(capacity), m_free(capacity) { }
    qint64 acquire(qint64 bytes)
    {
        bytes = std::clamp<qint64>(bytes, 0, m_capacity);
        QMutexLocker lock(&m_mutex);
        while (m_free < bytes)
            m_changed.wait(&m_mutex);
        m_free -= bytes;
        return bytes;
    }
    void release(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        m_free += bytes;
        m_changed.wakeAll();
    }

private:
    const qint64 m_capacity;
    qint64 m_free;
    QMutex m_mutex;
    QWaitCondition m_changed;
};

MemoryBudget &budget()
{
    static MemoryBudget b(96LL * 1024 * 1024);
    return b;
}

class Reservation
{
public:
    Reservation() = default;
    ~Reservation() { reset(); }
    void resize(qint64 bytes)
    {
        // Released before waiting again, so two decodes never hold a part
        // of the budget each while waiting for the rest.
        if (bytes <= m_bytes)
            return;
        reset();
        m_bytes = budget().acquire(bytes);
    }
    void reset()
    {
        if (m_bytes)
            budget().release(m_bytes);
        m_bytes = 0;
    }

private:
    qint64 m_bytes = 0;
};

bool isPcxHeader(const uchar *p, qsizetype n)
{
    // Maker byte, a known version, RLE or no encoding, and a sane depth.
    if (n < 128 || p[0] != 0x0A)
        return false;
    if (p[1] != 0 && p[1] != 2 && p[1] != 3 && p[1] != 4 && p[1] != 5)
        return false;
    if (p[2] > 1)
        return false;
    return p[3] == 1 || p[3] == 2 || p[3] == 4 || p[3] == 8;
}

DecodedImage failure(ImageFormat f, const QString &why)
{
    DecodedImage d;
    d.format = f;
    d.error = why;
    return d;
}

DecodedImage tooLarge(ImageFormat f, qint64 w, qint64 h)
{
    DecodedImage d = failure(f, QStringLiteral("picture too large"));
    d.reason = ImageCodec::tooLargeReason(w, h);
    return d;
}

// Picks the frame of an icon file that suits the wanted size best: the
// smallest that is at least as large, else the largest.
DecodedImage readIcon(const QByteArray &bytes, const ImageCodec::Options &o)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "ico");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize want = o.scaleTo.isValid() ? o.scaleTo : o.decodeHint;
    QImage best;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count && i < 64; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage frame = reader.read();
        if (frame.isNull())
            continue;
        if (best.isNull())
            best = frame;
        else if (want.isValid()) {
            const bool fits = frame.width() >= want.width() && frame.height() >= want.height();
            const bool bestFits = best.width() >= want.width() && best.height() >= want.height();
            if ((fits && (!bestFits || frame.width() < best.width()))
                || (!fits && !bestFits && frame.width() > best.width()))
                best = frame;
        } else if (frame.width() * frame.height() > best.width() * best.height()) {
            best = frame;
        }
    }
    if (best.isNull())
        return failure(ImageFormat::Ico, reader.errorString());
    best = best.convertToFormat(QImage::Format_ARGB32);
    if (o.scaleTo.isValid() && best.size() != o.scaleTo)
        best = best.scaled(o.scaleTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    DecodedImage d;
    d.format = ImageFormat::Ico;
    d.image = best;
    return d;
}

// The size in a JPEG's frame header, read straight from the bytes: cheaper
// than asking the library to ping, which matters for folders of photos.
bool jpegFrameSize(const uchar *p, qint64 n, qint64 &cols, qint64 &rows)
{
    qint64 i = 2;
    while (i + 9 < n) {
        if (p[i] != 0xFF)
            return false;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i + 8 >= n)
            return false;
        const uchar m = p[i];
        const qint64 len = (qint64(p[i + 1]) << 8) | p[i + 2];
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            rows = (qint64(p[i + 4]) << 8) | p[i + 5];
            cols = (qint64(p[i + 6]) << 8) | p[i + 7];
            return rows > 0 && cols > 0;
        }
        if (m == 0xDA || m == 0xD9 || len < 2)
            return false;
        i += 1 + len;
    }
    return false;
}

// The reduction the JPEG decoder will apply for the hint: the largest power
// of two up to 8 that keeps the picture no smaller than the hint.
int jpegReduction(qint64 cols, qint64 rows, QSize hint)
{
    if (!hint.isValid() || hint.isEmpty())
        return 1;
    int r = 1;
    while (r < 8 && cols / (r * 2) >= hint.width() && rows / (r * 2) >= hint.height())
        r *= 2;
    return r;
}

// libjpeg's corrupt-data messages (stray bytes before a marker) are warnings
// that leave the picture usable; the library would turn a handful of them
// into an error. Still bounded, as each costs work.
void allowJpegWarnings(Magick::Image &img, ImageFormat fmt)
{
    if (fmt == ImageFormat::Jpeg)
        img.defineValue("jpeg", "max-warnings", "1000");
}

// True when path names the file open as fd (same device and inode, and
// unchanged in size and time since).
bool sameFile(int fd, const QString &path)
{
    struct stat a
    {
    }, b {};
    return ::fstat(fd, &a) == 0 && ::stat(plat::encodeFileName(path).constData(), &b) == 0
        && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino
        && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

DecodedImage readWithMagick(char *data, qint64 size, ImageFormat fmt, Reservation &reserve,
                            const ImageCodec::Options &o, const QString &path, int fd)
{
    const std::string coder = magickCoderName(fmt).toStdString();
    Magick::Blob blob;
    blob.updateNoCopy(data, size_t(size), Magick::Blob::NewAllocator);

    qint64 cols = 0, rows = 0;
    double xDpi = 0, yDpi = 0;
    const bool sized = fmt == ImageFormat::Jpeg
        && jpegFrameSize(reinterpret_cast<const uchar *>(data), size, cols, rows);
    if (!sized) {
        try {
            Magick::Image probe;
            probe.magick(coder);
            allowJpegWarnings(probe, fmt);
            probe.subImage(0);
            probe.subRange(1);
            probe.ping(blob);
            cols = probe.columns();
            rows = probe.rows();
            xDpi = probe.xResolution();
            yDpi = probe.yResolution();
        } catch (const Magick::Warning &) {
            // A warning still leaves the dimensions read; only an error counts.
        } catch (const std::exception &e) {
            return failure(fmt, QString::fromLocal8Bit(e.what()));
        }
    }
    const bool hinted = fmt == ImageFormat::Jpeg && o.decodeHint.isValid();
    if (cols > 0 && rows > 0) {
        const int r = hinted ? jpegReduction(cols, rows, o.decodeHint) : 1;
        const qint64 pixels = ((cols + r - 1) / r) * ((rows + r - 1) / r);
        if (pixels > ImageCodec::kMaxPixels)
            return tooLarge(fmt, cols, rows);
        // Sixteen-bit RGBA pixels in the library, some decoders' own copy
        // of the raw rows, then eight-bit pixels here.
        reserve.resize(size + pixels * 16);
    }

    Magick::Image img;
    try {
        img.magick(coder);
        img.subImage(0);
        img.subRange(1);
        if (hinted)
            img.size(Magick::Geometry(o.decodeHint.width(), o.decodeHint.height()));
        allowJpegWarnings(img, fmt);
        // A metafile is a drawing: drawn at the size it is shown at, so it
        // is not drawn small and then enlarged.
        const bool toCell = o.scaleTo.isValid() && !o.scaleTo.isEmpty();
        if (fmt == ImageFormat::Wmf && toCell && cols > 0 && rows > 0) {
            const double dx = (xDpi > 0 ? xDpi : 72.0) * o.scaleTo.width() / double(cols);
            const double dy = (yDpi > 0 ? yDpi : 72.0) * o.scaleTo.height() / double(rows);
            img.density(Magick::Geometry(
                QStringLiteral("%1x%2").arg(dx, 0, 'f', 4).arg(dy, 0, 'f', 4).toStdString()));
        }
        img.read(blob);
    } catch (const Magick::Warning &) {
        // A truncated or slightly damaged file still gives its picture.
    } catch (const std::exception &e) {
        // Some strip layouts fail in the TIFF reader from memory only; read
        // those from the file itself, still as TIFF alone, when the name
        // still leads to the file judged above.
        if (fmt != ImageFormat::Tiff || !sameFile(fd, path))
            return failure(fmt, QString::fromLocal8Bit(e.what()));
        img = Magick::Image();
        try {
            img.magick(coder);
            img.subImage(0);
            img.subRange(1);
            img.read(coder + ':' + plat::encodeFileName(path).toStdString());
        } catch (const Magick::Warning &) {
        } catch (const std::exception &e2) {
            return failure(fmt, QString::fromLocal8Bit(e2.what()));
        }
    }
    blob = Magick::Blob();
    try {
        if (!img.isValid() || img.columns() == 0 || img.rows() == 0)
            return failure(fmt, QStringLiteral("no picture"));
        if (qint64(img.columns()) * img.rows() > ImageCodec::kMaxPixels)
            return tooLarge(fmt, img.columns(), img.rows());
        if (img.colorSpace() != Magick::RGBColorspace)
            img.colorSpace(Magick::RGBColorspace);
        if (o.scaleTo.isValid() && !o.scaleTo.isEmpty()
            && (int(img.columns()) != o.scaleTo.width() || int(img.rows()) != o.scaleTo.height())) {
            Magick::Geometry g(o.scaleTo.width(), o.scaleTo.height());
            g.aspect(true);
            img.scale(g);
        }
        const int w = int(img.columns());
        const int h = int(img.rows());
        QImage out(w, h, QImage::Format_ARGB32);
        if (out.isNull())
            return failure(fmt, QStringLiteral("out of memory"));
        const bool alpha = img.matte();
        // Format_ARGB32 holds B, G, R, A in memory on little-endian
        // machines; rows have no padding at four bytes a pixel.
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");
        img.write(0, 0, unsigned(w), unsigned(h), alpha ? "BGRA" : "BGRP", Magick::CharPixel,
                  out.bits());
        if (!alpha) {
            for (int y = 0; y < h; ++y) {
                auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] |= 0xFF000000u;
            }
        }
        DecodedImage d;
        d.format = fmt;
        d.image = out;
        return d;
    } catch (const Magick::Warning &) {
        return failure(fmt, QStringLiteral("conversion warning"));
    } catch (const std::exception &e) {
        return failure(fmt, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

ImageFormat sniffImageFormat(const QByteArray &head)
{
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype n = head.size();
    auto starts = [&](const char *sig, qsizetype len) {
        return n >= len && memcmp(p, sig, size_t(len)) == 0;
    };
    if (starts("BM", 2) && n >= 26)
        return ImageFormat::Bmp;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return ImageFormat::Gif;
    if (starts("\xFF\xD8\xFF", 3))
        return ImageFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::Png;
    // Classic TIFF, and BigTIFF (version 43).
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return ImageFormat::Tiff;
    // A placeable metafile, or a plain one (memory or disk type, header of
    // nine words, Windows 3 or earlier version).
    if (starts("\xD7\xCD\xC6\x9A", 4))
        return ImageFormat::Wmf;
    if (n >= 6 && (p[0] == 1 || p[0] == 2) && p[1] == 0 && p[2] == 9 && p[3] == 0 && p[5] <= 3)
        return ImageFormat::Wmf;
    // Reserved word 0, type 1 (icon), at least one image.
    if (n >= 6 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0 && (p[4] || p[5]))
        return ImageFormat::Ico;
    if (isPcxHeader(p, n))
        return ImageFormat::Pcx;
    return ImageFormat::Unknown;
}

QString magickCoderName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Bmp:
        return QStringLiteral("BMP");
    case ImageFormat::Gif:
        return QStringLiteral("GIF");
    case ImageFormat::Jpeg:
        return QStringLiteral("JPEG");
    case ImageFormat::Pcx:
        return QStringLiteral("PCX");
    case ImageFormat::Png:
        return QStringLiteral("PNG");
    case ImageFormat::Tiff:
        return QStringLiteral("TIFF");
    case ImageFormat::Wmf:
        return QStringLiteral("WMF");
    case ImageFormat::Ico:
    case ImageFormat::Unknown:
        break;
    }
    return QString();
}

void ImageCodec::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Pixel buffers are large and short-lived, on many threads: with a
        // fixed threshold they are mapped and given back when freed, instead
        // of each thread's heap keeping its largest picture for good.
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        // Smaller blocks (file bytes, reduced photos) are reused across
        // decodes rather than handed back and faulted in again each time.
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        // Debian's own font map names Ghostscript fonts it no longer ships;
        // ours, beside the program, names the URW files instead.
        const QString mine = QDir(plat::programFolder()).filePath(QStringLiteral("magick"));
        QByteArray path = QFile::encodeName(mine);
        const QByteArray before = qgetenv("MAGICK_CONFIGURE_PATH");
        if (!before.isEmpty())
            path += ':' + before;
        qputenv("MAGICK_CONFIGURE_PATH", path);
        Magick::InitializeMagick(QFile::encodeName(plat::programFolder()).constData());
        componentOnThisThread();
        // Decodes run on a pool of our own; the library's own threads on
        // top of it would only fight over the same cores.
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, 65535);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, 65535);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, 2048LL * 1024 * 1024);
        // Pictures are kept in memory only: no pixel caches in files.
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, 0);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
    });
}

void ImageCodec::componentOnThisThread()
{
    thread_local bool set = false;
    if (!set) {
        omp_set_num_threads(1);
        set = true;
    }
}

DecodedImage ImageCodec::read(const QString &path, const Options &o)
{
    componentOnThisThread();
    // Opened without waiting, and judged by what was opened: a pipe (or a
    // file swapped for one since the folder was listed) would block the
    // open until some writer came, and a device never ends.
    const int fd
        = ::open(plat::encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(ImageFormat::Unknown, QString::fromLocal8Bit(strerror(errno)));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(ImageFormat::Unknown, QStringLiteral("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(ImageFormat::Unknown, file.errorString());
    }
    const qint64 size = file.size();
    if (size <= 0)
        return failure(ImageFormat::Unknown, QStringLiteral("empty file"));
    if (size > kMaxFileBytes) {
        DecodedImage d = failure(ImageFormat::Unknown, QStringLiteral("file too large"));
        d.reason = QStringLiteral("File too large: %1 MB (at most %2 MB)")
                       .arg((size + (1 << 20) - 1) >> 20)
                       .arg(kMaxFileBytes >> 20);
        return d;
    }

    Reservation reserve;
    // The types that are often large are read a few rows at a time from the
    // file opened above, straight into the size wanted (TIFF always, as the
    // general component fails on some strip layouts read from memory); a
    // file of a kind they do not take goes on to the general component.
    {
        char head[256];
        const qint64 n = std::min<qint64>(size, qint64(sizeof head));
        if (::pread(fd, head, size_t(n), 0) != ssize_t(n))
            return failure(ImageFormat::Unknown, QStringLiteral("short read"));
        const ImageFormat early = sniffImageFormat(QByteArray::fromRawData(head, int(n)));
        const bool thumb = o.scaleTo.isValid() && !o.scaleTo.isEmpty();
        const bool allowed = o.only == ImageFormat::Unknown || o.only == early;
        // Full-size PNG, BMP and GIF too (viewing, converting): four bytes
        // a pixel instead of the component's sixteen-bit copy as well.
        if (allowed
            && (early == ImageFormat::Tiff || early == ImageFormat::Png || early == ImageFormat::Bmp
                || early == ImageFormat::Gif)) {
            RowDecodeResult rd = decodeByRows(fd, size, early, o.scaleTo,
                                              [&](qint64 bytes) { reserve.resize(bytes); });
            if (rd.status == RowDecodeResult::TooLarge)
                return tooLarge(early, rd.width, rd.height);
            if (rd.status == RowDecodeResult::Done) {
                DecodedImage d;
                d.format = early;
                d.image = rd.image;
                if (thumb && d.image.size() != o.scaleTo)
                    d.image = d.image.scaled(o.scaleTo, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
                if (!thumb)
                    d.image = d.image.convertToFormat(QImage::Format_ARGB32);
                if (!d.image.isNull())
                    return d;
            }
        }
    }
    reserve.resize(size);
    // The bytes are read once; the type is judged and the picture decoded
    // from the same bytes, so the file cannot change in between.
    char *data = new (std::nothrow) char[size_t(size)];
    if (!data)
        return failure(ImageFormat::Unknown, QStringLiteral("out of memory"));
    const qint64 got = file.read(data, size);
    if (got != size) {
        delete[] data;
        return failure(ImageFormat::Unknown, QStringLiteral("short read"));
    }
    const ImageFormat fmt
        = sniffImageFormat(QByteArray::fromRawData(data, int(std::min<qint64>(size, 256))));
    if (fmt == ImageFormat::Unknown || (o.only != ImageFormat::Unknown && fmt != o.only)) {
        delete[] data;
        return failure(fmt, QStringLiteral("not a readable image type"));
    }
    // Full-size JPEGs (viewing, converting) go straight through libjpeg,
    // without the component's sixteen-bit copy of the picture.
    const bool fullSize = !o.decodeHint.isValid() && !o.scaleTo.isValid();
    if (fmt == ImageFormat::Jpeg && fullSize) {
        JpegCodec::Decoded j
            = JpegCodec::decode(reinterpret_cast<const uchar *>(data), size, o.rgb888, kMaxPixels,
                                [&](qint64 bytes) { reserve.resize(bytes); });
        if (j.status == JpegCodec::TooLarge) {
            delete[] data;
            return tooLarge(fmt, j.width, j.height);
        }
        if (j.status == JpegCodec::Done) {
            delete[] data;
            DecodedImage d;
            d.format = fmt;
            d.image = std::move(j.image);
            return d;
        }
    }
    if (fmt == ImageFormat::Ico) {
        const QByteArray bytes(data, qsizetype(size));
        delete[] data;
        return readIcon(bytes, o);
    }
    return readWithMagick(data, size, fmt, reserve, o, path, fd);
}

QSize ImageCodec::headerSize(const QString &path, ImageFormat *format)
{
    if (format)
        *format = ImageFormat::Unknown;
    // Opened without waiting and read only when a regular file, as in read.
    const int fd
        = ::open(plat::encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QSize();
    struct stat st
    {
    };
    // Room for the markers a camera puts before a JPEG's frame header.
    QByteArray head(256 * 1024, Qt::Uninitialized);
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        ? ::pread(fd, head.data(), size_t(head.size()), 0)
        : -1;
    ::close(fd);
    if (got <= 0)
        return QSize();
    head.truncate(qsizetype(got));
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qint64 n = head.size();
    qint64 w = 0, h = 0;
    const ImageFormat type = sniffImageFormat(head.left(256));
    if (format)
        *format = type;
    switch (type) {
    case ImageFormat::Jpeg:
        if (!jpegFrameSize(p, n, w, h))
            return QSize();
        break;
    case ImageFormat::Png:
        if (n < 24)
            return QSize();
        w = qFromBigEndian<quint32>(p + 16);
        h = qFromBigEndian<quint32>(p + 20);
        break;
    case ImageFormat::Bmp: // the sniffer saw at least 26 bytes
        w = qFromLittleEndian<qint32>(p + 18);
        h = std::abs(qint64(qFromLittleEndian<qint32>(p + 22)));
        break;
    case ImageFormat::Gif:
        if (n < 10)
            return QSize();
        w = qFromLittleEndian<quint16>(p + 6);
        h = qFromLittleEndian<quint16>(p + 8);
        break;
    default:
        return QSize();
    }
    if (w <= 0 || h <= 0 || w > 1 << 30 || h > 1 << 30)
        return QSize();
    return QSize(int(w), int(h));
}

QString ImageCodec::readFailedText(const QString &typeName)
{
    return QStringLiteral("Reading %1 file failed").arg(typeName.toLower());
}

QString ImageCodec::readFailedText(const QString &typeName, const QString &reason)
{
    return reason.isEmpty() ? readFailedText(typeName)
                            : readFailedText(typeName) + QLatin1Char('\n') + reason;
}

QString ImageCodec::tooLargeReason(qint64 w, qint64 h)
{
    return QStringLiteral("Picture too large: %1 x %2 pixels (at most %3 million, %4 a side)")
        .arg(w)
        .arg(h)
        .arg(kMaxPixels / 1000000)
        .arg(65535);
}
