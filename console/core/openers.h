#pragma once
// Windows that one part of the console opens but another part builds are
// reached by name through this registry, so the core never includes the
// script or mailbox windows. A name nobody has registered yet shows one
// uniform "not available yet" box instead of pretending to work.
#include <QString>
#include <functional>

class QWidget;

// Opens the window (normally modally) and returns when it is closed.
using WindowOpener = std::function<void(QWidget *parent)>;

// An empty opener removes the name again.
void RegisterWindowOpener(const QString &windowName, WindowOpener opener);
bool HasWindowOpener(const QString &windowName);
// Runs the registered opener, or shows the placeholder box. Returns true
// when a real window was opened.
bool OpenWindow(const QString &windowName, QWidget *parent, const QString &caption = QString());

inline const QString kNotAvailableTitle = QStringLiteral("Not Available Yet");
// "<caption> is not available yet in this version of the console."
void ShowNotAvailable(const QString &caption, QWidget *parent);

// A window that must be loaded without being shown (the Play/Record window,
// whose hidden text box carries the engine link): its library registers how
// to load it. An empty loader removes the name again.
using WindowLoader = std::function<void(QWidget *parent)>;
void RegisterWindowLoader(const QString &windowName, WindowLoader loader);
// Loads the window hidden. False when nobody has registered it: nothing is
// shown then, as there is nothing the user could do.
bool LoadWindowHidden(const QString &windowName, QWidget *parent);
