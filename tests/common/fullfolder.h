#pragma once
// A real full disk: a small tmpfs mounted on a temporary folder, which
// fill() then takes up to the last byte. Needs the right to mount (root on
// a machine that allows it); available() says whether it was made.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullFolder
{
public:
    FullFolder()
    {
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=1m,mode=0700")
            == 0;
    }
    ~FullFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    bool available() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte with a filler file beside the data files.
    void fill()
    {
        const QByteArray filler = QFile::encodeName(m_dir.filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
        // The last partial page too.
        while (::write(fd, "f", 1) > 0) { }
        ::close(fd);
    }
    // Gives the space back.
    void release() { QFile::remove(m_dir.filePath(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
