#pragma once
// Decodes the thumbnails of one list build on a pool of worker threads,
// ahead of the window, which takes them one by one in file order. Only a
// bounded number of finished cells wait at any time, so a large folder does
// not pile up in memory when the window is slower than the decoders.
#include <QImage>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

enum class ThumbKind {
    Picture, // the image component: any of the eight types by content
    Metafile, // a WMF file through the metafile loader
    Icon, // an ICO file
};

struct ThumbResult
{
    enum Outcome {
        Done, // image holds the cell
        ComponentFailed, // the component could not read it: its box, an empty cell
        Failed, // could not be rendered: an "Error" cell
    };
    Outcome outcome = Failed;
    QImage image; // cell-sized, white made transparent, when Done
    QString reason; // the second line of the component's box, if any
};

class ThumbnailJob
{
public:
    // Starts decoding names (relative to folder) at once. threads 0: one per
    // core.
    ThumbnailJob(const QString &folder, const QStringList &names, QSize cell, ThumbKind kind,
                 int threads = 0);
    // Drops what is not decoded yet and waits for the decodes in progress.
    ~ThumbnailJob();
    ThumbnailJob(const ThumbnailJob &) = delete;
    ThumbnailJob &operator=(const ThumbnailJob &) = delete;

    // The result for names[i], waiting for it when needed. Take them in
    // increasing order. While the wait lasts, whileWaiting runs about every
    // pollMs milliseconds (the window lets its events through).
    ThumbResult take(int i, const std::function<void()> &whileWaiting = {}, int pollMs = 100);

    // What one decode gives, without the pool (also used by the tests).
    static ThumbResult render(const QString &path, QSize cell, ThumbKind kind);

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

// The cell of the list for a thumbnail that failed: "Error" at its top-left
// corner on white, white transparent. Window thread only (it draws text).
QImage errorCell(QSize cell);
// An empty (all transparent white) cell.
QImage emptyCell(QSize cell);
