/*
 * Turns a window title into a D-Bus service name and treats ownership of that name on the session
 * bus as the sign that the window exists. WindowPresence claims the name for its window,
 * windowExists asks the bus about it, and activateWindow calls the slot served behind it, so both
 * sides must build the name through windowBusName. SingleCopy claims a name in the same way to
 * tell whether another process holds it already. Without a session bus, lookups report no window
 * and a presence stays unregistered.
 */
#include "windowbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QWidget>

namespace plat {

QString windowBusName(const QString &title)
{
    QString s;
    s.reserve(title.size());
    for (QChar c : title) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        // Different titles can end in the same name: "Log 1" and "Log-1" both give Log_1. Accented
        // letters fail the ASCII ranges too.
        s += ok ? c : QLatin1Char('_');
    }
    return QStringLiteral("org.callora.Window.") + s;
}

bool windowExists(const QString &title)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    return bus.interface()->isServiceRegistered(windowBusName(title)).value();
}

bool activateWindow(const QString &title)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !windowExists(title))
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(windowBusName(title), QStringLiteral("/"),
                                                    QStringLiteral("org.callora.Window"),
                                                    QStringLiteral("Activate"));
    // Blocks the caller for up to three seconds. A timeout comes back as an error message, so it
    // gives false just like a refusal.
    const QDBusMessage reply = bus.call(m, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

namespace {
std::function<void()> sStepHook;
}

void setWindowPresenceStepHook(std::function<void()> hook)
{
    sStepHook = std::move(hook);
}

WindowPresence::WindowPresence(QWidget *window, const QString &title, QObject *parent,
                               Activation activation)
    : QObject(parent), m_window(window), m_busName(windowBusName(title)), m_activation(activation)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The name tells other programs that the window exists: whoever sees it
    // may call Activate() at once, so the object is served first.
    if (!bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots))
        return;
    if (sStepHook)
        sStepHook();
    if (!bus.registerService(m_busName)) {
        bus.unregisterObject(QStringLiteral("/"));
        return;
    }
    m_registered = true;
}

WindowPresence::~WindowPresence()
{
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The reverse of the constructor's order: the name goes first, so nobody finds it with no
        // object behind it.
        bus.unregisterService(m_busName);
        bus.unregisterObject(QStringLiteral("/"));
    }
}

void WindowPresence::Activate()
{
    if (m_window) {
        // show() alone would leave a minimised window minimised.
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->show();
        m_window->raise();
        if (m_activation == Activation::TakeFocus)
            m_window->activateWindow();
    }
    emit activated();
}

SingleCopy::SingleCopy(const QString &busName) : m_busName(busName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_acquired = true;
        return;
    }
    // Without DontQueueService a second copy would wait in line for the name instead of being
    // refused at once.
    auto reply
        = bus.interface()->registerService(m_busName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    m_owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    m_acquired = m_owned;
}

SingleCopy::~SingleCopy()
{
    // Held to the end of the run, the copy may outlive the application and
    // its bus connection; the bus then frees the name as the process ends.
    if (m_owned && QCoreApplication::instance())
        QDBusConnection::sessionBus().unregisterService(m_busName);
}

} // namespace plat
