/*
 * Carries conversations in the manner of DDE over D-Bus. A server exports one object at the path
 * of its topic, under a service name built from its application, keeps the item values and
 * announces changes by signals; a link ties one item of such a topic to a line edit. Opening a
 * link watches the name, learns its owner and makes a trial request before it subscribes to the
 * signals. Pokes and requests then go out as blocking calls, while advised values come in through
 * onChanged. When the server ends the conversation the link keeps its mode, so later calls report
 * no response; closing from this side resets it to no link.
 */
#include "dde.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QLineEdit>

namespace plat {

QString ddeServiceName(const QString &app)
{
    return QStringLiteral("org.callora.dde.") + app;
}

namespace {

// Both halves of a link topic pass through here, since one becomes part of a bus name and the
// other an object path. Only ASCII is let through: "Sheet_1" passes, while "1Sheet", "my-app" and
// an empty string fail.
bool validNamePart(const QString &s)
{
    if (s.isEmpty() || s.at(0).isDigit())
        return false;
    for (QChar c : s) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// The object a server exports for its topic. It lives in the server's thread
// so that a peer may serve from a thread of its own.
class DdeTopicObject : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.callora.Dde")
public:
    explicit DdeTopicObject(DdeServer *server) : QObject(server), m_server(server) { }

public Q_SLOTS:
    void Poke(const QString &item, const QString &value)
    {
        // Without the error reply the slot would answer with an empty success, which linkPoke
        // takes as DdeOk. The error name is none that callError lists, so the client gets
        // DdeRefused.
        if (!m_server->handlePoke(item, value))
            sendErrorReply(QStringLiteral("org.callora.Dde.Error.Refused"),
                           QStringLiteral("The server refused the poke."));
    }
    // An item never set yields an empty string and not an error, so a client's trial request
    // proves that the topic is served, not that the item exists.
    QString Request(const QString &item) { return m_server->item(item); }

private:
    DdeServer *m_server;
};

// ---------------------------------------------------------------- client

DdeLink::DdeLink(QLineEdit *control, QObject *parent, const QDBusConnection &bus)
    : QObject(parent), m_control(control), m_bus(bus)
{
    if (m_control)
        connect(m_control, &QLineEdit::textChanged, this, &DdeLink::onControlTextChanged);
}

DdeLink::~DdeLink()
{
    disconnectSignals();
}

void DdeLink::setLinkTopic(const QString &topic)
{
    if (topic == m_topic)
        return;
    // A new topic drops the conversation without linkClose, and setLinkMode must be called again
    // to open one. Setting the same topic leaves it running.
    if (m_mode != LinkMode::None)
        closeQuietly();
    m_topic = topic;
}

void DdeLink::setLinkItem(const QString &item)
{
    if (item == m_item)
        return;
    if (m_mode != LinkMode::None)
        closeQuietly();
    m_item = item;
}

bool DdeLink::splitTopic(QString *app, QString *topic) const
{
    // "Calc|Sheet1" gives "Calc" and "Sheet1". The split is at the first bar, so a second one
    // stays in the topic and fails validNamePart.
    const qsizetype bar = m_topic.indexOf(QLatin1Char('|'));
    // Covers both a missing bar (-1) and an empty application name (0).
    if (bar <= 0)
        return false;
    *app = m_topic.left(bar);
    *topic = m_topic.mid(bar + 1);
    return validNamePart(*app) && validNamePart(*topic);
}

// Opens or closes the conversation. Whatever mode other than None is asked for, success leaves
// Automatic and failure leaves None. Opening can block for two calls of up to m_timeoutMs each.
int DdeLink::setLinkMode(LinkMode mode)
{
    if (mode == LinkMode::None) {
        closeQuietly();
        return DdeOk;
    }
    if (m_open)
        return DdeOk; // topic and item have not changed, or it would be closed
    // Clears what an ended conversation left, so that a failure below reads as no link and not as
    // a lost server.
    closeQuietly();
    // Watchers of ended conversations go now, unless one of them is still
    // delivering the owner change that ended its conversation.
    if (!m_inOwnerChange) {
        qDeleteAll(m_retiredWatchers);
        m_retiredWatchers.clear();
    }

    QString app, topic;
    if (!splitTopic(&app, &topic) || m_item.isEmpty() || !m_bus.isConnected())
        return DdeNoAppResponded;
    const QString service = ddeServiceName(app);
    const QString path = QLatin1Char('/') + topic;

    // Watch before asking, so a server that goes away in between is seen.
    m_watcher
        = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DdeLink::onOwnerChanged);

