#pragma once
// What the core's windows need of the call-flow script, which the core
// cannot include: the script library provides these when it registers its
// windows. Until then the core sees an empty script.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct ScriptServices
{
    // The names of gScriptFaxOnDemandGroups, from the first up to the first
    // empty entry.
    std::function<QStringList()> faxOnDemandGroups;
    // Gives a new root node (the system greeting) its empty key map when it
    // has none; an existing key map is left alone. Refuses a name that
    // cannot be a node's, or a key map that cannot be written, with a box of
    // its own; true when the key map exists afterwards.
    std::function<bool(const QString &node, QWidget *parent)> ensureRootKeyMap;
};

void SetScriptServices(ScriptServices services);
// The names of the script's fax-on-demand groups ({} without a script).
QStringList ScriptFaxOnDemandGroups();
// ensureRootKeyMap; true without a script, as there is nothing to create.
bool EnsureRootKeyMap(const QString &node, QWidget *parent);
