#include "convertjob.h"

#include "orderedbatch.h"

#include <QFileInfo>
#include <QPainter>

#include <chrono>

namespace {

// What conversions may hold at once, beyond what the decoder reserves for
// itself: the picture, the encoder's working copies and the file it makes,
// and the finished files waiting for the window. A photograph of six
// megapixels written directly takes about 36 MB, so ten run side by side.
constexpr qint64 kBudget = 360LL * 1024 * 1024;

} // namespace

struct ConvertJob::Shared : OrderedBatch<ConvertResult>
{
    ThumbKind kind;
    ImageFormat format;
    WriteSettings settings;
    int admitted = 0; // conversions started, in list order
    qint64 held = 0; // budget held by conversions in progress and waiting results

    qint64 estimate(const QString &path) const
    {
        // The picture's size from its header; else the file's size stands
        // in for it: compressed photographs hold about three pixels a byte
        // (files that compress less are only overestimated). Only JPEGs
        // are decoded at three bytes a pixel.
        ImageFormat type = ImageFormat::Unknown;
        const QSize header
            = kind == ThumbKind::Picture ? ImageCodec::headerSize(path, &type) : QSize();
        const bool packed = type == ImageFormat::Jpeg && ImageWriter::takesRgb888(format, settings);
        const qint64 perPixel
            = (packed ? 3 : 4) + ImageWriter::encodeBytesPerPixel(format, settings);
        const qint64 pixels = header.isValid() ? qint64(header.width()) * header.height()
                                               : QFileInfo(path).size() * 3;
        return std::clamp<qint64>(pixels * perPixel, 1 << 20, kBudget);
    }

    void work()
    {
        for (;;) {
            int i;
            qint64 need;
            {
                std::unique_lock lock(m);
                i = claim(lock);
                if (i < 0)
                    break;
                need = estimate(path(i));
                // Started in list order, so the budget never fills with
                // results the window cannot take before the one it waits
                // for; one conversion alone may take the whole budget.
                cv.wait(lock, [&] {
                    return cancelled || (admitted == i && (held == 0 || held + need <= kBudget));
                });
                if (cancelled)
                    break;
                ++admitted;
                held += need;
                cv.notify_all();
            }
            ConvertResult r = convert(path(i), kind, format, settings);
            std::lock_guard lock(m);
            // The file waits in memory until the window takes it.
            held += r.bytes.size() - need;
            results[size_t(i)] = std::move(r);
            cv.notify_all();
        }
        leave();
    }
};

ConvertJob::ConvertJob(const QString &folder, const QStringList &names, ThumbKind kind,
                       ImageFormat format, const WriteSettings &settings, int threads)
    : d(std::make_shared<Shared>())
{
    ImageCodec::initialize();
    d->kind = kind;
    d->format = format;
    d->settings = settings;
    const int n = d->prepare(folder, names, threads);
    d->window = n + 2;
    startWorkers(d, n);
}

ConvertJob::~ConvertJob()
{
    d->cancelAndWait();
}

bool ConvertJob::take(int i, ConvertResult &result, int waitMs)
{
    std::unique_lock lock(d->m);
    if (!d->cv.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return d->ready(i); }))
        return false;
    result = d->pop(i);
    d->held -= result.bytes.size();
    return true;
}

QImage ConvertJob::sourcePicture(const QString &path, ThumbKind kind, bool *componentFailed,
                                 bool rgb888, QString *reason)
{
    if (componentFailed)
        *componentFailed = false;
    const QSize bitmap = kind == ThumbKind::Metafile ? QSize(300, 300) : QSize(32, 32);
    ImageCodec::Options o;
    if (kind == ThumbKind::Metafile) {
        o.only = ImageFormat::Wmf;
        // Drawn at the bitmap's size, not small and then enlarged.
        o.scaleTo = bitmap;
    } else if (kind == ThumbKind::Icon) {
        o.only = ImageFormat::Ico;
    }
    o.rgb888 = rgb888;
    DecodedImage d = ImageCodec::read(path, o);
    if (!d.ok()) {
        // A file that is there but cannot be decoded is the component's to
        // report; metafiles and icons are loaded by the class library.
        if (componentFailed)
            *componentFailed = kind == ThumbKind::Picture && QFileInfo(path).isFile();
        if (reason)
            *reason = d.reason;
        return QImage();
    }
    if (kind == ThumbKind::Picture)
        return std::move(d.image);
    QImage out(bitmap, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), bitmap), d.image);
    return out;
}

ConvertResult ConvertJob::convert(const QString &path, ThumbKind kind, ImageFormat format,
                                  const WriteSettings &settings)
{
    ConvertResult r;
    bool componentFailed = false;
    QImage picture = sourcePicture(path, kind, &componentFailed,
                                   ImageWriter::takesRgb888(format, settings), &r.reason);
    if (picture.isNull()) {
        r.outcome = componentFailed ? ConvertResult::ReadFailed : ConvertResult::Unreadable;
        return r;
    }
    r.bytes = ImageWriter::encode(std::move(picture), format, settings);
    r.outcome = r.bytes.isEmpty() ? ConvertResult::WriteFailed : ConvertResult::Encoded;
    return r;
}

QString ConvertedName(const QString &name, const QString &ext)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot) : name) + ext;
}
