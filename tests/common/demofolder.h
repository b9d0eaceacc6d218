#pragma once
// The demo program folder as scripts/layout-program-folder.sh lays it out:
// the data files, the script's node files and the fax pages side by side.
#include "programfolder.h"

#include "console/core/startup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

inline QString demoSourceFolder()
{
    return qEnvironmentVariable("CALLORA_SOURCE_DIR") + QStringLiteral("/demo");
}

// Copies the demo into the folder; false when the demo is not found.
inline bool layOutDemo(const ProgramFolder &folder)
{
    const QString demo = demoSourceFolder();
    if (!QFile::exists(demo + QStringLiteral("/CONFIG.VOI")))
        return false;
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(demo).relativeFilePath(path);
        if (relative == QLatin1String("CMakeLists.txt") || relative.endsWith(QLatin1String(".md")))
            continue;
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        const QString target = top == QLatin1String("script") || top == QLatin1String("fax")
            ? it.fileName()
            : relative;
        folder.write(target, [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
    }
    return true;
}

// Runs the console's start-up on the folder as the program folder (the
// script index built, the add-ons found), as kalw does on its own folder.
inline bool startConsoleIn(const ProgramFolder &folder, frmMainScreen *window)
{
    folder.write(QStringLiteral("kalw"), QByteArray());
    StartupOptions options;
    options.programFolder = folder.path();
    options.programFileName = QStringLiteral("kalw");
    options.checkSingleCopy = false;
    return RunStartup(window, options);
}
