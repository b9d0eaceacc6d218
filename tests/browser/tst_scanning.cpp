// Scanning from the main window and the Image Scan window against SANE's
// test backend, through the browser's scanner program: the image lands with
// the device's size, the window answers while the device reads, a device
// error and a Cancel end cleanly, the source is chosen from the devices SANE
// lists, and a scanner program that hangs or dies is ended and reported
// while the browser stays up and scans again.
#include "browser/devices/sanescanner.h"
#include "browser/imaging/imagecodec.h"
#include "browser/tform9.h"
#include "browsertest.h"

#include <QAction>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <unistd.h>

using namespace browsertest;

// Runs real scans of SANE's virtual device, with a separate scanner process doing the reading, and
// checks the picture, the message boxes, the controls and what is left behind. A test writes the
// device's settings with configure before it scans, starts the scan, lets events run until
// scanning() turns false and then looks at the result. Faults come from an environment variable
// that the scanner process inherits, or from a script run in its place; init withdraws both before
// each test. After each test cleanup waits for child processes to go, so a leftover one is charged
// to the test that started it.
class tst_Scanning : public QObject
{
    Q_OBJECT
    BoxRecorder *m_boxes = nullptr;
    // Answers dialogs with the steps queued by then. It lives for the whole run, so tests that
    // count opened dialogs compare with a count taken earlier.
    ModalDriver *m_modal = nullptr;
    // The directory the forms open, and the place where scannerProgramFails writes its scripts.
    QTemporaryDir m_dir;
    // SANE's configuration directory for this process and the programs it starts; configure
    // rewrites the two files in it.
    QTemporaryDir m_sane;

