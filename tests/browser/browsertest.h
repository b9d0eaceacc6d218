#pragma once
// Shared set-up of the browser window tests: settings in Qt's test folder,
// every box answered, and a main window opened on a folder of pictures.
#include "boxes.h"
#include "browser/browserglobals.h"
#include "browser/browsersettings.h"
#include "browser/directorylistbox.h"
#include "browser/tform1.h"
#include "browser/thumblistview.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace browsertest {

// Call before anything reads settings. Test programs run side by side,
// so each keeps its settings in a folder of its own.
inline QString isolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QFile::remove(BrowserSettings::filePath());
    return folder.path();
}

// A main window as the program opens it, on folder (the start folder),
// after its first activation (which builds the first list).
inline std::unique_ptr<TForm1> openForm(const QString &folder)
{
    ImageExt.clear();
    StopRequested = false;
    PrintingThumbs = false;
    QDir::setCurrent(folder);
    auto form = std::make_unique<TForm1>();
    form->show();
    form->FormActivate();
    return form;
}

inline void writeAll(const QString &folder, const QStringList &names, int w = 64, int h = 48)
{
    for (const QString &n : names)
        QVERIFY2(fixtures::writePicture(QDir(folder).filePath(n), w, h), qPrintable(n));
}

inline QImage cellOf(TForm1 &f, int row)
{
    return f.ListView1->picture(row).toImage().convertToFormat(QImage::Format_ARGB32);
}

// "Error" drawn in black at the top-left corner, the rest transparent.
inline bool isErrorCell(const QImage &img)
{
    int dark = 0;
    for (int y = 0; y < std::min(img.height(), 16); ++y)
        for (int x = 0; x < std::min(img.width(), 30); ++x) {
            const QColor c = img.pixelColor(x, y);
            dark += c.alpha() > 200 && c.lightness() < 100;
        }
    return dark > 5 && img.pixelColor(img.width() - 1, img.height() - 1).alpha() == 0;
}

inline bool isEmptyCell(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() != 0)
                return false;
    return !img.isNull();
}

} // namespace browsertest
