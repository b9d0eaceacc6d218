#pragma once
// The state a batch of files shares with its workers on the worker pool:
// the workers claim the files in list order, at most window ahead of the
// taker, and leave one result a file, which the window takes in increasing
// order. Each job adds its own admission and waiting policy around it.
#include "workerpool.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

template<typename Result> struct OrderedBatch
{
    QString folder;
    QStringList names;
    int window = 0; // how far workers may run ahead of the taker

    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<Result>> results;
    int next = 0; // next index to claim
    int taken = 0; // indexes below this were taken
    int running = 0; // workers alive
    bool cancelled = false;

    // Sets the batch up and gives how many workers it runs (threads 0: the
    // pool's size; never more than there are files).
    int prepare(const QString &batchFolder, const QStringList &batchNames, int threads)
    {
        folder = batchFolder;
        names = batchNames;
        results.resize(size_t(names.size()));
        return std::min<int>(threads > 0 ? threads : workerPool().maxThreadCount(),
                             int(names.size()));
    }

    QString path(int i) const { return QDir(folder).filePath(names.at(i)); }

    // With m held: waits until the next file is within the window and
    // claims it; -1 when every file is claimed or the batch is cancelled.
    int claim(std::unique_lock<std::mutex> &lock)
    {
        cv.wait(lock,
                [&] { return cancelled || next >= int(names.size()) || next < taken + window; });
        if (cancelled || next >= int(names.size()))
            return -1;
        return next++;
    }

    // A worker ends.
    void leave()
    {
        std::lock_guard lock(m);
        --running;
        cv.notify_all();
    }

    bool ready(int i) const { return results[size_t(i)].has_value(); }

    // With m held and results[i] ready: hands it over and lets the workers
    // run on.
    Result pop(int i)
    {
        Result r = std::move(*results[size_t(i)]);
        results[size_t(i)].reset();
        taken = std::max(taken, i + 1);
        cv.notify_all();
        return r;
    }

    // Drops what is not started yet and waits for the work in progress.
    void cancelAndWait()
    {
        std::unique_lock lock(m);
        cancelled = true;
        cv.notify_all();
        cv.wait(lock, [&] { return running == 0; });
    }
};

// Starts n workers, each running batch->work() until it returns; each holds
// the batch, so it outlives the job that made it.
template<typename Batch> void startWorkers(const std::shared_ptr<Batch> &batch, int n)
{
    batch->running = n;
    for (int t = 0; t < n; ++t) {
        std::shared_ptr<Batch> s = batch;
        workerPool().start([s] { s->work(); });
    }
}
