#pragma once
// The worker threads of the browser's long operations (thumbnails and
// conversion): one per core.
#include <QThreadPool>

QThreadPool &workerPool();
