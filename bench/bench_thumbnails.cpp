// Times the browser's own thumbnail build into the real list view.
//
//   bench_thumbnails FOLDER [EXT [RUNS]]   build EXT (default jpg) RUNS times
//   bench_thumbnails --make-mixed FOLDER   fill FOLDER with pictures of all
//                                          eight types
//
// Prints one line per build: "build ext=jpg items=200 wall_ms=... maxrss_kib=...".
#include "browser/browserglobals.h"
#include "browser/directorylistbox.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform1.h"
#include "browser/thumblistview.h"
#include "fixtures.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/resource.h>

#include <cstdio>

namespace {

long maxRssKib()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

int makeMixed(const QString &folder)
{
    QDir().mkpath(folder);
    int made = 0;
    for (const char *ext : {"bmp", "gif", "jpg", "ico", "pcx", "png", "tif", "wmf"}) {
        for (int i = 0; i < 25; ++i) {
            const QString name
                = QDir(folder).filePath(QString("mixed%1.%2").arg(i, 2, 10, QChar('0')).arg(ext));
            const bool small = QString(ext) == "ico";
            if (!fixtures::writePicture(name, small ? 48 : 1200, small ? 48 : 800))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            else
                ++made;
        }
    }
    std::printf("made %d pictures in %s\n", made, qPrintable(folder));
    return made == 200 ? 0 : 1;
}

QString buttonFor(const QString &ext)
{
    static const QHash<QString, QString> names {
        {"bmp", "BmpButton"}, {"gif", "GifButton"}, {"jpg", "JpegButton"}, {"ico", "IconButton"},
        {"pcx", "PcxButton"}, {"png", "PngButton"}, {"tif", "TiffButton"}, {"wmf", "WmfButton"}};
    return names.value(ext);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Never the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ImageCodec::initialize();
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == "--make-mixed")
        return makeMixed(args.at(2));
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_thumbnails FOLDER [EXT [RUNS]] | --make-mixed FOLDER\n");
        return 2;
    }
    const QString folder = QDir(args.at(1)).absolutePath();
    const QString ext = args.size() > 2 ? args.at(2) : QStringLiteral("jpg");
    const int runs = args.size() > 3 ? args.at(3).toInt() : 1;

    // A box would wait for a click; count them instead.
    int boxes = 0;
    plat::setMessageBoxHandler([&](const plat::MessageBoxRequest &) {
        ++boxes;
        return plat::MsgOk;
    });

    // Start on an empty folder so the first list costs nothing.
    const QString empty = QDir::temp().filePath("pixoria-bench-empty");
    QDir().mkpath(empty);
    QDir::setCurrent(empty);
    TForm1 form;
    form.buildThreads = qEnvironmentVariableIntValue("PIXORIA_BENCH_THREADS");
    form.show();
    form.FormActivate();
    form.DirectoryListBox1->setDirectory(folder);
    auto *button = form.findChild<QToolButton *>(buttonFor(ext));
    if (!button) {
        std::fprintf(stderr, "unknown type %s\n", qPrintable(ext));
        return 2;
    }
    for (int r = 0; r < runs; ++r) {
        // Another type first, so the click below really changes type.
        form.findChild<QToolButton *>(ext == "bmp" ? "GifButton" : "BmpButton")->click();
        form.DirectoryListBox1->setDirectory(empty);
        form.DirectoryListBox1->setDirectory(folder);
        boxes = 0;
        QElapsedTimer t;
        t.start();
        button->click();
        const qint64 ms = t.elapsed();
        std::printf("build ext=%s items=%d wall_ms=%lld maxrss_kib=%ld boxes=%d\n", qPrintable(ext),
                    form.ListView1->count(), ms, maxRssKib(), boxes);
        std::fflush(stdout);
    }
    return 0;
}
