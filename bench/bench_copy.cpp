// Times the browser's copy routine: every file of one folder copied into
// another through CopyOneFile, as the Copy Files dialog does.
//
//   bench_copy SOURCE TARGET
//
// Prints "copy files=N bytes=B wall_ms=T"; exits 1 when a copy failed.
#include "browser/fileops.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_copy SOURCE TARGET\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    // A question or a failure ends the run instead of waiting for a click.
    int boxes = 0;
    plat::setMessageBoxHandler([&boxes](const plat::MessageBoxRequest &r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        ++boxes;
        return plat::MsgNo;
    });
    QDir().mkpath(target);
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files, QDir::Name);
    qint64 bytes = 0;
    QElapsedTimer t;
    t.start();
    for (const QFileInfo &fi : files) {
        if (CopyOneFile(nullptr, fi.fileName(), source, target, false) != CopyOutcome::Copied)
            return 1;
        bytes += fi.size();
    }
    std::printf("copy files=%lld bytes=%lld wall_ms=%lld\n", static_cast<long long>(files.size()),
                static_cast<long long>(bytes), static_cast<long long>(t.elapsed()));
    return boxes == 0 ? 0 : 1;
}
