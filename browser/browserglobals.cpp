#include "browserglobals.h"

#include <QDesktopServices>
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
    UrlOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

bool openUrl(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}
