#pragma once
// INI-style profile files with the contract of the original profile calls:
// section and key matched without regard to case, blanks around keys and
// values dropped, one pair of matching quotes around a value removed, the
// file and section created on the first write, a missing value removing the
// key, and every other line of the file kept byte for byte.
#include <QList>
#include <QString>
#include <optional>

namespace plat {

// At most 254 characters come back, as from a 255-character buffer; def when
// the file, the section or the key is missing.
QString getProfileString(const QString &section, const QString &key, const QString &def,
                         const QString &path);

// The file's name is resolved without regard to case, and writers of the
// same folder take turns (FolderLock), so two processes writing keys of one
// file never lose a key that neither of them wrote.
//
// Sets key=value in section; std::nullopt removes the key. Returns false when
// the file could not be written, or when a line break in the section, key or
// value, an "=" in the key or a "]" in the section would add lines or keys of
// their own (the file is then left as it was).
bool writeProfileString(const QString &section, const QString &key,
                        const std::optional<QString> &value, const QString &path);

struct ProfileChange
{
    QString key;
    std::optional<QString> value; // nullopt removes the key
};
// Several keys of one section in one write: either all of them are stored
// or none (a refused change refuses them all, the file left as it was).
bool writeProfileStrings(const QString &section, const QList<ProfileChange> &changes,
                         const QString &path);

} // namespace plat
