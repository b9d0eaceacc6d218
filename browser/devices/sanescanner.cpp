/*
 * Runs the scanner in a separate helper process and turns its framed replies into a device list or
 * a picture. ListScanDevices blocks its caller until an answer or a deadline. ScanJob works from
 * the event loop instead: start launches the helper and sends its requests, readReplies collects
 * the rows, and putFrame turns each complete frame into pixels. Unless the job is destroyed first,
 * each scan ends in end, which lets go of the helper and queues one finished signal. m_helper is
 * set while an answer is awaited; m_busy stays true until that signal is delivered.
 */
#include "sanescanner.h"

#include "scanprotocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <atomic>

using scanproto::Msg;

namespace {

QString gHelperProgram;
// Counted over the whole process, for jobs and device listings alike.
std::atomic<int> gHelpersKilled {0};

QString stoppedText()
{
    return QStringLiteral("The scanner program stopped unexpectedly.");
}

QString noAnswerText()
{
    return QStringLiteral("The scanner program did not answer.");
}

QString unreadableText()
{
    return QStringLiteral("The scanner program sent something unreadable.");
}

QString notStartedText()
{
    return QStringLiteral("The scanner program %1 could not be started.").arg(ScanHelperProgram());
}

// The parent owns the process, which is how ~ScanJob finds helpers that m_helper no longer points
// to. A failed start shows up later in the state or in errorOccurred, not here.
QProcess *startHelper(QObject *parent)
{
    auto *p = new QProcess(parent);
    p->setProgram(ScanHelperProgram());
    // A backend's messages (SANE_DEBUG_*) reach the browser's own stderr.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QIODevice::ReadWrite);
    return p;
}

// QProcess buffers the bytes and writes them from the event loop or a waitFor call, so a request
// can be sent while the helper is still starting.
void send(QProcess *p, Msg type, const QByteArray &payload = {})
{
    const std::string f = scanproto::frame(
        type, std::string_view(payload.constData(), std::size_t(payload.size())));
    p->write(f.data(), qint64(f.size()));
}

// A helper that has already ended is neither killed nor counted. The kill is not waited for here.
void killHelper(QProcess *p)
{
    if (p->state() == QProcess::NotRunning)
        return;
    p->kill();
    ++gHelpersKilled;
}

// A scanner program whose answer is in: the end of its stdin tells it to
// stop the device and leave. One that does not (a backend stuck in its
// clean-up) is killed; the scan's result does not depend on it.
void retire(QProcess *p)
{
    p->closeWriteChannel();
    // finished will not come again for a process that has ended, so it is deleted here.
    // deleteLater is needed because this can run inside one of the process's own signals.
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // With p as context, the timer's call is dropped if the helper leaves and is deleted in time.
    QTimer::singleShot(ScanJob::kStopTimeout, p, [p] { killHelper(p); });
}

// Ends a scanner program from a destructor, where no event loop runs.
void endNow(QProcess *p, const QDeadlineTimer &deadline)
{
    p->closeWriteChannel();
    // Also false for a helper that ended earlier; killHelper then does nothing.
    if (!p->waitForFinished(int(qMax<qint64>(0, deadline.remainingTime())))) {
        killHelper(p);
        p->waitForFinished(ScanJob::kStopTimeout);
    }
}

// Guards the reads in putFrame: a row must hold every sample of its width. 10 pixels need 2 bytes
// at depth 1, and 60 bytes as RGB at depth 16. Depth 1 is taken for gray only, as the colour cases
// read whole bytes.
bool sampleBytesFit(const scanproto::Params &p)
{
    const qint64 w = p.pixelsPerLine;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return false;
    if (p.depth == 1 && p.format != scanproto::FrameGray)
        return false;
    const qint64 samples = p.format == scanproto::FrameRgb ? 3 * w : w;
    const qint64 need = p.depth == 1 ? (w + 7) / 8 : samples * (p.depth / 8);
    return p.bytesPerLine >= need;
}

// Rows of one frame into image (made on the first frame).
bool putFrame(QImage &image, const scanproto::Params &p, const QByteArray &data, QString *error)
{
    const int w = p.pixelsPerLine;
    // Without a line count the height comes from the data, and an incomplete last row is dropped:
    // 1050 bytes at 100 a line give 10 rows. qMax keeps a zero line length from dividing by zero.
    const int h = p.lines > 0 ? p.lines : int(data.size() / qMax(1, p.bytesPerLine));
    if (w <= 0 || h <= 0 || !sampleBytesFit(p) || data.size() < qint64(p.bytesPerLine) * h) {
        *error = QStringLiteral("The scanner sent no image.");
        return false;
    }
    // Gray and RGB frames are whole pictures and replace the image. Red, green and blue frames
    // each fill one channel of the same image, so it is kept between them unless the size changes.
    const bool single = p.format == scanproto::FrameGray || p.format == scanproto::FrameRgb;
    if (image.isNull() || single || image.size() != QSize(w, h)) {
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    for (int y = 0; y < h; ++y) {
        const auto *row
            = reinterpret_cast<const uchar *>(data.constData()) + qint64(y) * p.bytesPerLine;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // 16-bit samples are in the machine's order (the scanner program
            // runs on this machine); the high byte is kept.
            auto sample = [&](int i) {
                return p.depth == 16 ? row[i * 2 + (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 1 : 0)]
                                     : row[i];
            };
            switch (p.format) {
            case scanproto::FrameGray: {
                int v;
                // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
                if (p.depth == 1)
                    v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255; // 1 is black
                else
                    v = sample(x);
                out[x] = qRgb(v, v, v);
                break;
            }
            case scanproto::FrameRgb:
                out[x] = qRgb(sample(x * 3), sample(x * 3 + 1), sample(x * 3 + 2));
                break;
            // A single-colour frame sets its own channel and writes the other two back as they
            // were, so the three may come in any order.
            case scanproto::FrameRed:
                out[x] = qRgb(sample(x), qGreen(out[x]), qBlue(out[x]));
                break;
            case scanproto::FrameGreen:
                out[x] = qRgb(qRed(out[x]), sample(x), qBlue(out[x]));
                break;
            case scanproto::FrameBlue:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(x));
                break;
            }
        }
    }
    return true;
}

} // namespace

