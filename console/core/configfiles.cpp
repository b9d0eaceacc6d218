#include "configfiles.h"

#include "globals.h"
#include "platform/profilefile.h"

namespace {
const QString kSection = QStringLiteral("CALLORA");
}

QString ReadConfigValue(const QString &key, const QString &file)
{
    return plat::getProfileString(kSection, key, QString(), programPath(file));
}

bool WriteConfigValue(const QString &key, const QString &value, const QString &file)
{
    const std::optional<QString> v = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    return plat::writeProfileString(kSection, key, v, programPath(file));
}
