/*
 * Worker threads turn the pictures of a folder into cells of one fixed size, with white as the
 * see-through colour. Each worker claims an index under the shared mutex, decodes and fits that
 * picture with the mutex released, then stores the result and wakes the waiters. The caller
 * collects results by index through take(), which blocks until the one asked for is ready.
 */
#include "thumbnailjob.h"

#include "imagecodec.h"
#include "orderedbatch.h"

#include <QPainter>

#include <chrono>

namespace {

// White is the transparent colour of the image lists.
void whiteToTransparent(QImage &img)
{
    // Expects 32-bit pixels with straight alpha. The test ignores alpha, so 0xFFFFFFFF becomes
    // 0x00FFFFFF, while the near-white 0xFFFFFFFE stays opaque.
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0x00FFFFFFu;
        }
    }
}

QImage onWhite(const QImage &picture, QSize cell)
{
    QImage out(cell, QImage::Format_ARGB32);
    out.fill(Qt::white);
    // Painting blends translucent pixels into the white ground, so wholly transparent ones end up
    // white and are cleared below. Either branch stretches to the cell without keeping
    // proportions.
    if (picture.hasAlphaChannel()) {
        QPainter p(&out);
        p.drawImage(QRect(QPoint(0, 0), cell), picture);
    } else {
        out = picture.size() == cell
            ? picture.convertToFormat(QImage::Format_ARGB32)
            : picture.scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
    }
    whiteToTransparent(out);
    return out;
}

} // namespace

struct ThumbnailJob::Shared : OrderedBatch<ThumbResult>
{
    QSize cell;
    ThumbKind kind;

    void work()
    {
        for (;;) {
            int i;
            {
                std::unique_lock lock(m);
                i = claim(lock);
                // The break also releases the lock, so leave() is called without it.
                if (i < 0)
                    break;
            }
            ThumbResult r = render(path(i), cell, kind);
            std::lock_guard lock(m);
            results[size_t(i)] = std::move(r);
            cv.notify_all();
        }
        leave();
    }
};

ThumbnailJob::ThumbnailJob(const QString &folder, const QStringList &names, QSize cell,
                           ThumbKind kind, int threads)
    : d(std::make_shared<Shared>())
{
    ImageCodec::initialize();
    d->cell = cell;
    d->kind = kind;
    // Workers read cell and kind without locking, so both must be set before startWorkers(). The
    // window is at least 32: 4 threads give 32, 12 give 48.
    const int n = d->prepare(folder, names, threads);
    d->window = std::max(4 * n, 32);
    startWorkers(d, n);
}

ThumbnailJob::~ThumbnailJob()
{
    d->cancelAndWait();
}

ThumbResult ThumbnailJob::take(int i, const std::function<void()> &whileWaiting, int pollMs)
{
    std::unique_lock lock(d->m);
    const auto ready = [&] { return d->ready(i); };
    if (whileWaiting) {
        while (!d->cv.wait_for(lock, std::chrono::milliseconds(pollMs), ready)) {
            // Workers need this mutex to store results, so it is released while the callback runs.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    d->cv.wait(lock, ready);
    return d->pop(i);
}

ThumbResult ThumbnailJob::render(const QString &path, QSize cell, ThumbKind kind)
{
    ImageCodec::Options o;
    o.scaleTo = cell;
    switch (kind) {
    case ThumbKind::Picture:
        // About twice the cell keeps the stretch smooth while the JPEG
        // decoder skips most of the work.
        o.decodeHint = cell * 2;
        break;
    case ThumbKind::Metafile:
        o.only = ImageFormat::Wmf;
        break;
    case ThumbKind::Icon:
        o.only = ImageFormat::Ico;
        break;
    }
    ThumbResult r;
    const DecodedImage d = ImageCodec::read(path, o);
    if (!d.ok()) {
        // Only a failed Picture is reported as ComponentFailed; the kinds tied to one format
        // report Failed.
        r.outcome = kind == ThumbKind::Picture ? ThumbResult::ComponentFailed : ThumbResult::Failed;
        r.reason = d.reason;
        return r;
    }
    r.image = onWhite(d.image, cell);
    r.outcome = r.image.isNull() ? ThumbResult::Failed : ThumbResult::Done;
    return r;
}

QImage errorCell(QSize cell)
{
    QImage out(cell, QImage::Format_ARGB32);
    out.fill(Qt::white);
    {
        // The inner scope ends painting before the pixels are edited directly.
        QPainter p(&out);
        p.setPen(Qt::black);
        const QFontMetrics fm(p.font());
        p.drawText(QPoint(0, fm.ascent()), QStringLiteral("Error"));
    }
    whiteToTransparent(out);
    return out;
}

QImage emptyCell(QSize cell)
{
    QImage out(cell, QImage::Format_ARGB32);
    out.fill(QColor(255, 255, 255, 0));
    return out;
}