// Vendor "A", model "B", type "flatbed" and name "x:1" give "A B (flatbed) [x:1]"; with no vendor
// and model the name stands alone. The two-argument arg() fills both places in one pass, so a
// percent mark in the device's text is not taken for a place.
QString ScanDevice::label() const
{
    QString s = (vendor + u' ' + model).trimmed();
    if (s.isEmpty())
        return name;
    if (!type.isEmpty())
        s = QStringLiteral("%1 (%2)").arg(s, type);
    return QStringLiteral("%1 [%2]").arg(s, name);
}

QString ScanHelperProgram()
{
    return gHelperProgram.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/pixoria-scan")
        : gHelperProgram;
}

// An empty path brings back the default beside the application. Helpers already running are not
// affected.
void SetScanHelperProgram(const QString &path)
{
    gHelperProgram = path;
}

// Needs no event loop. timeoutMs covers the start and the answer together; ending the helper may
// take longer. On success error is set to an empty string, so an empty list without an error means
// no devices.
QList<ScanDevice> ListScanDevices(QString *error, int timeoutMs)
{
    QList<ScanDevice> list;
    QString why;
    const QDeadlineTimer deadline(timeoutMs);
    QProcess p;
    p.setProgram(ScanHelperProgram());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(int(qMax<qint64>(0, deadline.remainingTime())))) {
        if (error)
            *error = p.error() == QProcess::FailedToStart ? notStartedText() : noAnswerText();
        // A helper that was only slow to start may be running by now and must not outlive p.
        killHelper(&p);
        p.waitForFinished(ScanJob::kStopTimeout);
        return list;
    }
    send(&p, Msg::List);
    p.closeWriteChannel();
    scanproto::FrameReader reader;
    for (bool answered = false; !answered;) {
        const QByteArray chunk = p.readAllStandardOutput();
        reader.feed(chunk.constData(), std::size_t(chunk.size()));
        Msg type;
        std::string_view payload;
        while (!answered && reader.next(type, payload)) {
            answered = true;
            // Four strings describe one device: 8 strings are two devices, 7 are unreadable.
            std::vector<std::string> fields;
            if (type == Msg::Error)
                why = QString::fromLocal8Bit(payload.data(), qsizetype(payload.size()));
            else if (type != Msg::Devices || !scanproto::decodeStrings(payload, fields)
                     || fields.size() % 4)
                why = unreadableText();
            else
                for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
                    auto text = [&](std::size_t k) {
                        return QString::fromLocal8Bit(fields[i + k].data(),
                                                      qsizetype(fields[i + k].size()));
                    };
                    list.append({text(0), text(1), text(2), text(3)});
                }
        }
        if (answered)
            break;
        if (reader.broken()) {
            why = unreadableText();
            break;
        }
        // Checked after the read above, so the answer of a helper that wrote it and left at once
        // is still taken.
        if (p.state() == QProcess::NotRunning) {
            why = stoppedText();
            break;
        }
        if (deadline.hasExpired()) {
            why = noAnswerText();
            break;
        }
        // At least 1 ms, in case the deadline passed since the check; the next pass then ends the
        // loop.
        p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    // A fresh deadline, since waiting for the answer may have used up the first one.
    endNow(&p, QDeadlineTimer(ScanJob::kStopTimeout));
    if (error)
        *error = why;
    return list;
}

