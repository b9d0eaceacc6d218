#include "configfiles.h"

#include "globals.h"
#include "platform/charset.h"
#include "platform/messagebox.h"
#include "platform/profilefile.h"

namespace {
const QString kSection = QStringLiteral("CALLORA");
}

QString ReadConfigValue(const QString &key, const QString &file)
{
    // With an empty default, a missing key and an empty one read alike.
    return plat::getProfileString(kSection, key, QString(), programPath(file));
}

namespace {
std::optional<QString> storedValue(const QString &value)
{
    // An empty value becomes nullopt, which asks for the key's removal instead of storing empty
    // text.
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
} // namespace

bool CheckConfigText(const QList<QPair<QString, QString>> &keys, const QString &file,
                     const QString &title, QWidget *parent)
{
    for (const auto &[key, value] : keys) {
        const QString bad = plat::firstCharOutsideWindows1252(key + value);
        if (bad.isEmpty())
            continue;
        plat::messageBox(parent,
                         QStringLiteral("Invalid character, \" ") + bad + QStringLiteral(" \", in ")
                             + key + QStringLiteral(". ") + file
                             + QStringLiteral(" cannot hold it; nothing was saved."),
                         title, plat::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool WriteConfigValue(const QString &key, const QString &value, const QString &file)
{
    return plat::writeProfileString(kSection, key, storedValue(value), programPath(file));
}

bool WriteConfigValues(const QList<QPair<QString, QString>> &keys, const QString &file)
{
    // The changes are gathered in the caller's order and handed over in a single call.
    QList<plat::ProfileChange> changes;
    for (const auto &[key, value] : keys)
        changes.append(plat::ProfileChange {key, storedValue(value)});
    return plat::writeProfileStrings(kSection, changes, programPath(file));
}
