#include "thumbnailjob.h"

#include "imagecodec.h"
#include "workerpool.h"

#include <QDir>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace {

QThreadPool &decodePool()
{
    return workerPool();
}

// White is the transparent colour of the image lists.
void whiteToTransparent(QImage &img)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is left out of the test: FFFFFFFF becomes 00FFFFFF, while the near-white
            // FFFFFFFE stays opaque.
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0x00FFFFFFu;
        }
    }
}

// Stretches to the cell without keeping proportions. Only pictures with alpha need painting over
// the white ground; the others replace it outright.
QImage onWhite(const QImage &picture, QSize cell)
{
    QImage out(cell, QImage::Format_ARGB32);
    out.fill(Qt::white);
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

struct ThumbnailJob::Shared
{
    QString folder;
    QStringList names;
    QSize cell;
    ThumbKind kind;
    int window = 0; // how far decoders may run ahead of the taker

    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<ThumbResult>> results;
    int next = 0; // next index to decode
    int taken = 0; // indexes below this were taken
    int running = 0; // decoders alive
    bool cancelled = false;

    void work()
    {
        for (;;) {
            int i;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] {
                    return cancelled || next >= int(names.size()) || next < taken + window;
                });
                if (cancelled || next >= int(names.size()))
                    break;
                i = next++;
            }
            ThumbResult r = render(QDir(folder).filePath(names.at(i)), cell, kind);
            std::lock_guard lock(m);
            results[size_t(i)] = std::move(r);
            cv.notify_all();
        }
        std::lock_guard lock(m);
        --running;
        cv.notify_all();
    }
};

ThumbnailJob::ThumbnailJob(const QString &folder, const QStringList &names, QSize cell,
                           ThumbKind kind, int threads)
    : d(std::make_shared<Shared>())
{
    ImageCodec::initialize();
    d->folder = folder;
    d->names = names;
    d->cell = cell;
    d->kind = kind;
    d->results.resize(size_t(names.size()));
    QThreadPool &pool = decodePool();
    const int n = std::min<int>(threads > 0 ? threads : pool.maxThreadCount(), int(names.size()));
    d->window = std::max(4 * n, 32);
    d->running = n;
    for (int t = 0; t < n; ++t) {
        std::shared_ptr<Shared> s = d;
        pool.start([s] { s->work(); });
    }
}

ThumbnailJob::~ThumbnailJob()
{
    std::unique_lock lock(d->m);
    d->cancelled = true;
    d->cv.notify_all();
    d->cv.wait(lock, [&] { return d->running == 0; });
}

ThumbResult ThumbnailJob::take(int i, const std::function<void()> &whileWaiting, int pollMs)
{
    std::unique_lock lock(d->m);
    const auto ready = [&] { return d->results[size_t(i)].has_value(); };
    if (whileWaiting) {
        while (!d->cv.wait_for(lock, std::chrono::milliseconds(pollMs), ready)) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    d->cv.wait(lock, ready);
    ThumbResult r = std::move(*d->results[size_t(i)]);
    d->results[size_t(i)].reset();
    d->taken = std::max(d->taken, i + 1);
    d->cv.notify_all();
    return r;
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
        r.outcome = kind == ThumbKind::Picture ? ThumbResult::ComponentFailed : ThumbResult::Failed;
        return r;
    }
    r.image = onWhite(d.image, cell);
    // A null image here means the cell could not be made.
    r.outcome = r.image.isNull() ? ThumbResult::Failed : ThumbResult::Done;
    return r;
}

QImage errorCell(QSize cell)
{
    QImage out(cell, QImage::Format_ARGB32);
    out.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are changed directly.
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
