#pragma once
// The multilingual menu NAME.DAT: the language extensions of the keys 1 to
// 9 and 0, in the shape of a key map (a header ",," and thirteen key lines,
// "4,EXT" for a key with an extension and "1," for one without).
#include <QByteArray>
#include <QString>

#include <array>

class QWidget;

class MultilingualMenu
{
public:
    static constexpr int kKeys = 10; // keys 1 to 9, then 0
    std::array<QString, kKeys> extensions;

    QByteArray serialize() const;
    // Skips line 1 and takes from each of the lines 2 to 11 the whole text
    // after "4,"; a line without it, or past the end of the file, is a key
    // without an extension. False when the file is short or missing.
    bool parse(const QByteArray &data);
    bool read(const QString &path);
    bool write(const QString &path) const;
};

// Extensions are typed up to this many characters.
inline constexpr int kExtensionLength = 3;

// The configured multilingual menu name: CONFIG.VOI item 18 when not empty,
// else the ML.CFG key MULTILINGUAL (defined once, by the mailbox store).
QString ConfiguredMultilingualMenuName();
// The name the extension windows opened from parent work on: the text of
// System Setup's box txtMultiFilename (saved or not) when parent's window
// holds one or System Setup is open, else the configured name.
QString MultilingualMenuName(const QWidget *parent);
// The path of the menu file of that name in the program folder.
QString MultilingualMenuPath(const QString &menuName);
