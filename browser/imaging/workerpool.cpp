/*
 * Builds one shared pool on first use and never destroys it afterwards.
 */
#include "workerpool.h"

#include <QThread>

QThreadPool &workerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}
