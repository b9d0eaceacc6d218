#pragma once
// The browser's shared state, one instance for the process. The folder the
// list shows is the process's current directory.
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

extern int ThumbWidth; // icon-view cell, pixels
extern int ThumbHeight;
extern QStringList FileList; // names found by the running build; empty otherwise
extern QString ImageExt; // "bmp", "gif", "jpg", "ico", "pcx", "png", "tif" or "wmf"; "" at start
extern QString StartDir; // the current folder when the program started
extern QString WindowsDir;
extern QString SavedDir; // the folder read from the settings
extern bool FirstActivate;
extern bool StopRequested;
extern bool PrintingThumbs;

// Opens a document with the desktop's handler (help). Tests replace it.
using UrlOpener = std::function<bool(const QUrl &)>;
UrlOpener setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl &url);
// True when the desktop has a program for the file (or a test's opener
// stands in for the desktop).
bool desktopCanShow(const QString &path);