    // The test backend's settings; each use of SANE reads them afresh.
    void configure(const QStringList &settings, const QString &backends = "test")
    {
        // Names the back ends SANE loads. With the test back end alone, scanners attached to the
        // machine stay out of the results; with none named there are no devices, as noScanner
        // needs.
        QFile dll(m_sane.filePath("dll.conf"));
        QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dll.write(backends.toUtf8() + "\n");
        dll.close();
        QFile conf(m_sane.filePath("test.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The base is two devices and an area of 80 by 100 mm at 50 dpi, about 157 by 197 pixels,
        // which scans quickly. A test's own lines are written after it and take precedence, which
        // is how "resolution 1200.0" replaces the 50.
        conf.write("number_of_devices 2\nresolution 50.0\nbr_x 80.0\nbr_y 100.0\n");
        for (const QString &s : settings)
            conf.write(s.toUtf8() + "\n");
        // Closed here so that the settings are on disk before any other process reads them.
        conf.close();
    }

    // The size scanimage reads from the same device.
    QSize scanimageSize(const QString &device)
    {
        QProcess p;
        // An independent reader of the same device gives the expected size, so the tests need not
        // repeat how the back end rounds millimetres to pixels.
        p.start("scanimage", {"-d", device, "--format=pnm"});
        // Also false when scanimage cannot be started; the size returned is then invalid, which
        // scanLandsInTheWindow checks for.
        if (!p.waitForFinished(60000))
            return {};
        // The header is text in front of binary pixels, so 128 bytes are enough and the picture
        // itself is not split into lines.
        QList<QByteArray> head = p.readAllStandardOutput().left(128).split('\n');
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
        // At 1200 dpi the area is about 3779 by 4724 pixels of one byte, long enough for a test to
        // act while the device is still reading.
        configure({"resolution 1200.0", "read-delay true", "read-delay-duration 100000"});
    }

    // The scanner program misbehaves as told (see scanhelper.cpp).
    static void fault(const QByteArray &how) { qputenv("PIXORIA_SCAN_FAULT", how); }

    static int entries(const char *dir)
    {
        // Used on /proc/self/fd and /proc/self/task to count open descriptors and threads. System
        // is needed because links to pipes and sockets point at no file and would otherwise be
        // left out. The descriptor opened for the listing itself is in every count, so it cancels
        // out in comparisons.
        return int(
            QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    }

    // Processes of this one not yet reaped: scanner programs left behind.
    static int children()
    {
        int n = 0;
        const QString self = QString::number(getpid());
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + pid + "/stat");
            // Skips directories of /proc that are not processes, and processes that ended since
            // the listing was made.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The program name stands in parentheses and may itself hold spaces or a closing one,
            // so the split starts after the last. "42 (a b) S 17 1" leaves "S", "17", "1": the
            // state, then the parent's id.
            const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // Adds 1 for a process whose parent is this one. Ended processes count as well until
            // they are reaped, as their stat file remains until then.
            n += f.size() > 1 && f[1] == self.toLatin1();
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sane.isValid());
        // Set before anything is scanned, because the scanner program and scanimage take the
        // environment as it is when they start.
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
    void init()
    {
        m_boxes->clear();
        // A failed check returns from a test before its own reset, so the fault is withdrawn here
        // too; otherwise scanner programs started by later tests would inherit it.
        qunsetenv("PIXORIA_SCAN_FAULT");
        SetScanHelperProgram(QString());
    }
    // Retried with events running, since an ended process is reaped a little after the scan has
    // reported its end.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(children(), 0, 10000); }

    void scanLandsInTheWindow_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QRgb>("pixel");
        // The pictures are one solid colour, so a pixel at any place has a known value whatever
        // the size of the scan.
        QTest::newRow("gray") << QStringList {"mode Gray", "depth 8",
                                              "test-picture \"Solid black\""}
                              << qRgb(0, 0, 0);
        // Samples of 16 bits must arrive as 8: full white, 65535, becomes 255.
        QTest::newRow("gray 16") << QStringList {"mode Gray", "depth 16",
                                                 "test-picture \"Solid white\""}
                                 << qRgb(255, 255, 255);
        QTest::newRow("color") << QStringList {"mode Color", "depth 8",
                                               "test-picture \"Solid white\""}
                               << qRgb(255, 255, 255);
        QTest::newRow("color 16") << QStringList {"mode Color", "depth 16",
                                                  "test-picture \"Solid white\""}
                                  << qRgb(255, 255, 255);
        // Each pass brings one colour: white needs all three.
        QTest::newRow("three-pass") << QStringList {"mode Color", "depth 8", "three-pass true",
                                                    "test-picture \"Solid white\""}
                                    << qRgb(255, 255, 255);
        // One bit a pixel, where SANE sets the bit for black, the reverse of the deeper greys.
        // Black and white are both tested, so an inverted reading cannot pass.
        QTest::newRow("line art") << QStringList {"mode Gray", "depth 1",
                                                  "test-picture \"Solid black\""}
                                  << qRgb(0, 0, 0);
        QTest::newRow("line art white")
            << QStringList {"mode Gray", "depth 1", "test-picture \"Solid white\""}
            << qRgb(255, 255, 255);
        // No line count before the end: the rows read decide it.
        QTest::newRow("hand scanner") << QStringList {"mode Gray", "depth 8", "hand-scanner true",
                                                      "test-picture \"Solid black\""}
                                      << qRgb(0, 0, 0);
    }
    void scanLandsInTheWindow()
    {
        QFETCH(QStringList, settings);
        QFETCH(QRgb, pixel);
        configure(settings);
        // Read after configure, so that scanimage and the browser see the same settings.
        const QSize expected = scanimageSize("test:0");
        QVERIFY(expected.isValid());

        auto f = openForm(m_dir.path());
        m_boxes->clear();
        f->Acquire1->trigger();
        QVERIFY(f->Form9->isVisible());
        QCOMPARE(f->Form9->windowTitle(), QString("Scan Image"));
        // One scan at a time, and no device list meanwhile.
        QVERIFY(f->Form9->scanning());
        QVERIFY(!f->Acquire1->isEnabled());
        QVERIFY(!f->SelectTwain1->isEnabled());
        QVERIFY(!f->Form9->SelectTwain1->isEnabled());
        // The refusal must come without a dialog, so the number of dialogs opened has to stay the
        // same across the call.
        const qsizetype opened = m_modal->opened.size();
        QVERIFY(!f->Form9->SelectScanner(f.get()));
        QCOMPARE(m_modal->opened.size(), opened);
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 30000);
        // Compared before the count so that a failed scan puts the text of its box into the test
        // log; the count alone would not give the reason.
        QCOMPARE(m_boxes->last().text, QString());
        QCOMPARE(m_boxes->count(), 0);
        const QImage got = f->Form9->picture();
        QCOMPARE(got.size(), expected);
        // The centre and two opposite corners. The last pixel has the colour only if the final row
        // arrived complete and in its place.
        QCOMPARE(got.pixel(got.width() / 2, got.height() / 2), pixel);
        QCOMPARE(got.pixel(0, 0), pixel);
        QCOMPARE(got.pixel(got.width() - 1, got.height() - 1), pixel);
        QVERIFY(f->Form9->Scan1->isEnabled());
        QVERIFY(f->Acquire1->isEnabled());
        QVERIFY(f->SelectTwain1->isEnabled());
        QVERIFY(f->Form9->SelectTwain1->isEnabled());
        QVERIFY(!f->Form9->ScanProgress->isVisible());
    }

