#include "forwardnotice.h"

#include "console/core/globals.h"
#include "platform/datafile.h"
#include "platform/filecopy.h"

#include <QFile>
#include <QThread>

#include <cerrno>

#include <functional>

namespace {

// The engine may hold the queue for a moment, or the disk be full: a step
// that fails is tried again after a short pause, from that step on. The
// pauses are few, so that the window forwarding stays answerable.
constexpr int kTriesPerStep = 5;
constexpr int kPausesPerAppend = 6;
constexpr unsigned long kPauseMs = 100;

class Tries
{
public:
    bool run(const std::function<bool()> &step)
    {
        for (int tried = 1;; ++tried) {
            if (step())
                return true;
            if (tried >= kTriesPerStep || m_pauses >= kPausesPerAppend)
                return false;
            ++m_pauses;
            QThread::msleep(kPauseMs);
        }
    }

private:
    int m_pauses = 0;
};

// Renames without replacing anything that holds the target name; the
// errno of a failure in *error.
bool renameQueue(const QString &from, const QString &to, int *error = nullptr)
{
    if (plat::writeFaultAt(plat::WriteStep::Rename, to)) {
        if (error)
            *error = ENOSPC;
        return false;
    }
    const plat::CopyResult r = plat::renameFile(from, to, false);
    if (error)
        *error = r.error;
    return r.ok;
}

bool readQueue(const QString &path, QByteArray &data)
{
    return plat::readDataFile(path, data) == plat::ReadStatus::Ok;
}

// The queue up to the end of its last whole notice of three lines. A last
// line that lacks its line end gets one; the lines of a notice cut short
// (by an append that never finished) are dropped, so that what follows is
// read as whole notices.
QByteArray wholeNotices(QByteArray data)
{
    if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
        data += "\r\n";
    // A line ends in CR LF, LF or CR alone, as the readers take it.
    qsizetype end = 0;
    int lines = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n')
            continue;
        if ((c == '\n' || c == '\r') && ++lines % 3 == 0)
            end = i + 1;
    }
    data.truncate(end);
    return data;
}

// An append that was cut short (the console killed between its two
// renames) left the queue as _MS.TMP, unseen by the engine since. It goes
// back under its own name before anything is added; a queue that was made
// anew in the meantime holds younger notices and follows it.
bool putBackLeftover(const QString &queue, const QString &temp, Tries &tries)
{
    QByteArray left;
    if (!tries.run([&] { return readQueue(temp, left); }))
        return false;
    QByteArray recovered = wholeNotices(left);
    const bool younger = QFile::exists(queue);
    if (younger) {
        QByteArray made;
        if (!tries.run([&] { return readQueue(queue, made); }))
            return false;
        made = wholeNotices(made);
        // A recovery that was itself cut short may have joined them already.
        if (!recovered.endsWith(made))
            recovered += made;
    }
    if (recovered != left && !tries.run([&] { return plat::writeFileAtomically(temp, recovered); }))
        return false;
    if (younger && !tries.run([&] { return QFile::remove(queue) || !QFile::exists(queue); }))
        return false;
    return tries.run([&] { return renameQueue(temp, queue); });
}

// Puts the queue lying whole in _MS.TMP in place. A queue that took the
// name meanwhile holds younger notices: they are joined behind.
bool commitQueue(const QString &queue, const QString &temp, Tries &tries)
{
    bool taken = false;
    if (!tries.run([&] {
            int error = 0;
            if (renameQueue(temp, queue, &error))
                return true;
            taken = error == EEXIST;
            return taken;
        }))
        return false;
    return !taken || putBackLeftover(queue, temp, tries);
}

} // namespace

QString ForwardNotice::text() const
{
    return mailbox + QLatin1Char(',') + number + QLatin1Char(',') + kind;
}

ForwardNotice ForwardNotice::fromText(const QString &text)
{
    const qsizetype a = text.indexOf(QLatin1Char(','));
    const qsizetype b = a < 0 ? -1 : text.indexOf(QLatin1Char(','), a + 1);
    ForwardNotice n;
    n.mailbox = text.left(a < 0 ? text.size() : a);
    if (a >= 0)
        n.number = text.mid(a + 1, b < 0 ? -1 : b - a - 1);
    if (b >= 0)
        n.kind = text.mid(b + 1);
    return n;
}

bool AppendForwardNotices(const QList<ForwardNotice> &notices, const std::function<void()> &inQueue)
{
    const QString queue = programPath(kForwardQueueFile);
    const QString temp = programPath(kForwardQueueTemp);
    const QString backup = programPath(kForwardQueueBackup);
    // One append at a time: a second writer's _MS.TMP is never taken for
    // one left by an append that died.
    plat::FolderLock lock(gProgramDir);
    if (QFile::exists(backup))
        QFile::remove(backup);
    if (notices.isEmpty())
        return true;
    QStringList lines;
    for (const ForwardNotice &n : notices)
        lines << n.lines();
    const QByteArray added = plat::crlfLines(lines);
    Tries tries;
    if (QFile::exists(temp) && !putBackLeftover(queue, temp, tries))
        return false;
    bool existing = QFile::exists(queue);
    // While the queue is extended the engine finds no _MS._FD at all. The
    // engine may take the queue away (renamed, or read and deleted) until
    // then: the notices then start a new queue.
    if (existing) {
        bool gone = false;
        if (!tries.run([&] {
                if (renameQueue(queue, temp))
                    return true;
                gone = !plat::nameTaken(queue) && !plat::nameTaken(temp);
                return gone;
            }))
            return false;
        existing = !gone;
    }
    if (!existing) {
        // A new queue is made whole as _MS.TMP and renamed into place, as
        // an extended one is, so that a crash leaves nothing but a whole
        // _MS.TMP, which the next start puts in place.
        plat::WriteOptions o;
        o.createOnly = true;
        if (!tries.run([&] { return plat::writeFileAtomically(temp, added, o); }))
            return false;
        if (inQueue)
            inQueue();
        if (commitQueue(queue, temp, tries))
            return true;
        QFile::remove(temp);
        return false;
    }
    QByteArray old;
    const bool extended = tries.run([&] { return readQueue(temp, old); })
        && tries.run([&] { return plat::writeFileAtomically(backup, old); })
        && tries.run([&] { return plat::writeFileAtomically(temp, wholeNotices(old) + added); });
    if (extended) {
        if (inQueue)
            inQueue();
        if (commitQueue(queue, temp, tries))
            return true;
    }
    // The queue goes back as it was; when even that cannot be renamed, it
    // stays _MS.TMP with its old bytes and the next append puts it back.
    Tries restore;
    if (!extended || restore.run([&] { return plat::writeFileAtomically(temp, old); }))
        restore.run([&] { return renameQueue(temp, queue); });
    QFile::remove(backup);
    return false;
}

bool RecoverForwardQueue()
{
    const QString temp = programPath(kForwardQueueTemp);
    plat::FolderLock lock(gProgramDir);
    if (!QFile::exists(temp))
        return true;
    Tries tries;
    return putBackLeftover(programPath(kForwardQueueFile), temp, tries);
}

bool LeftoverQueueHolds(const QList<ForwardNotice> &notices)
{
    QStringList lines;
    for (const ForwardNotice &n : notices)
        lines << n.lines();
    QByteArray left;
    return !notices.isEmpty() && readQueue(programPath(kForwardQueueTemp), left)
        && wholeNotices(left).endsWith(plat::crlfLines(lines));
}
