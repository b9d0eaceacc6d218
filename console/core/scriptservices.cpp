/*
 * Holds one shared set of callbacks; each query tests its own callback first, so an unset one
 * yields an empty list or true.
 */
#include "scriptservices.h"

namespace {
ScriptServices &services()
{
    static ScriptServices s;
    return s;
}
} // namespace

void SetScriptServices(ScriptServices s)
{
    services() = std::move(s);
}

QStringList ScriptFaxOnDemandGroups()
{
    return services().faxOnDemandGroups ? services().faxOnDemandGroups() : QStringList();
}

bool EnsureRootKeyMap(const QString &node, QWidget *parent)
{
    return services().ensureRootKeyMap ? services().ensureRootKeyMap(node, parent) : true;
}
