#pragma once
// Mailbox folders for the mailbox tests: a program folder, mailboxes made of
// a profile and files of given sizes and ages; and the fixture of a test of
// one mailbox window.
#include "programfolder.h"

#include "console/core/openers.h"
#include "console/core/viewerlink.h"
#include "console/mailboxes/mailboxglobals.h"
#include "console/mailboxes/mailboxmessages.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <memory>

// The profile template the console installs, with item 3 (the next message
// number) as given.
// Every file under the folder with its bytes, by its path inside it,
// hidden ones (our temporaries) included.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return out;
}

inline QByteArray profileWithNumber(const QString &number)
{
    return ",GREETING," + number.toLatin1()
        + ",2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n0,PAGEMSG,3\r\n0,\"\",1,0\r\n0,"
          "\r\n";
}

// A voice file of size bytes whose bytes 78 and 79 (from 1) are marker.
inline QByteArray voiceBytes(qint64 size, quint8 marker = 0)
{
    QByteArray data(size, '\x80');
    if (size >= 79) {
        data[77] = char(marker);
        data[78] = char(marker);
    }
    return data;
}

class MailboxFolder : public ProgramFolder
{
public:
    // A voice mailbox (PROFILE.DAT), with or without its _MSGTXT.
    void mailbox(const QString &name, bool comments = true,
                 const QByteArray &profile = profileWithNumber("1")) const
    {
        write(name + "/PROFILE.DAT", profile);
        if (comments)
            QDir().mkpath(file(name + "/_MSGTXT"));
    }
    // A file of size bytes, last changed ageSeconds ago.
    void sized(const QString &name, qint64 size, int ageSeconds = 3600) const
    {
        write(name, voiceBytes(size));
        age(name, ageSeconds);
    }
    void age(const QString &name, int ageSeconds) const
    {
        stamp(name, QDateTime::currentDateTime().addSecs(-ageSeconds));
    }
    // The file's last change set to when.
    void stamp(const QString &name, const QDateTime &when) const
    {
        QFile f(file(name));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(when, QFileDevice::FileModificationTime);
    }
    // The names of the files in a folder, sorted.
    QStringList files(const QString &folder = QString()) const
    {
        return QDir(file(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// The program folder and the window of a mailbox window's test.
template<class Window> class MailboxWindowTest
{
protected:
    std::unique_ptr<MailboxFolder> pf;
    std::unique_ptr<Window> w;

    // The window, opened as the mailbox list opens it, and shown.
    void open()
    {
        w = std::make_unique<Window>();
        w->show();
    }
    // A fresh program folder with the voice mailbox JOHN selected; no names
    // left by an earlier forward, no forwarding window and no mailbox file
    // fault armed.
    void selectJohn()
    {
        pf = std::make_unique<MailboxFolder>();
        pf->mailbox("JOHN");
        gSelectedMailbox = "JOHN";
        gForwardMsgName.clear();
        gForwardMsgOrigName.clear();
        gForwardFaxName.clear();
        RegisterWindowOpener("frmForwardFaxMsg", {});
        SetMailboxFileFaultHook({});
    }
    // The viewer stand-in as the program folder's VIEWER.EXE, logging into
    // VIEWER.LOG there; the console is linked to no viewer yet.
    bool placeViewer() const
    {
        if (!QFile::link(qEnvironmentVariable("CALLORA_BIN_DIR") + "/VIEWER.EXE",
                         pf->file("VIEWER.EXE")))
            return false;
        qputenv("VIEWER_LOG", pf->file("VIEWER.LOG").toLocal8Bit());
        gViewerLinkOpen = 0;
        SetViewerStartWait(5000);
        return true;
    }
    // The window closed before its folder goes; no file fault is left armed.
    void closeAll()
    {
        w.reset();
        SetMailboxFileFaultHook({});
        pf.reset();
    }
};
