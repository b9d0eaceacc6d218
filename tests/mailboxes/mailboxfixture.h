#pragma once
// Mailbox folders for the mailbox tests: a program folder, mailboxes made of
// a profile and files of given sizes and ages.
#include "programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// The profile template the console installs, with item 3 (the next message
// number) as given.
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
