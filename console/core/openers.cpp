/*
 * Keeps two separate tables from window names to functions, one for opening a window and one for
 * loading it hidden. Registering a name again replaces its earlier function. An unknown name
 * brings up a box when opening, but gives just a false return when loading hidden.
 */
#include "openers.h"

#include "platform/messagebox.h"

#include <QHash>

namespace {
// The table is built on first use, so a registration made while other files' statics are still
// being set up already finds it ready.
QHash<QString, WindowOpener> &registry()
{
    static QHash<QString, WindowOpener> r;
    return r;
}
} // namespace

void RegisterWindowOpener(const QString &windowName, WindowOpener opener)
{
    // An empty opener takes the name back off the registry.
    if (!opener)
        registry().remove(windowName);
    else
        registry().insert(windowName, std::move(opener));
}

bool HasWindowOpener(const QString &windowName)
{
    return registry().contains(windowName);
}

bool OpenWindow(const QString &windowName, QWidget *parent, const QString &caption)
{
    const auto it = registry().constFind(windowName);
    if (it == registry().constEnd()) {
        // Without a caption the box names the window by its registry name.
        ShowNotAvailable(caption.isEmpty() ? windowName : caption, parent);
        return false;
    }
    (*it)(parent);
    return true;
}

void ShowNotAvailable(const QString &caption, QWidget *parent)
{
    plat::messageBox(
        parent, caption + QStringLiteral(" is not available yet in this version of the console."),
        kNotAvailableTitle, plat::MsgIcon::Information);
}

namespace {
QHash<QString, WindowLoader> &loaders()
{
    static QHash<QString, WindowLoader> r;
    return r;
}
} // namespace

void RegisterWindowLoader(const QString &windowName, WindowLoader loader)
{
    if (!loader)
        loaders().remove(windowName);
    else
        loaders().insert(windowName, std::move(loader));
}

bool LoadWindowHidden(const QString &windowName, QWidget *parent)
{
    const auto it = loaders().constFind(windowName);
    if (it == loaders().constEnd())
        return false;
    (*it)(parent);
    return true;
}
