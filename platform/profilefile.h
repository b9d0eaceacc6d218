#pragma once
// INI-style profile files with the contract of the original profile calls:
// section and key matched without regard to case, blanks around keys and
// values dropped, one pair of matching quotes around a value removed, the
// file and section created on the first write, a missing value removing the
// key, and every other line of the file kept byte for byte.
#include <QString>
#include <optional>

namespace plat {

// At most 254 characters come back, as from a 255-character buffer; def when
// the file, the section or the key is missing.
QString getProfileString(const QString &section, const QString &key, const QString &def,
                         const QString &path);

// Sets key=value in section; std::nullopt removes the key. Returns false when
// the file could not be written, or when a line break in the section, key or
// value, an "=" in the key or a "]" in the section would add lines or keys of
// their own (the file is then left as it was).
bool writeProfileString(const QString &section, const QString &key,
                        const std::optional<QString> &value, const QString &path);

} // namespace plat
