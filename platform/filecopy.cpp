#include "filecopy.h"

#include "datafile.h"
#include "files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

CopyFault &fault()
{
    static CopyFault f;
    return f;
}

// Blocks of the kernel's copy; the window is pumped between them.
constexpr qint64 kKernelBlock = qint64(16) << 20;
// Blocks of the plain read and write where the kernel cannot copy.
constexpr qint64 kBufferBlock = qint64(1) << 20;

QByteArray native(const QString &path)
{
    return encodeFileName(path);
}

CopyResult failed(int error)
{
    return CopyResult {false, error};
}

// Closes fd on every way out.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

CopyStepFault &stepFault()
{
    static CopyStepFault f;
    return f;
}

// True (errno set to ENOSPC) when the test seam fails step of the copy to
// target.
bool stepFails(WriteStep step, const QString &target)
{
    if (stepFault() && stepFault()(step, target)) {
        errno = ENOSPC;
        return true;
    }
    return false;
}

// Copies the whole of in into out; 0 or the errno of the failed step.
int copyData(int in, int out, const QString &target, const std::function<void()> &pump)
{
    const qint64 limit = fault() ? fault()(target) : -1;
    qint64 written = 0;
    qint64 nextPump = kKernelBlock;
    bool kernel = true;
    QByteArray buffer;
    for (;;) {
        qint64 block = kernel ? kKernelBlock : kBufferBlock;
        if (limit >= 0) {
            if (written >= limit)
                return ENOSPC;
            block = std::min(block, limit - written);
        }
        if (kernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(block), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Not between these two files (another file system, an
                // old kernel, a file system without it): read and write.
                if (written == 0
                    && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL
                        || errno == EPERM || errno == EBADF)) {
                    kernel = false;
                    continue;
                }
                return errno;
            }
            if (n == 0)
                return 0;
            written += n;
        } else {
            if (buffer.isEmpty())
                buffer.resize(kBufferBlock);
            const ssize_t n = ::read(in, buffer.data(), size_t(block));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return 0;
            ssize_t done = 0;
            while (done < n) {
                const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno;
                }
                done += w;
            }
            written += n;
        }
        if (pump && written >= nextPump) {
            nextPump = written + kKernelBlock;
            pump();
        }
    }
}

} // namespace

CopyResult copyFile(const QString &source, const QString &target, bool replace,
                    const std::function<void()> &pump)
{
    const QByteArray src = native(source);
    const QByteArray dst = native(target);
    // Judged before it is opened: opening a pipe waits for a writer, and a
    // device is never a file to copy.
    struct stat st;
    if (::stat(src.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    Fd in;
    // Never waits, should a pipe have taken the name meanwhile.
    in.fd = ::open(src.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0)
        return failed(errno);
    struct stat opened;
    if (::fstat(in.fd, &opened) != 0)
        return failed(errno);
    if (!S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        return failed(EINVAL);
    // The target is judged before any data moves.
    struct stat old;
    const bool exists = ::lstat(dst.constData(), &old) == 0;
    if (exists && !replace)
        return failed(EEXIST);
    if (exists && old.st_dev == st.st_dev && old.st_ino == st.st_ino)
        return failed(EINVAL); // the file itself

    // A new file is made as cp makes it (the source's permissions less the
    // umask); a replaced one keeps the permissions it had.
    PendingFile out;
    if (!out.create(target, st.st_mode & 0777))
        return failed(errno);
    const auto discard = [&](int error) {
        out.discard();
        return failed(error);
    };
    if (exists && S_ISREG(old.st_mode) && ::fchmod(out.fd(), old.st_mode & 07777) != 0)
        return discard(errno);
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (const int e = copyData(in.fd, out.fd(), target, pump))
        return discard(e);
    // A file that replaces another is on the disk before the old one goes,
    // so that a power cut leaves one of the two whole.
    if (exists && (stepFails(WriteStep::Sync, target) || ::fsync(out.fd()) != 0))
        return discard(errno);
    // A write that was buffered may fail only when the file is closed: a
    // second descriptor is closed to learn it while the file is not yet in
    // place.
    const int probe = ::dup(out.fd());
    if (probe < 0)
        return discard(errno);
    if (stepFails(WriteStep::Flush, target)) {
        ::close(probe);
        return discard(errno);
    }
    if (::close(probe) != 0)
        return discard(errno);
    if (stepFails(WriteStep::Rename, target) || !out.commit(replace))
        return discard(errno);
    out.discard();
    return CopyResult {true, 0};
}

CopyResult renameFile(const QString &from, const QString &to, bool replace)
{
    const QByteArray a = native(from);
    const QByteArray b = native(to);
    if (replace) {
        if (::rename(a.constData(), b.constData()) != 0)
            return failed(errno);
        return CopyResult {true, 0};
    }
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return CopyResult {true, 0};
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    // A file system without the no-replace rename: a second name that
    // cannot replace anything, then the first removed.
    struct stat st;
    if (::lstat(a.constData(), &st) != 0)
        return failed(errno);
    if (S_ISDIR(st.st_mode))
        return failed(EINVAL);
    if (::link(a.constData(), b.constData()) != 0)
        return failed(errno);
    if (::unlink(a.constData()) != 0) {
        const int e = errno;
        ::unlink(b.constData());
        return failed(e);
    }
    return CopyResult {true, 0};
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool nameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

CopyStepFault setCopyStepFault(CopyStepFault f)
{
    CopyStepFault old = std::move(stepFault());
    stepFault() = std::move(f);
    return old;
}

CopyFault setCopyFault(CopyFault f)
{
    CopyFault old = std::move(fault());
    fault() = std::move(f);
    return old;
}

} // namespace plat