    // While the device is slow the window answers; Cancel, or closing the
    // window, ends the scan with an empty picture and no box.
    void cancelMidScan_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Cancel") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelMidScan()
    {
        QFETCH(bool, close);
        slowDevice();
        TForm9 w;
        w.show();
        w.Scan1->trigger();
        QVERIFY(w.scanning());
        QVERIFY(w.ScanProgress->isVisible());
        QVERIFY(!w.Scan1->isEnabled());
        // Events are handled meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(w.Scanner->bytesReceived() > 0, 10000);
        QVERIFY(w.scanning());
        QElapsedTimer t;
        t.start();
        if (close)
            w.close();
        else
            w.ScanProgress->findChild<QPushButton *>("CancelButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 10000);
        // Ending sooner than the stop limit means that the scanner program stopped when asked,
        // without having to be killed.
        QVERIFY(t.elapsed() < ScanJob::kStopTimeout);
        QVERIFY(w.picture().isNull());
        // A scan ended by the user is not a failure, so unlike a device error it shows no box.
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
        // The test back end returns this status when it is read from; the expected reasons are
        // SANE's own texts for it.
        configure({"read-status-code \"" + status + "\""});
        TForm9 w;
        // Put there so that the null picture at the end shows that a failed scan removes the
        // previous image and does not leave it standing as the result.
        w.setPicture(QImage(10, 10, QImage::Format_RGB32));
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Information"));
        QCOMPARE(m_boxes->last().text, "Scanning Image Failed\n" + why);
        QVERIFY(w.picture().isNull());
        QVERIFY(!w.ScanProgress->isVisible());
    }

    // Destroying the window (the browser ending) mid-scan stops the scan,
    // and kills a scanner program that does not stop.
    void closingDuringAScanEndsIt_data()
    {
        QTest::addColumn<QByteArray>("how");
        QTest::newRow("stops") << QByteArray();
        QTest::newRow("hangs") << QByteArray("hang");
    }
    void closingDuringAScanEndsIt()
    {
        QFETCH(QByteArray, how);
        slowDevice();
        if (!how.isEmpty())
            fault(how);
        // The count runs on through the whole process, so tests compare differences and not
        // totals.
        const int killed = ScanJob::helpersKilled();
        QElapsedTimer t;
        {
            TForm9 w;
            w.Scan1->trigger();
            QVERIFY(w.scanning());
            QTRY_VERIFY_WITH_TIMEOUT(w.Scanner->bytesReceived() > 0, 10000);
            // The last statement before the window goes out of scope, so the time measured is that
            // of its destructor.
            t.start();
        }
        // Two seconds beyond the stop limit leave time for the kill and for collecting the
        // process.
        QVERIFY(t.elapsed() < ScanJob::kStopTimeout + 2000);
        // Compared at once, without retrying: the destructor must have collected the process
        // before it returns.
        QCOMPARE(children(), 0);
        // The program that stops by itself must not be killed, and the hanging one exactly once.
        QCOMPARE(ScanJob::helpersKilled() - killed, how.isEmpty() ? 0 : 1);
        QCOMPARE(m_boxes->count(), 0);
    }

    // A scanner program that stops answering, even to Cancel, is killed
    // within the time it has to stop and the failure is reported; the next
    // scan works.
    void hungScannerProgramIsKilled()
    {
        configure({"resolution 1200.0"});
        // Set before the scan starts, since the program takes its environment at that moment. It
        // still sends data at first, as the wait below requires, and then stops answering.
        fault("hang");
        const int killed = ScanJob::helpersKilled();
        TForm9 w;
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w.Scanner->bytesReceived() > 0, 10000);
        // Taken while the program runs, to ask the system about this very process at the end.
        const qint64 pid = w.Scanner->helperProcessId();
        QVERIFY(pid > 0);
        QElapsedTimer t;
        t.start();
        w.ScanProgress->findChild<QPushButton *>("CancelButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 10000);
        QVERIFY2(t.elapsed() < ScanJob::kStopTimeout + 1000,
                 qPrintable(QString::number(t.elapsed())));
        QCOMPARE(ScanJob::helpersKilled() - killed, 1);
        // Unlike an ordinary Cancel this does show a box, because the program had to be ended by
        // force.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text,
                 QString("Scanning Image Failed\nThe scanner program did not answer."));
        QVERIFY(w.picture().isNull());
        QTRY_COMPARE_WITH_TIMEOUT(children(), 0, 5000);
        // Signal 0 sends nothing and only asks whether the process exists. It comes after the wait
        // for children because a killed process that is not yet reaped still exists.
        QVERIFY(::kill(pid_t(pid), 0) != 0);

        // The same window scans again: the fault is withdrawn, the device is back at its small
        // default size and the earlier box is cleared before the count.
        qunsetenv("PIXORIA_SCAN_FAULT");
        configure({});
        m_boxes->clear();
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!w.picture().isNull());
    }

    // A device list that never comes is given up within its limit.
    void hungDeviceListIsKilled()
    {
        configure({});
        fault("hang-list");
        const int killed = ScanJob::helpersKilled();
        QElapsedTimer t;
        t.start();
        QString error;
        // A limit of 1000 ms in place of the default. The call blocks, so the time and the kill
        // count can be checked as soon as it returns.
        QVERIFY(ListScanDevices(&error, 1000).isEmpty());
        // The list's own limit, then the time to stop, then one second to spare.
        QVERIFY(t.elapsed() < 1000 + ScanJob::kStopTimeout + 1000);
        QCOMPARE(error, QString("The scanner program did not answer."));
        QCOMPARE(ScanJob::helpersKilled() - killed, 1);
        QCOMPARE(children(), 0);
        qunsetenv("PIXORIA_SCAN_FAULT");
        QCOMPARE(ListScanDevices(&error).size(), 2);
        // The string still held the earlier message, so this also shows that a list that succeeds
        // clears it.
        QCOMPARE(error, QString());
    }

    // A scanner program that dies mid-scan (killed, or crashing) gives the
    // box; the browser stays up and scans again.
    void scannerProgramEndingMidScan_data()
    {
        QTest::addColumn<bool>("killIt");
        QTest::newRow("killed") << true;
        QTest::newRow("exits") << false;
    }
    void scannerProgramEndingMidScan()
    {
        QFETCH(bool, killIt);
        slowDevice();
        if (!killIt)
            fault("exit");
        auto f = openForm(m_dir.path());
        m_boxes->clear();
        f->Acquire1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f->Form9->Scanner->bytesReceived() > 0, 10000);
        // SIGKILL cannot be caught, so the program gets no chance to report its end; in the other
        // row it exits by itself. Both must give the same message.
        if (killIt)
            QCOMPARE(::kill(pid_t(f->Form9->Scanner->helperProcessId()), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 10000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().title, QString("Information"));
        QCOMPARE(m_boxes->last().text,
                 QString("Scanning Image Failed\nThe scanner program stopped unexpectedly."));
        QVERIFY(f->Form9->picture().isNull());
        QVERIFY(!f->Form9->ScanProgress->isVisible());
        QVERIFY(f->Acquire1->isEnabled());

        // Recovery in the same form: the scan after the failure must succeed and bring the full
        // size, not merely start.
        qunsetenv("PIXORIA_SCAN_FAULT");
        configure({});
        const QSize expected = scanimageSize("test:0");
        m_boxes->clear();
        f->Acquire1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 30000);
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(f->Form9->picture().size(), expected);
    }

    // A scanner program that is missing, ends before it answers or sends
    // what no scanner program sends: the scan and the device list say so.
    void scannerProgramFails_data()
    {
        QTest::addColumn<QByteArray>("script"); // none: the program is missing
        QTest::addColumn<QString>("why");
        // The %1 is filled with the program's path in the test; the other texts have no mark, and
        // arg returns them unchanged.
        QTest::newRow("missing") << QByteArray() << "The scanner program %1 could not be started.";
        QTest::newRow("ends at once")
            << QByteArray("exit 0") << "The scanner program stopped unexpectedly.";
        // In this row and the next two, cat keeps the script running after it has written, so the
        // failure reported comes from the bytes sent and not from the program ending.
        QTest::newRow("frame too long")
            << QByteArray("printf 'B\\377\\377\\377\\377'; cat >/dev/null")
            << "The scanner program sent something unreadable.";
        QTest::newRow("unknown message")
            << QByteArray("printf 'Z\\000\\000\\000\\000'; cat >/dev/null")
            << "The scanner program sent something unreadable.";
        QTest::newRow("data before parameters")
            << QByteArray("printf 'B\\001\\000\\000\\000x'; cat >/dev/null")
            << "The scanner program sent something unreadable.";
    }
    void scannerProgramFails()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, why);
        configure({});
        const QString program = m_dir.filePath("scanner-program");
        // The rows share one directory, so the script of an earlier row is removed; for "missing"
        // the path must lead to nothing.
        QFile::remove(program);
        if (!script.isEmpty()) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + script + "\n");
            // Closed before it is run: the text has to be on disk, and Linux refuses to execute a
            // file that is open for writing.
            f.close();
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
        }
        SetScanHelperProgram(program);
        why = why.arg(program);
        TForm9 w;
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 10000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, "Scanning Image Failed\n" + why);
        QVERIFY(w.picture().isNull());
        m_boxes->clear();
        // Listing the devices runs the same program, so it fails for the same reason, given in its
        // own box.
        QVERIFY(!w.SelectScanner(&w));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, "No scanner was found: " + why);
    }

    // Scan and Cancel, over and over, from the window (every other time
    // once the first block is in): each cycle ends with no box, and nothing
    // is left behind.
    void startCancelLoop()
    {
        // The short delay keeps 200 cycles brief, while the high resolution keeps each scan from
        // ending before it is cancelled.
        configure({"resolution 1200.0", "read-delay true", "read-delay-duration 2000"});
        TForm9 w;
        w.show();
        auto *stop = w.ScanProgress->findChild<QPushButton *>("CancelButton");
        // Counted with the window already shown, so that descriptors opened for showing it are not
        // taken for leaks.
        const int files = entries("/proc/self/fd");
        const int killed = ScanJob::helpersKilled();
        QElapsedTimer t;
        t.start();
        constexpr int cycles = 200;
        for (int i = 0; i < cycles; ++i) {
            // Both spies exist before the scan starts, so no early signal is missed, and they are
            // made anew in each cycle.
            QSignalSpy ended(&w, &TForm9::scanFinished);
            QSignalSpy data(w.Scanner, &ScanJob::progress);
            w.Scan1->trigger();
            QVERIFY(w.scanning());
            // Odd cycles cancel with data flowing, even ones straight after the start, when the
            // program may not have answered yet.
            if (i % 2)
                QVERIFY(data.wait(10000));
            stop->click();
            // wait counts only signals that come after it begins, so the end must arrive through
            // the event loop and not from within the click.
            QVERIFY2(ended.wait(10000), qPrintable(QString("cycle %1").arg(i)));
            QVERIFY(!w.scanning());
            QCOMPARE(m_boxes->count(), 0);
            QVERIFY(w.picture().isNull());
        }
        // The number of programs killed is logged for information and not checked.
        qInfo("%d start/cancel cycles in %lld ms, %d scanner programs killed", cycles, t.elapsed(),
              ScanJob::helpersKilled() - killed);
        QTRY_COMPARE_WITH_TIMEOUT(children(), 0, 10000);
        // Must return to the count taken before the first cycle; one descriptor lost in each cycle
        // would show as 200 more.
        QTRY_COMPARE_WITH_TIMEOUT(entries("/proc/self/fd"), files, 5000);
    }

    void chooseTheSource()
    {
        configure({});
        auto f = openForm(m_dir.path());
        m_modal->then([](QDialog &d) {
            QCOMPARE(d.objectName(), QString("SelectSource"));
            auto *list = d.findChild<QListWidget *>("SourceList");
            QCOMPARE(list->count(), 2);
            // With no earlier choice the first device is marked.
            QCOMPARE(list->currentRow(), 0);
            // Two scanners of one make differ by their device names.
            QCOMPARE(list->item(0)->text(),
                     QString("Noname frontend-tester (virtual device) [test:0]"));
            QCOMPARE(list->item(1)->text(),
                     QString("Noname frontend-tester (virtual device) [test:1]"));
            list->setCurrentRow(1);
            d.findChild<QPushButton *>("OKBtn")->click();
        });
        f->SelectTwain1->trigger();
        // The queued step has been used, so the dialog did open and the checks inside the step did
        // run.
        QCOMPARE(m_modal->pending(), 0);
        // What is kept is SANE's name for the device, not the longer text shown in the list.
        QCOMPARE(f->Form9->ScannerName, QString("test:1"));
        // Offered again with the choice marked; Cancel keeps it.
        m_modal->then([](QDialog &d) {
            QCOMPARE(d.findChild<QListWidget *>("SourceList")->currentRow(), 1);
            d.findChild<QPushButton *>("CancelBtn")->click();
        });
        // Opened from the scan window this time, where the main window's action was used before;
        // both work on the same choice.
        f->Form9->SelectTwain1->trigger();
        QCOMPARE(f->Form9->ScannerName, QString("test:1"));

        // Scans come from the device chosen.
        f->Form9->Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Form9->scanning(), 30000);
        QVERIFY(!f->Form9->picture().isNull());
    }

    // A Cancel at any block of a scan, and in its first moments, ends it
    // as cancelled and leaves no process, thread or descriptor behind.
    void cancelAtAnyMoment()
    {
        configure({"resolution 1200.0", "read-delay true", "read-delay-duration 2000"});
        // Cancelled when the block-th block is in (0: straight after start).
        auto cycle = [](int block) {
            // A job of its own without a window, destroyed at the end of each cycle, so its
            // clean-up is tested each time as well.
            ScanJob job;
            int blocks = 0;
            connect(&job, &ScanJob::progress, [&] {
                // Called from inside the job's own progress signal, so cancel must cope with being
                // entered while a block is being delivered.
                if (++blocks == block)
                    job.cancel();
            });
            QSignalSpy ended(&job, &ScanJob::finished);
            job.start(QString());
            if (block == 0)
                job.cancel();
            // The third argument of finished says whether the scan was cancelled. A scan that ran
            // to its end or failed gives false, and so does one that does not finish within ten
            // seconds.
            return ended.wait(10000) && ended.at(0).at(2).toBool();
        };
        // One cycle before the counts below, so that threads and descriptors created once and then
        // kept belong to the baseline.
        QVERIFY(cycle(1));
        QTRY_COMPARE_WITH_TIMEOUT(children(), 0, 5000);
        const int threads = entries("/proc/self/task"), files = entries("/proc/self/fd");
        const int killed = ScanJob::helpersKilled();
        QElapsedTimer t;
        t.start();
        constexpr int cycles = 60;
        for (int i = 0; i < cycles; ++i) {
            // Runs through 0 to 19 three times in the 60 cycles.
            const int block = i % 20;
            QVERIFY2(cycle(block), qPrintable(QString("cancelled at block %1").arg(block)));
            // Threads are checked after each cycle, so a leak is tied to the block at which it
            // arose; descriptors and processes are compared once at the end.
            QTRY_COMPARE_WITH_TIMEOUT(entries("/proc/self/task"), threads, 5000);
        }
        qInfo("%d cancels in %lld ms, %d scanner programs killed", cycles, t.elapsed(),
              ScanJob::helpersKilled() - killed);
        QTRY_COMPARE_WITH_TIMEOUT(children(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(entries("/proc/self/fd"), files, 5000);
    }

    void noScanner()
    {
        configure({}, "");
        TForm9 w;
        // A trap: the step runs, and fails the test, only if a dialog opens although there is
        // nothing to choose from.
        m_modal->then([](QDialog &) { QFAIL("no dialog without devices"); });
        QVERIFY(!w.SelectScanner(&w));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("No scanner was found."));
        m_boxes->clear();
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QString("Scanning Image Failed\nNo scanner was found."));
        // A device that is gone.
        w.ScannerName = "test:9";
        m_boxes->clear();
        // The back end is there again with test:0 and test:1, so the name test:9 set above matches
        // no device.
        configure({});
        w.Scan1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning(), 30000);
        QCOMPARE(m_boxes->count(), 1);
        // Only the first line is fixed here; the reason after it is left open.
        QVERIFY(m_boxes->last().text.startsWith("Scanning Image Failed\n"));
        (void)m_modal;
    }
};

// Makes a QApplication, needed for the windows and for the events that the waits above depend on.
QTEST_MAIN(tst_Scanning)
#include "tst_scanning.moc"
