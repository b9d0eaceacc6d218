#pragma once
// Converts a batch of files on the worker threads: each is read and encoded
// in memory ahead of the window, which takes the results one by one in list
// order, asks its overwrite question and writes the file. Only a few
// finished results wait at any time, and a decode takes its share of a
// memory budget first, so a large batch does not pile up in memory.
#include "imagewriter.h"
#include "thumbnailjob.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

struct ConvertResult
{
    enum Outcome {
        Encoded, // bytes hold the new file
        ReadFailed, // the component could not decode it (its box)
        Unreadable, // not loaded at all ("Error Reading File ")
        WriteFailed, // the component could not encode it (its box)
    };
    Outcome outcome = Unreadable;
    QByteArray bytes;
    QString reason; // the second line of the component's box, if any
};

class ConvertJob
{
public:
    // names relative to folder; kind tells metafiles and icons (drawn on a
    // bitmap of 300 by 300 and 32 by 32 first) from pictures. threads 0:
    // the pool's size.
    ConvertJob(const QString &folder, const QStringList &names, ThumbKind kind, ImageFormat format,
               const WriteSettings &settings, int threads = 0);
    // Drops what is not converted yet and waits for the work in progress.
    ~ConvertJob();
    ConvertJob(const ConvertJob &) = delete;
    ConvertJob &operator=(const ConvertJob &) = delete;

    // The result for names[i] when it is ready within waitMs; take them in
    // increasing order.
    bool take(int i, ConvertResult &result, int waitMs);

    // What one conversion gives, without the pool.
    static ConvertResult convert(const QString &path, ThumbKind kind, ImageFormat format,
                                 const WriteSettings &settings);
    // The picture a conversion writes: the file's own, or a metafile or an
    // icon stretched over its bitmap on white. Null when it cannot be read;
    // componentFailed tells whether the component itself failed, and reason
    // what its box adds. rgb888: a photograph may come as Format_RGB888. A
    // metafile is drawn at the bitmap's size.
    static QImage sourcePicture(const QString &path, ThumbKind kind, bool *componentFailed,
                                bool rgb888 = false, QString *reason = nullptr);

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

// The output name of a conversion: name with its extension replaced by ext
// (".jpg"), or ext appended when it has none.
QString ConvertedName(const QString &name, const QString &ext);