// What one scan has gathered between calls of readReplies. data holds the current frame only,
// while image lasts across frames so that colour frames can add to it.
struct ScanJob::Assembly
{
    scanproto::FrameReader reader;
    scanproto::Params params;
    bool inFrame = false;
    QByteArray data;
    QImage image;
};

ScanJob::ScanJob(QObject *parent) : QObject(parent), m_stopTimer(new QTimer(this))
{
    m_stopTimer->setSingleShot(true);
    m_stopTimer->setInterval(kStopTimeout);
    connect(m_stopTimer, &QTimer::timeout, this, &ScanJob::cancelTimedOut);
}

ScanJob::~ScanJob()
{
    m_stopTimer->stop();
    // One deadline for all helpers, so several of them do not each add a full wait for a normal
    // exit.
    const QDeadlineTimer deadline(kStopTimeout);
    if (m_helper) {
        // waitForFinished in endNow emits the process's signals, which must not reach a job being
        // destroyed. No finished signal is sent in this case.
        disconnect(m_helper, nullptr, this, nullptr);
        send(m_helper, Msg::Cancel);
    }
    // The one scanning and any still leaving after their answer.
    const QList<QProcess *> helpers = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (QProcess *p : helpers) {
        endNow(p, deadline);
        delete p;
    }
}

bool ScanJob::running() const
{
    return m_busy;
}

qint64 ScanJob::helperProcessId() const
{
    return m_helper ? m_helper->processId() : 0;
}

int ScanJob::helpersKilled()
{
    return gHelpersKilled;
}

// Ignored while a scan runs or its result is still to be delivered.
void ScanJob::start(const QString &deviceName)
{
    if (running())
        return;
    m_busy = true;
    m_cancelAsked = false;
    m_received = 0;
    m_assembly = std::make_unique<Assembly>();
    m_helper = startHelper(this);
    QProcess *p = m_helper;
    connect(p, &QProcess::readyReadStandardOutput, this, &ScanJob::readReplies);
    connect(p, &QProcess::finished, this, &ScanJob::helperEnded);
    connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            end(QImage(), notStartedText(), false);
    });
    // A start that failed inside startHelper came before the connections above, so its signal was
    // missed. If the signal did arrive, the second end does nothing.
    if (p->state() == QProcess::NotRunning && p->error() == QProcess::FailedToStart) {
        end(QImage(), notStartedText(), false);
        return;
    }
    // Both requests go out at once, without waiting for Opened, which readReplies merely skips.
    send(p, Msg::Open, deviceName.toLocal8Bit());
    send(p, Msg::Start);
}

