// Scanning from the main window and the Image Scan window against SANE's
// test backend: the image lands with the device's size, the window answers
// while the device reads, a device error and a Cancel end cleanly, and the
// source is chosen from the devices SANE lists.
#include "browser/imagecodec.h"
#include "browser/sanescanner.h"
#include "browser/tform9.h"
#include "browsertest.h"

#include <QAction>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

using namespace browsertest;

class tst_Scanning : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    ModalDriver *m_modal = nullptr;
    // The folder the main window opens. The next one holds the configuration that SANE is pointed
    // to.
    QTemporaryDir m_dir;
    QTemporaryDir m_sane;

    // The test backend's settings; each use of SANE reads them afresh.
    void configure(const QStringList &settings, const QString &backends = "test")
    {
        // dll.conf names the backends SANE loads, and test.conf below sets up the devices of the
        // test backend.
        QFile dll(m_sane.filePath("dll.conf"));
        // Truncated on each call, so no setting of an earlier test stays behind.
        QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dll.write(backends.toUtf8() + "\n");
        dll.close();
        QFile conf(m_sane.filePath("test.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Two devices, test:0 and test:1, each with an area of 80 by 100 mm at 50 dpi. The
        // caller's settings are written after these, so a later resolution line replaces the one
        // given here.
        conf.write("number_of_devices 2\nresolution 50.0\nbr_x 80.0\nbr_y 100.0\n");
        for (const QString &s : settings)
            conf.write(s.toUtf8() + "\n");
        conf.close();
    }

    // The size scanimage reads from the same device.
    QSize scanimageSize(const QString &device)
    {
        QProcess p;
        // The child process inherits SANE_CONFIG_DIR from initTestCase(), so it sees the same
        // devices with the same settings.
        p.start("scanimage", {"-d", device, "--format=pnm"});
        if (!p.waitForFinished(60000))
            return {};
        QList<QByteArray> head = p.readAllStandardOutput().left(128).split('\n');
        // A PNM header may carry comment lines between its first line and the sizes. With them
        // gone, width and height are on the second line, as in "157 196".
        head.removeIf([](const QByteArray &l) { return l.startsWith('#'); });
        if (head.size() < 2)
            return {};
        const QList<QByteArray> wh = head.at(1).split(' ');
        return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    }

    // About 18 MB at 1200 dpi, read in blocks each taking 0.1 s: half a
    // minute of reading.
    void slowDevice()
    {
        // 80 by 100 mm at 1200 dpi is about 3780 by 4724 pixels, one byte each in grey, which
        // makes the 18 MB.
        configure({"resolution 1200.0", "read-delay true", "read-delay-duration 100000"});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sane.isValid());
        // Has to be set before anything uses SANE, or the machine's own configuration and scanners
        // would be found.
        qputenv("SANE_CONFIG_DIR", m_sane.path().toLocal8Bit());
        isolateSettings();
        ImageCodec::initialize();
        m_boxes = new BoxRecorder;
        m_modal = new ModalDriver;
    }
    void cleanupTestCase()
    {
        delete m_modal;
        delete m_boxes;
    }
    void init() { m_boxes->clear(); }

    void scanLandsInTheWindow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QRgb>("pixel");
        QTest::newRow("gray") << "Gray"
                              << "\"Solid black\"" << qRgb(0, 0, 0);
        QTest::newRow("color") << "Color"
                               << "\"Solid white\"" << qRgb(255, 255, 255);
        // Its mode is Gray as well. The test compares this row's name to choose a depth of 1, so
        // renaming the row would drop the case.
        QTest::newRow("line art") << "Gray"
                                  << "\"Solid black\"" << qRgb(0, 0, 0);
    }
    void scanLandsInTheWindow()
    {
        QFETCH(QString, mode);
        QFETCH(QString, picture);
        QFETCH(QRgb, pixel);
        configure({"mode " + mode,
                   QString(QTest::currentDataTag()) == "line art" ? "depth 1" : "depth 8",
                   "test-picture " + picture});
        // The expected size comes from a separate program, so the device's own rounding of
        // millimetres to pixels need not be repeated here. It is run to its end before the window
        // starts its scan.
        const QSize expected = scanimageSize("test:0");
        QVERIFY(expected.isValid());

        auto f = openForm(m_dir.path());
        m_boxes->clear();
        // Returns while the scan is still running, so the test then has to wait for it with events
        // being handled.
        f->Acquire1->trigger();
        QVERIFY(f->Form9->isVisible());
        QCOMPARE(f->Form9->windowTitle(), QString("Scan Image"));
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 30000);
        // Compared before the count, so that an unexpected box shows its text in the failure.
        QCOMPARE(m_boxes->last().text, QString());
        QCOMPARE(m_boxes->count(), 0);
        const QImage got = f->Form9->picture();
        QCOMPARE(got.size(), expected);
        // The test picture is one solid colour, so the pixel in the middle stands for the rest.
        QCOMPARE(got.pixel(got.width() / 2, got.height() / 2), pixel);
        QVERIFY(f->Form9->Scan1->isEnabled());
        QVERIFY(!f->Form9->ScanProgress->isVisible());
    }

    // While the device is slow the window answers; Cancel ends the scan
    // with an empty picture and no box.
    void cancelMidScan()
    {
        slowDevice();
        TForm9 w;
        w.show();
        w.Scan1->trigger();
        QVERIFY(w.scanning());
        QVERIFY(w.ScanProgress->isVisible());
        QVERIFY(!w.Scan1->isEnabled());
        // Events are handled meanwhile.
        bool ran = false;
        // The timer can fire only if the event loop runs. With the scan still going afterwards,
        // this shows that reading does not hold up the window.
        QTimer::singleShot(300, [&] { ran = true; });
        QTRY_VERIFY(ran);
        QVERIFY(w.scanning());
        QElapsedTimer t;
        t.start();
        w.ScanProgress->findChild<QPushButton *>("CancelButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 10000);
        // Far below the half minute the whole read takes, so the scan was ended by Cancel and did
        // not simply run out.
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(w.picture().isNull());
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(w.Scan1->isEnabled());
    }

    void deviceErrorIsReported_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("why");
        QTest::newRow("io") << "SANE_STATUS_IO_ERROR"
                            << "Error during device I/O";
        QTest::newRow("jammed") << "SANE_STATUS_JAMMED"
                                << "Document feeder jammed";
        QTest::newRow("no docs") << "SANE_STATUS_NO_DOCS"
                                 << "Document feeder out of documents";
    }
    void deviceErrorIsReported()
    {
        QFETCH(QString, status);
        QFETCH(QString, why);
        configure({"read-status-code \"" + status + "\""});
        TForm9 w;
        // A picture is put in first, so that the null picture at the end shows that a failed scan
        // clears the old one.
        w.setPicture(QImage(10, 10, QImage::Format_RGB32));
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Information"));
        // The second line is SANE's own text for the status that the backend was told to return.
        QCOMPARE(m_boxes->last().text, "Scanning Image Failed\n" + why);
        QVERIFY(w.picture().isNull());
        QVERIFY(!w.ScanProgress->isVisible());
    }

    void closingDuringAScanEndsIt()
    {
        slowDevice();
        QElapsedTimer t;
        t.start();
        {
            // The inner block destroys the window while its scan is running, and the time is taken
            // after that.
            TForm9 w;
            w.Scan1->trigger();
            QVERIFY(w.scanning());
            // Gives the scan a moment to get under way before the window goes.
            QTest::qWait(100);
        }
        // The destructor may wait for the reading to stop, but not for the remaining half minute
        // of it.
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(m_boxes->count(), 0);
    }

    void chooseTheSource()
    {
        configure({});
        auto f = openForm(m_dir.path());
        // The checks run inside the dialog, which blocks the trigger below until a button is
        // clicked.
        m_modal->then([](QDialog &d) {
            QCOMPARE(d.objectName(), QString("SelectSource"));
            auto *list = d.findChild<QListWidget *>("SourceList");
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->currentRow(), 0);
            list->setCurrentRow(1);
            d.findChild<QPushButton *>("OKBtn")->click();
        });
        f->SelectTwain1->trigger();
        // Nothing left in the queue proves that the dialog did open and the checks in the step
        // were run.
        QCOMPARE(m_modal->pending(), 0);
        QCOMPARE(f->Form9->ScannerName, QString("test:1"));
        // Offered again with the choice marked; Cancel keeps it.
        m_modal->then([](QDialog &d) {
            QCOMPARE(d.findChild<QListWidget *>("SourceList")->currentRow(), 1);
            d.findChild<QPushButton *>("CancelBtn")->click();
        });
        // The scan window's own command this time. Both commands work on the same ScannerName, so
        // the choice made from the main window is marked here.
        f->Form9->SelectTwain1->trigger();
        QCOMPARE(f->Form9->ScannerName, QString("test:1"));

        // Scans come from the device chosen.
        f->Form9->Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 30000);
        QVERIFY(!f->Form9->picture().isNull());
    }

    // A Cancel in the first moments of a scan (opening the device, starting
    // it, the first block) ends it and leaves no thread running and no
    // descriptor open.
    void cancelAtAnyMoment()
    {
        configure({"resolution 1200.0", "read-delay true", "read-delay-duration 2000"});
        // Counts the entries of a /proc directory: one per thread in task, one per open descriptor
        // in fd. System is needed because links to pipes and sockets lead to no ordinary file.
        // Listing fd opens a descriptor itself, which is in both counts alike.
        auto entries = [](const char *dir) {
            return QDir(dir)
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        // One scan cancelled after the given delay. True means that finished arrived within ten
        // seconds, which a cancelled job must signal too.
        auto cycle = [](int delayUs) {
            ScanJob job;
            bool ended = false;
            connect(&job, &ScanJob::finished, [&] { ended = true; });
            job.start(QString());
            // A plain sleep handles no events, so the cancel falls close to the chosen moment.
            QThread::usleep(delayUs);
            job.cancel();
            return QTest::qWaitFor([&] { return ended; }, 10000);
        };
        // A first round before counting, so that whatever is loaded once and then kept is not
        // mistaken for a leak.
        QVERIFY(cycle(20000));
        const int threads = entries("/proc/self/task"), files = entries("/proc/self/fd");
        // The delays go from 0 to 11 * 97 = 1067 microseconds, to catch the scan at different
        // early steps.
        for (int i = 0; i < 12; ++i) {
            const int delay = i * 97;
            QVERIFY2(cycle(delay), qPrintable(QString("cancelled after %1 us").arg(delay)));
            // A thread may take a moment to disappear after finished is signalled, so its count is
            // tried again for a while. The descriptors are then compared at once.
            QTRY_COMPARE_WITH_TIMEOUT(entries("/proc/self/task"), threads, 5000);
            QCOMPARE(entries("/proc/self/fd"), files);
        }
    }

    void noScanner()
    {
        configure({}, "");
        TForm9 w;
        // A trap: the step fails the test if a dialog opens, and otherwise stays in the queue.
        m_modal->then([](QDialog &) { QFAIL("no dialog without devices"); });
        QVERIFY(!w.SelectScanner(&w));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("No scanner was found."));
        m_boxes->clear();
        // Scanning without a choice of source meets the same lack of devices, and the reason now
        // follows the general failure line.
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Scanning Image Failed\nNo scanner was found."));
        // A device that is gone.
        w.ScannerName = "test:9";
        m_boxes->clear();
        // The backend is back with test:0 and test:1, so the failure now comes from the missing
        // test:9. Only the start of the text is checked, as the rest depends on the reason given.
        configure({});
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY(m_boxes->last().text.startsWith("Scanning Image Failed\n"));
        (void)m_modal;
    }
};

QTEST_MAIN(tst_Scanning)
#include "tst_scanning.moc"
