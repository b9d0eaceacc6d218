// Times the script name index on a generated program folder.
//
//   bench_scriptindex --make FOLDER NODES MAILBOXES   lay out a script of NODES
//                                                     nodes and MAILBOXES mailboxes
//   bench_scriptindex --index FOLDER [RUNS]           the rebuild, against a plain
//                                                     read of the same node files,
//                                                     and key clicks in the editor
//   bench_scriptindex --startup FOLDER                the console's start-up; prints
//                                                     the time of its steps
//                                                     ("startup_ms=") and the wall
//                                                     clock at the main window's
//                                                     first paint ("painted_ns=")
//
// --index prints "floor_ms=", "rebuild_ms=", "click_ms=" (a NOT USED key:
// save and re-index), "descend_ms=" (a PLAY MESSAGE key into a child) and
// "back_ms=" lines, each the median of RUNS.
#include "console/core/frmmainscreen.h"
#include "console/core/globals.h"
#include "console/core/setupwindows.h"
#include "console/core/startup.h"
#include "console/script/filechooser.h"
#include "console/script/frmplaymsgs.h"
#include "console/script/nodepath.h"
#include "console/script/scriptindex.h"
#include "console/script/scriptwindows.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "scriptgenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

int make(const QString &folder, int nodes, int mailboxes)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const scriptgen::Folder script = scriptgen::ownerScript(nodes, mailboxes, 3, 1);
    if (!script.writeTo(folder))
        return 1;
    // The start-up's short-form check looks for the console's own file.
    QFile kalw(QDir(folder).filePath("kalw"));
    kalw.open(QIODevice::WriteOnly);
    std::printf("made %lld files in %s\n", qlonglong(script.files.size()), qPrintable(folder));
    return 0;
}

// The node files of the folder, as full paths, listed before any timing.
std::vector<QByteArray> nodeFiles(const QString &folder)
{
    std::vector<QByteArray> out;
    for (const QString &name : QDir(folder).entryList({"*.DAT", "*.dat"}, QDir::Files))
        out.push_back(QFile::encodeName(QDir(folder).filePath(name)));
    return out;
}

// The floor: open, read and close every node file in a plain loop.
qint64 readAll(const std::vector<QByteArray> &files)
{
    char buf[4096];
    qint64 bytes = 0;
    for (const QByteArray &f : files) {
        const int fd = ::open(f.constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            bytes += n;
        ::close(fd);
    }
    return bytes;
}

int index(const QString &folder, int runs)
{
    gProgramDir = folder;
    gSystemGreeting = QStringLiteral("MAINMENU");
    gVoiceConfig = VoiceConfig();
    const std::vector<QByteArray> files = nodeFiles(folder);
    readAll(files); // both sides read from the page cache
    RebuildScriptIndex();

    std::vector<double> floor, rebuild, click, descend, back, save;
    for (int r = 0; r < runs; ++r) {
        floor.push_back(timeMs([&] { readAll(files); }));
        rebuild.push_back(timeMs([] { RebuildScriptIndex(); }));
    }
    std::printf("nodes=%d play=%d mailboxes=%d files=%zu\n", gScriptNodes.count(),
                gScriptPlayMessages.count(), gScriptMailboxes.count(), files.size());

    // Boxes are answered at once.
    int boxes = 0;
    plat::setMessageBoxHandler([&](const plat::MessageBoxRequest &) {
        ++boxes;
        return plat::MsgOk;
    });
    SeedNodePath(gSystemGreeting);
    frmPlayMsgs editor;
    editor.show();
    QCoreApplication::processEvents();
    for (int r = 0; r < runs; ++r) {
        // Key None of the root is NOT USED: save, re-index and a box.
        click.push_back(timeMs([&] { editor.cmdKey1(12)->click(); }));
        // Key 1 of the root leads to its first child, and Back returns.
        descend.push_back(timeMs([&] { editor.cmdKey1(0)->click(); }));
        back.push_back(timeMs([&] { editor.cmdSave->click(); }));
        // The save alone (written beside and renamed, synced to the disk).
        save.push_back(timeMs([&] { SaveNode(editor.editorState(), &editor); }));
    }
    std::printf("floor_ms=%.2f\nrebuild_ms=%.2f\nclick_ms=%.2f\ndescend_ms=%.2f\nback_ms=%.2f\n"
                "save_ms=%.2f\nboxes=%d depth=%d\n",
                median(floor), median(rebuild), median(click), median(descend), median(back),
                median(save), boxes, gNodeDepth);
    return 0;
}

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            timespec ts;
            clock_gettime(CLOCK_REALTIME, &ts);
            std::printf("painted_ns=%lld\n", qlonglong(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "--startup") {
        // As the console's main(), with the program folder given.
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("Callora"));
        RegisterCoreSetupWindows();
        RegisterFileChooser();
        RegisterScriptWindows();
        frmMainScreen w;
        FirstPaint paint;
        w.installEventFilter(&paint);
        StartupOptions options;
        options.programFolder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        options.programFileName = QStringLiteral("kalw");
        QElapsedTimer t;
        t.start();
        if (!RunStartup(&w, options))
            return 1;
        std::printf("startup_ms=%.2f\n", double(t.nsecsElapsed()) / 1e6);
        w.show();
        const int rc = app.exec();
        std::printf("play=%d mailboxes=%d\n", gScriptPlayMessages.count(),
                    gScriptMailboxes.count());
        return rc;
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args.at(1) == "--make")
        return make(QDir(args.at(2)).absolutePath(), args.at(3).toInt(), args.at(4).toInt());
    if (args.size() >= 3 && args.at(1) == "--index")
        return index(QDir(args.at(2)).absolutePath(), args.size() > 3 ? args.at(3).toInt() : 5);
    std::fprintf(stderr,
                 "usage: bench_scriptindex --make FOLDER NODES MAILBOXES | --index FOLDER "
                 "[RUNS] | --startup FOLDER\n");
    return 2;
}