// Only asks: the scan goes on until the helper replies, and a Done already on its way still
// delivers the picture. With no final reply within kStopTimeout, cancelTimedOut kills the helper
// and reports an error, not a cancellation.
void ScanJob::cancel()
{
    if (!m_helper || m_cancelAsked)
        return;
    m_cancelAsked = true;
    send(m_helper, Msg::Cancel);
    m_stopTimer->start();
}

void ScanJob::cancelTimedOut()
{
    if (!m_helper)
        return;
    killHelper(m_helper);
    end(QImage(), noAnswerText(), false);
}

void ScanJob::readReplies()
{
    if (!m_helper)
        return;
    Assembly &a = *m_assembly;
    const QByteArray chunk = m_helper->readAllStandardOutput();
    a.reader.feed(chunk.constData(), std::size_t(chunk.size()));
    Msg type;
    std::string_view payload;
    while (m_helper && a.reader.next(type, payload)) {
        switch (type) {
        case Msg::Opened:
            break;
        case Msg::Parameters:
            if (!scanproto::decodeParams(payload, a.params))
                return end(QImage(), unreadableText(), false);
            a.data.clear();
            a.inFrame = true;
            break;
        case Msg::Data:
            if (!a.inFrame)
                return end(QImage(), unreadableText(), false);
            a.data.append(payload.data(), qsizetype(payload.size()));
            // Summed over all frames of the scan, so progress does not start again with each
            // colour.
            m_received += qint64(payload.size());
            emit progress(m_received);
            break;
        case Msg::FrameEnd: {
            QString error;
            if (!a.inFrame)
                return end(QImage(), unreadableText(), false);
            // A hand scanner reports no line count: the rows read decide it.
            if (!putFrame(a.image, a.params, a.data, &error))
                return end(QImage(), error, false);
            a.data = QByteArray();
            a.inFrame = false;
            break;
        }
        case Msg::Done:
            if (a.image.isNull())
                return end(QImage(), QStringLiteral("The scanner sent no image."), false);
            return end(a.image, QString(), false);
        case Msg::Cancelled:
            return end(QImage(), QString(), true);
        case Msg::Error:
            return end(QImage(), QString::fromLocal8Bit(payload.data(), qsizetype(payload.size())),
                       false);
        default:
            return end(QImage(), unreadableText(), false);
        }
    }
    // Looked at after the complete messages, so a final answer ahead of the damage still counts.
    if (m_helper && a.reader.broken())
        end(QImage(), unreadableText(), false);
}

void ScanJob::helperEnded()
{
    // What it wrote before it ended is read first: its answer may be there.
    readReplies();
    if (m_helper)
        end(QImage(), stoppedText(), false);
}

void ScanJob::end(const QImage &image, const QString &error, bool cancelled)
{
    // The first result wins; later calls for the same scan find no helper and return.
    if (!m_helper)
        return;
    // image may be the assembly's own, cleared below.
    const QImage picture = image;
    m_stopTimer->stop();
    // From here on the helper's exit must not reach helperEnded; retire makes its own connection
    // for the clean-up.
    disconnect(m_helper, nullptr, this, nullptr);
    retire(m_helper);
    m_helper = nullptr;
    if (m_assembly) {
        // Frees the large buffers but keeps the assembly, because readReplies may be the caller
        // and still holds a reference to it. m_busy stops start from replacing it before then.
        m_assembly->data = QByteArray();
        m_assembly->image = QImage();
    }
    // Delivered from the event loop: the receiver may open a box, and this
    // may run inside the process's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, picture, error, cancelled] {
            // Cleared before the signal, so a receiver can start the next scan from its slot.
            m_busy = false;
            emit finished(picture, error, cancelled);
        },
        Qt::QueuedConnection);
}
