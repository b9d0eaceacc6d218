#include "sanescanner.h"

#include <QMutex>
#include <QMutexLocker>

#include <sane/sane.h>

namespace {

// SANE is started for each use and stopped when the last one ends, so
// devices plugged in (or a configuration changed) meanwhile are seen.
QMutex gSaneMutex;
int gSaneUsers = 0;

class SaneSession
{
public:
    SaneSession()
    {
        QMutexLocker lock(&gSaneMutex);
        if (gSaneUsers == 0) {
            SANE_Int version = 0;
            m_status = sane_init(&version, nullptr);
            if (m_status != SANE_STATUS_GOOD)
                return;
        }
        ++gSaneUsers;
        m_ok = true;
    }
    ~SaneSession()
    {
        if (!m_ok)
            return;
        QMutexLocker lock(&gSaneMutex);
        if (--gSaneUsers == 0)
            sane_exit();
    }
    bool ok() const { return m_ok; }
    SANE_Status status() const { return m_status; }

private:
    bool m_ok = false;
    SANE_Status m_status = SANE_STATUS_GOOD;
};

QString statusText(SANE_Status s)
{
    return QString::fromLocal8Bit(sane_strstatus(s));
}

// Rows of one frame into image (made on the first frame).
bool putFrame(QImage &image, const SANE_Parameters &p, const QByteArray &data, QString *error)
{
    const int w = p.pixels_per_line;
    const int h = p.lines > 0 ? p.lines : int(data.size() / qMax(1, p.bytes_per_line));
    if (w <= 0 || h <= 0 || data.size() < qint64(p.bytes_per_line) * h) {
        *error = QStringLiteral("The scanner sent no image.");
        return false;
    }
    const bool single = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
    if (image.isNull() || single) {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    for (int y = 0; y < h; ++y) {
        const auto *row
            = reinterpret_cast<const uchar *>(data.constData()) + qint64(y) * p.bytes_per_line;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // 16-bit samples are in the machine's order; the high byte is kept.
            auto sample = [&](int i) {
                return p.depth == 16 ? row[i * 2 + (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 1 : 0)]
                                     : row[i];
            };
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                int v;
                if (p.depth == 1)
                    v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
                else
                    v = sample(x);
                out[x] = qRgb(v, v, v);
                break;
            }
            case SANE_FRAME_RGB:
                out[x] = qRgb(sample(x * 3), sample(x * 3 + 1), sample(x * 3 + 2));
                break;
            case SANE_FRAME_RED:
                out[x] = qRgb(sample(x), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sample(x), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(x));
                break;
            }
        }
    }
    return true;
}

} // namespace

QString ScanDevice::label() const
{
    QString s = (vendor + u' ' + model).trimmed();
    if (s.isEmpty())
        s = name;
    return type.isEmpty() ? s : QStringLiteral("%1 (%2)").arg(s, type);
}

QList<ScanDevice> ListScanDevices(QString *error)
{
    QList<ScanDevice> list;
    SaneSession sane;
    if (!sane.ok()) {
        if (error)
            *error = statusText(sane.status());
        return list;
    }
    const SANE_Device **devices = nullptr;
    const SANE_Status s = sane_get_devices(&devices, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        if (error)
            *error = statusText(s);
        return list;
    }
    for (int i = 0; devices && devices[i]; ++i)
        list.append(
            {QString::fromLocal8Bit(devices[i]->name), QString::fromLocal8Bit(devices[i]->vendor),
             QString::fromLocal8Bit(devices[i]->model), QString::fromLocal8Bit(devices[i]->type)});
    return list;
}

ScanJob::ScanJob(QObject *parent) : QObject(parent) { }

ScanJob::~ScanJob()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool ScanJob::running() const
{
    return m_busy;
}

void ScanJob::start(const QString &deviceName)
{
    if (running())
        return;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_cancel = false;
    m_busy = true;
    m_thread = QThread::create([this, deviceName] { run(deviceName); });
    m_thread->start();
}

void ScanJob::cancel()
{
    // Only the worker talks to the device: a backend's sane_cancel from
    // another thread while sane_start or sane_read runs can leave its reader
    // thread behind (running on in a library that sane_exit unloads) or
    // close descriptors twice. The worker stops at the next block.
    m_cancel = true;
}

void ScanJob::run(const QString &deviceName)
{
    QImage image;
    QString error;
    bool cancelled = false;
    auto done = [&] {
        QMetaObject::invokeMethod(
            this,
            [this, image, error, cancelled] {
                m_busy = false;
                emit finished(image, error, cancelled);
            },
            Qt::QueuedConnection);
    };
    SaneSession sane;
    if (!sane.ok()) {
        error = statusText(sane.status());
        return done();
    }
    // Without a choice the first device; finding it may take a while
    // (network scanners), so it is done here too.
    QByteArray device = deviceName.toLocal8Bit();
    if (device.isEmpty()) {
        const SANE_Device **devices = nullptr;
        if (sane_get_devices(&devices, SANE_FALSE) == SANE_STATUS_GOOD && devices && devices[0])
            device = devices[0]->name;
        if (device.isEmpty()) {
            error = QStringLiteral("No scanner was found.");
            return done();
        }
    }
    SANE_Handle h = nullptr;
    SANE_Status s = sane_open(device.constData(), &h);
    if (s != SANE_STATUS_GOOD) {
        error = statusText(s);
        return done();
    }
    for (bool last = false; !last;) {
        if (m_cancel) {
            cancelled = true;
            image = QImage();
            break;
        }
        s = sane_start(h);
        SANE_Parameters p {};
        if (s == SANE_STATUS_GOOD)
            s = sane_get_parameters(h, &p);
        QByteArray data;
        SANE_Byte buf[65536];
        // A started pass is read at least once before it is cancelled: the
        // first block comes when the backend's reader is past its set-up,
        // and stopping that reader (pthread_cancel in threaded backends)
        // while it still allocates its buffers leaves the heap locked.
        for (bool read = false; s == SANE_STATUS_GOOD && !(read && m_cancel); read = true) {
            SANE_Int got = 0;
            s = sane_read(h, buf, sizeof buf, &got);
            if (s == SANE_STATUS_GOOD)
                data.append(reinterpret_cast<const char *>(buf), got);
        }
        if (m_cancel) {
            cancelled = true;
            image = QImage();
            break;
        }
        if (s != SANE_STATUS_EOF) {
            cancelled = s == SANE_STATUS_CANCELLED;
            if (!cancelled)
                error = statusText(s);
            image = QImage();
            break;
        }
        // A hand scanner reports no line count: the rows read decide it.
        if (!putFrame(image, p, data, &error)) {
            image = QImage();
            break;
        }
        last = p.last_frame;
    }
    sane_cancel(h);
    sane_close(h);
    done();
}
