/*
 * Defines the browser's process-wide variables and its route to the desktop for opening documents.
 * Both openUrl() and desktopCanShow() look for a replacement opener first and turn to the desktop
 * only when none is set.
 */
#include "browserglobals.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

int ThumbWidth = 70;
int ThumbHeight = 70;
QStringList FileList;
QString ImageExt;
QString StartDir;
QString WindowsDir;
QString SavedDir;
bool FirstActivate = false;
bool StopRequested = false;
bool PrintingThumbs = false;

namespace {
UrlOpener &opener()
{
    static UrlOpener o;
    return o;
}
} // namespace

UrlOpener setUrlOpener(UrlOpener o)
{
    // The previous opener is handed back so that the caller can restore it later.
    UrlOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

bool desktopCanShow(const QString &path)
{
    if (opener())
        return true;
    // Asking the desktop to open a file it has no program for fails out of
    // sight, so the handler is looked up first.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
    // Also false when xdg-mime could not be started. After the kill, the second wait lets the
    // process end before query is destroyed.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

bool openUrl(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}
