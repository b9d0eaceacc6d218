// The conversion's benchmark: every file of a folder converted by the main
// window's Convert, as a user starts it, into a target folder. Prints the
// wall time, the peak memory and the most threads of the process (run by
// convert.sh).
#include "browser/directorylistbox.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform1.h"
#include "browser/tform6.h"
#include "browser/thumblistview.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// High-water mark of resident memory, in KiB on Linux. It never falls during a run, so a later
// reading covers all that came before it.
long maxRssKib()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

int threadsNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The label is 8 characters long and stoi skips the blank after it, so a line with 12 threads
    // gives 12. Without such a line, or without the file, the loop ends and the result is 0.
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return 0;
}

// The most threads the process ran at once while it is alive: the pool's
// workers and whatever the libraries start beside them.
class ThreadPeak
{
public:
    ThreadPeak()
        : m_sampler([this] {
              while (!m_stop) {
                  // Only this thread writes m_peak, so the separate load and store cannot lose a
                  // higher value.
                  m_peak = std::max(m_peak.load(), threadsNow());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~ThreadPeak()
    {
        m_stop = true;
        m_sampler.join();
    }
    // Less the sampler itself.
    int peak() const { return m_peak - 1; }

private:
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_peak {0};
    // Declared last because members are initialised in that order: the thread must not start
    // before m_stop and m_peak have their values.
    std::thread m_sampler;
};

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication is built, which picks the platform; a value set by the caller
    // stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    // The settings are read when the main window is created, so the temporary folder has to be in
    // place before TForm1.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ImageCodec::initialize();
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr,
                     "usage: bench_convert FOLDER TARGET KIND COLOR\n"
                     "  KIND 0..5 (Bmp Gif Jpeg Pcx Png Tiff), COLOR 0..5 (Automatic 16 "
                     "256 True Vga Monochrome)\n");
        return 2;
    }
    const QString folder = QDir(args.at(1)).absolutePath();
    const QString target = QDir(args.at(2)).absolutePath();
    const int kind = args.at(3).toInt();
    const int color = args.at(4).toInt();

    int boxes = 0;
    plat::setMessageBoxHandler([&](const plat::MessageBoxRequest &) {
        ++boxes;
        return plat::MsgYes;
    });
    // No user fills in the dialog: a TForm6 gets the kind, colour and target of the command line
    // and is accepted, and any other dialog is rejected.
    plat::setModalHandler([&](QDialog &d) {
        auto *f6 = qobject_cast<TForm6 *>(&d);
        if (!f6)
            return int(QDialog::Rejected);
        f6->setItemIndex(f6->Kind, kind);
        f6->setItemIndex(f6->Color, color);
        f6->Edit1->setText(target);
        return int(QDialog::Accepted);
    });

    QDir::setCurrent(folder);
    TForm1 form;
    // 0 when the variable is unset or not a number.
    form.convertThreads = qEnvironmentVariableIntValue("PIXORIA_BENCH_THREADS");
    form.show();
    form.FormActivate();
    form.DirectoryListBox1->setDirectory(folder);
    form.findChild<QToolButton *>("JpegButton")->click();
    form.ListView1->selectAll();
    // Taken once the list is built: if maxrss_kib ends up equal to this, the conversion needed no
    // more memory than the list did.
    const long before = maxRssKib();
    QElapsedTimer t;
    int threads = 0;
    t.start();
    {
        // Lives for the conversion only. Its join runs before elapsed() is read, so the wall time
        // can include one last 2 ms pause.
        ThreadPeak peak;
        form.Convert1->trigger();
        threads = peak.peak();
    }
    const qint64 ms = t.elapsed();
    std::printf(
        "convert items=%d wall_ms=%lld maxrss_kib=%ld list_rss_kib=%ld boxes=%d peak_threads=%d\n",
        form.ListView1->count(), ms, maxRssKib(), before, boxes, threads);
    return 0;
}
