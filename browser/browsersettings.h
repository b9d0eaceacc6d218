#pragma once
// The browser's settings: groups Main and Window of organisation ZEVA, an
// INI file in the user's configuration folder, every value a string. Read
// once when the main window is created and written once when it closes.
#include <QString>

struct BrowserSettings
{
    int thumbWidth = 70;
    int thumbHeight = 70;
    QString directory; // default: the start folder
    int windowWidth = 570;
    int windowHeight = 450;
    QString windowState = QStringLiteral("Normal");

    // Missing or unreadable values take their defaults; thumb sizes are
    // clamped to 20..150 because a cell outside that range is unusable.
    static BrowserSettings read(const QString &startDir);
    // Returns false when the file could not be written.
    bool write() const;

    static QString filePath();
};

// Integer setting text: "0x" hex, else decimal (an optional sign); anything
// else gives def.
int parseSettingInt(const QString &text, int def);
