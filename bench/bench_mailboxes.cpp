// Benchmark of the mailbox list's build: makes a program folder of mailboxes
// (--make FOLDER COUNT) or opens the mailbox list on one and prints how long
// building its list took.
#include "console/core/globals.h"
#include "console/mailboxes/frmmbxmsgs.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &data, const QDateTime &when)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    return f.setFileTime(when, QFileDevice::FileModificationTime);
}

// COUNT mailboxes of 40 files each: the profile, greeting and page message,
// new and saved messages, a new and a saved fax of two pages, comments.
int make(const QString &folder, int count)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    const QByteArray profile
        = ",GREETING,30,2,2,2\r\n1,\"\",,1,1,\"\",0\r\n1,\"\",,1,1,\"\",0\r\n0,PAGEMSG,3\r\n"
          "0,\"\",1,0\r\n0,\r\n";
    QByteArray voice(6000, char(0x80));
    voice[77] = char(254);
    voice[78] = char(254);
    const QByteArray page(3000, 'F');
    for (int m = 0; m < count; ++m) {
        const QString box
            = QDir(folder).filePath(QStringLiteral("MBX%1").arg(m, 5, 10, QLatin1Char('0')));
        if (!QDir().mkpath(box + QStringLiteral("/_MSGTXT")))
            return 1;
        QStringList files {QStringLiteral("PROFILE.DAT"), QStringLiteral("GREETING.MSG"),
                           QStringLiteral("PAGEMSG.MSG")};
        for (int n = 1; n <= 12; ++n)
            files << QStringLiteral("VOICEMSG.%1").arg(n, 3, 10, QLatin1Char('0'));
        for (int n = 13; n <= 24; ++n)
            files << QStringLiteral("VOICESTR.%1").arg(n, 3, 10, QLatin1Char('0'));
        for (const char *f : {"RECV001.001", "RECV001.002", "REST013.001", "REST013.002",
                              "RECV025.001", "RECV025.002", "REST026.001"})
            files << QLatin1String(f);
        for (const char *f : {"_MSGTXT/VOICE001._TX", "_MSGTXT/VOICE013._TX", "_MSGTXT/RECV001._TX",
                              "_MSGTXT/RECV025._TX"})
            files << QLatin1String(f);
        // 3 + 12 + 12 + 7 + 4 = 38 files, with the two folders 40 entries.
        for (const QString &f : files) {
            const QByteArray &data = f == QLatin1String("PROFILE.DAT") ? profile
                : f.startsWith(QLatin1String("RE"))                    ? page
                : f.startsWith(QLatin1String("_MSGTXT"))               ? QByteArray("a comment")
                                                                       : voice;
            if (!writeFile(box + QLatin1Char('/') + f, data, old))
                return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--make"))
        return make(args.at(2), args.at(3).toInt());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_mailboxes FOLDER | --make FOLDER COUNT\n");
        return 2;
    }
    gProgramDir = args.at(1);
    // Nothing may wait on a box while it is timed.
    plat::setMessageBoxHandler([](const plat::MessageBoxRequest &) { return plat::MsgOk; });
    QElapsedTimer t;
    t.start();
    frmMBXMsgs w;
    const qint64 ms = t.nsecsElapsed() / 1000;
    std::printf("build wall_us=%lld lines=%d\n", static_cast<long long>(ms),
                int(w.lstMailboxes->count()));
    return 0;
}
