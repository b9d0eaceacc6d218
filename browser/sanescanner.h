#pragma once
// Scanning through SANE: the devices there are, and one image read from a
// device in a worker thread (sane_read blocks), which can be cancelled.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

struct ScanDevice
{
    QString name; // what sane_open takes
    QString vendor, model, type;
    // "vendor model (type)" for the source list.
    QString label() const;
};

// The devices SANE finds; empty with why in error when SANE cannot start.
QList<ScanDevice> ListScanDevices(QString *error = nullptr);

// One acquisition. start() returns at once; finished() arrives on the
// thread that started it with the image, or an empty one and the reason
// (cancelled: true when cancel() ended it).
class ScanJob : public QObject
{
    Q_OBJECT
public:
    explicit ScanJob(QObject *parent = nullptr);
    ~ScanJob() override;

    // An empty name: the first device SANE finds.
    void start(const QString &deviceName);
    // From start() until finished() was emitted.
    bool running() const;
    // Asks the device to stop; finished() follows once the block being
    // read has come in.
    void cancel();

signals:
    void finished(const QImage &image, const QString &error, bool cancelled);

private:
    void run(const QString &deviceName);
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel {false};
    bool m_busy = false; // from start() until finished() is delivered
};
