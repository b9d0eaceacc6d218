/*
 * Loads and stores the browser's settings through a short-lived QSettings object opened anew for
 * each call. Values are read as text first and numbers are parsed from that text, so a malformed
 * entry falls back to its default instead of becoming 0.
 */
#include "browsersettings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

QSettings openSettings()
{
    // QSettings cannot be copied; returning the temporary directly constructs it in the caller's
    // variable.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZEVA"));
}

QString readString(QSettings &s, const QString &key, const QString &def)
{
    if (!s.contains(key))
        return def;
    // A value stored as a,b is read as two items and comes back as "a, b", so the spacing after
    // the comma may differ from the file.
    const QVariant v = s.value(key);
    // An unquoted comma makes the INI reader split the text into a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int readInt(QSettings &s, const QString &key, int def)
{
    if (!s.contains(key))
        return def;
    return parseSettingInt(readString(s, key, QString()), def);
}

} // namespace

int parseSettingInt(const QString &text, int def)
{
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31. A bare "0x" or a sign after the prefix leaves ok false, so def is returned.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        if (!digits.isEmpty() && !digits.startsWith(u'-') && !digits.startsWith(u'+'))
            value = int(digits.toUInt(&ok, 16));
    } else {
        // Base 10 explicitly: a leading 0 is not octal here.
        value = text.toInt(&ok, 10);
    }
    return ok ? value : def;
}

BrowserSettings BrowserSettings::read(const QString &startDir)
{
    BrowserSettings b;
    QSettings s = openSettings();
    // The clamp follows the parse: a stored 500 becomes 150 and a 5 becomes 20, while unreadable
    // text gives 70.
    b.thumbWidth = std::clamp(readInt(s, QStringLiteral("Main/ThumbSizew"), 70), 20, 150);
    b.thumbHeight = std::clamp(readInt(s, QStringLiteral("Main/ThumbSizeh"), 70), 20, 150);
    b.directory = readString(s, QStringLiteral("Main/Directory"), startDir);
    b.windowWidth = readInt(s, QStringLiteral("Window/WindowWidth"), 570);
    b.windowHeight = readInt(s, QStringLiteral("Window/WindowHeight"), 450);
    b.windowState = readString(s, QStringLiteral("Window/WindowState"), QStringLiteral("Normal"));
    return b;
}

bool BrowserSettings::write() const
{
    QSettings s = openSettings();
    s.setValue(QStringLiteral("Main/ThumbSizew"), QString::number(thumbWidth));
    s.setValue(QStringLiteral("Main/ThumbSizeh"), QString::number(thumbHeight));
    s.setValue(QStringLiteral("Main/Directory"), directory);
    s.setValue(QStringLiteral("Window/WindowWidth"), QString::number(windowWidth));
    s.setValue(QStringLiteral("Window/WindowHeight"), QString::number(windowHeight));
    s.setValue(QStringLiteral("Window/WindowState"), windowState);
    // setValue() only changes the copy in memory; the sync writes the file, so status() can then
    // report a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString BrowserSettings::filePath()
{
    return openSettings().fileName();
}