    const QDBusMessage ownerCall
        = QDBusMessage::createMethodCall(
              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"))
        << service;
    const QDBusMessage owner = m_bus.call(ownerCall, QDBus::Block, m_timeoutMs);
    if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty()) {
        // m_service is still empty here, so this only retires the watcher and forgets the owner.
        disconnectSignals();
        return DdeNoAppResponded;
    }
    // The unique bus name of the serving process, against which onOwnerChanged compares.
    m_owner = owner.arguments().constFirst().toString();

    // The topic must be served: ask for the item once.
    QDBusMessage request
        = QDBusMessage::createMethodCall(service, path, kDdeInterface, QStringLiteral("Request"))
        << m_item;
    const QDBusMessage answer = m_bus.call(request, QDBus::Block, m_timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        disconnectSignals();
        return DdeNoAppResponded;
    }

    // Set only once both calls have succeeded: a filled m_service tells disconnectSignals that
    // there are subscriptions to undo.
    m_service = service;
    m_path = path;
    m_bus.connect(service, path, kDdeInterface, QStringLiteral("Changed"), this,
                  SLOT(onChanged(QString, QString)));
    m_bus.connect(service, path, kDdeInterface, QStringLiteral("Terminated"), this,
                  SLOT(onTerminated()));
    m_mode = LinkMode::Automatic;
    m_open = true;
    m_ended = false;
    ++m_conversation;
    return DdeOk;
}

// Turns a failed call into a link result. Only errors that show the server or its topic gone end
// the conversation; after a timeout or a refusal it stays open and the call may be repeated.
int DdeLink::callError(const QDBusMessage &reply)
{
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::Disconnected:
        // The server is gone although its going has not been delivered yet:
        // the conversation has ended all the same.
        if (m_open) {
            // Changed at once, ahead of the queued signal, so that a Terminated or owner change
            // arriving meanwhile finds the link closed and raises no second linkClose.
            m_open = false;
            m_ended = true;
            disconnectSignals();
            // Raised from the event loop, and only for this conversation: a
            // link opened again in between has not been closed.
            const quint64 conversation = m_conversation;
            // If conversation 3 fails and the link is reopened as 4 before the event loop runs,
            // the held 3 no longer matches and nothing is raised.
            QMetaObject::invokeMethod(
                this,
                [this, conversation] {
                    if (conversation == m_conversation)
                        emit linkClose();
                },
                Qt::QueuedConnection);
        }
        return DdeNoAppResponded;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return DdeTimedOut;
    default:
        return DdeRefused;
    }
}

int DdeLink::openState() const
{
    if (m_mode == LinkMode::None)
        return DdeNoLink;
    // Tested before m_open, which is false for an ended conversation too.
    if (m_ended)
        return DdeNoAppResponded;
    if (!m_open)
        return DdeNoLink;
    return DdeOk;
}

