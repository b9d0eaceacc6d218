#pragma once
// Scanning through SANE. Every SANE call runs in the browser's scanner
// program (pixoria-scan, beside the browser's binary), one process per
// device list or scan: a backend that hangs or crashes ends that process
// only, and the browser says so.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QProcess;
class QTimer;

struct ScanDevice
{
    QString name; // what the device is opened by
    QString vendor, model, type;
    // "vendor model (type) [name]" for the source list: two scanners of one
    // make differ by their device names.
    QString label() const;
};

// The scanner program; by default pixoria-scan beside the running binary.
QString ScanHelperProgram();
void SetScanHelperProgram(const QString &path);

// How long a device list may take (network scanners are looked for on
// the network) before the scanner program is ended.
constexpr int kListScanDevicesTimeout = 30000;

// The devices SANE finds; empty with why in error when SANE cannot start or
// the scanner program fails.
QList<ScanDevice> ListScanDevices(QString *error = nullptr,
                                  int timeoutMs = kListScanDevicesTimeout);

// One acquisition. start() returns at once; finished() arrives on the
// thread that started it with the image, or an empty one and the reason
// (cancelled: true when cancel() ended it).
class ScanJob : public QObject
{
    Q_OBJECT
public:
    // How long the scanner program has to stop after a Cancel (or, once it
    // has answered, to end) before it is killed.
    static constexpr int kStopTimeout = 2000;

    explicit ScanJob(QObject *parent = nullptr);
    // Cancels a scan that runs and waits for the scanner program at most
    // kStopTimeout before killing it.
    ~ScanJob() override;

    // An empty name: the first device SANE finds.
    void start(const QString &deviceName);
    // From start() until finished() was emitted.
    bool running() const;
    // Asks the scanner program to stop; finished() follows once the block
    // being read has come in, or when the program is killed for not
    // stopping.
    void cancel();

    // The bytes of image data received in this scan.
    qint64 bytesReceived() const { return m_received; }
    // The running scanner program's process id (0 when none runs).
    qint64 helperProcessId() const;
    // Scanner programs killed for not ending in time, since the browser
    // started.
    static int helpersKilled();

signals:
    void finished(const QImage &image, const QString &error, bool cancelled);
    // A block of image data came in.
    void progress(qint64 bytes);

private:
    struct Assembly;
    void readReplies();
    void helperEnded();
    void cancelTimedOut();
    void end(const QImage &image, const QString &error, bool cancelled);

    QProcess *m_helper = nullptr;
    QTimer *m_stopTimer = nullptr;
    std::unique_ptr<Assembly> m_assembly;
    qint64 m_received = 0;
    bool m_busy = false; // from start() until finished() is delivered
    bool m_cancelAsked = false;
};