int DdeLink::linkPoke()
{
    if (const int state = openState(); state != DdeOk)
        return state;
    const QString text = m_control ? m_control->text() : QString();
    QDBusMessage poke
        = QDBusMessage::createMethodCall(m_service, m_path, kDdeInterface, QStringLiteral("Poke"))
        << m_item << text;
    const QDBusMessage reply = m_bus.call(poke, QDBus::Block, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return DdeOk;
    return callError(reply);
}

int DdeLink::linkRequest()
{
    if (const int state = openState(); state != DdeOk)
        return state;
    QDBusMessage request = QDBusMessage::createMethodCall(m_service, m_path, kDdeInterface,
                                                          QStringLiteral("Request"))
        << m_item;
    const QDBusMessage reply = m_bus.call(request, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return callError(reply);
    // m_delivering is not set here, so change is raised through onControlTextChanged, and only
    // when the text differs.
    if (m_control && !reply.arguments().isEmpty())
        m_control->setText(reply.arguments().constFirst().toString());
    return DdeOk;
}

void DdeLink::onChanged(const QString &item, const QString &value)
{
    // The signal carries the item name as the server's caller wrote it, hence the comparison
    // without case.
    if (!m_open || item.compare(m_item, Qt::CaseInsensitive) != 0 || !m_control)
        return;
    // The change event runs for every advised value, also an unchanged text.
    m_delivering = true;
    // With "5" shown, an advised "6" fires textChanged, which the flag silences, and an advised
    // "5" fires none; either way the emit below raises change once.
    m_control->setText(value);
    m_delivering = false;
    emit change();
}

void DdeLink::onControlTextChanged()
{
    if (!m_delivering)
        emit change();
}

void DdeLink::onTerminated()
{
    if (m_open)
        endedByServer();
}

void DdeLink::onOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    // With owner ":1.42", an empty new owner or ":1.57" ends the conversation, since another
    // process taking the name knows nothing of it. A late report naming ":1.42" itself does not.
    if (m_open && newOwner != m_owner) {
        // The link-close handler may yield or link again: the watcher that
        // is delivering this must outlive it.
        const bool outer = m_inOwnerChange;
        // Restored to its former value and not to false: in a nested delivery the outer watcher is
        // still in use until the outermost call returns.
        m_inOwnerChange = true;
        endedByServer();
        m_inOwnerChange = outer;
    }
}

// The state is settled before linkClose goes out, so a handler may open the link again from within
// it. m_mode is kept, which makes openState answer DdeNoAppResponded.
void DdeLink::endedByServer()
{
    m_open = false;
    m_ended = true;
    disconnectSignals();
    emit linkClose();
}

void DdeLink::closeQuietly()
{
    disconnectSignals();
    m_open = false;
    m_ended = false;
    m_mode = LinkMode::None;
}

// May be called at any stage of opening or closing, also twice, as each part is undone only if it
// is there.
void DdeLink::disconnectSignals()
{
    if (!m_service.isEmpty()) {
        m_bus.disconnect(m_service, m_path, kDdeInterface, QStringLiteral("Changed"), this,
                         SLOT(onChanged(QString, QString)));
        m_bus.disconnect(m_service, m_path, kDdeInterface, QStringLiteral("Terminated"), this,
                         SLOT(onTerminated()));
        m_service.clear();
        m_path.clear();
    }
    if (m_watcher) {
        // The watcher may be the sender of the signal now being handled, so it is silenced and set
        // aside instead of deleted. setLinkMode frees it later, or the link does as its parent.
        m_watcher->disconnect(this);
        m_watcher->setWatchedServices({});
        m_retiredWatchers.append(m_watcher);
        m_watcher = nullptr;
    }
    m_owner.clear();
}

// ---------------------------------------------------------------- server

DdeServer::DdeServer(const QString &app, const QString &topic, QObject *parent,
                     const QDBusConnection &bus)
    : QObject(parent), m_app(app), m_topic(topic), m_bus(bus)
{
    m_object = new DdeTopicObject(this);
}

DdeServer::~DdeServer()
{
    stop();
}

bool DdeServer::start()
{
    if (m_running)
        return true;
    if (!m_bus.isConnected())
        return false;
    const QString path = QLatin1Char('/') + m_topic;
    // The topic is served before the name appears, so a client that sees the
    // name finds the topic.
    if (!m_bus.registerObject(path, m_object, QDBusConnection::ExportAllSlots))
        return false;
    if (!m_bus.registerService(ddeServiceName(m_app))) {
        // Takes the object back when the name cannot be had, so that a later start can register it
        // afresh.
        m_bus.unregisterObject(path);
        return false;
    }
    m_running = true;
    return true;
}

void DdeServer::stop()
{
    if (!m_running)
        return;
    // The reverse of start: the name goes first, so no client finds it without its topic. Losing
    // the name also ends the open links, through their watchers.
    m_bus.unregisterService(ddeServiceName(m_app));
    m_bus.unregisterObject(QLatin1Char('/') + m_topic);
    m_running = false;
}

void DdeServer::setItem(const QString &item, const QString &value)
{
    // Keys are upper case, so "Total" and "TOTAL" are one item. Values set before start are kept
    // and answered once the server runs.
    m_items.insert(item.toUpper(), value);
    if (!m_running)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1Char('/') + m_topic, kDdeInterface,
                                                     QStringLiteral("Changed"))
        << item << value;
    m_bus.send(signal);
}

QString DdeServer::item(const QString &item) const
{
    return m_items.value(item.toUpper());
}

void DdeServer::terminate()
{
    if (!m_running)
        return;
    // Only tells the clients to end; the object and the name stay registered, so they can link
    // again.
    m_bus.send(QDBusMessage::createSignal(QLatin1Char('/') + m_topic, kDdeInterface,
                                          QStringLiteral("Terminated")));
}

bool DdeServer::handlePoke(const QString &item, const QString &value)
{
    if (m_refusePokes) {
        emit pokeRefused(item, value);
        return false;
    }
    // Stored before poked is raised, so a handler that reads the item sees the new value. No
    // Changed signal goes out from here; setItem sends that.
    m_items.insert(item.toUpper(), value);
    emit poked(item, value);
    return true;
}

} // namespace plat

#include "dde.moc"
