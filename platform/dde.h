#pragma once
// DDE conversations carried over the D-Bus session bus.
//
// A server for application APP owns the bus name "org.callora.dde.APP" and
// serves, for its topic, the object "/TOPIC" with interface "org.callora.Dde":
// Poke(item, value), Request(item) -> value, and the signals
// Changed(item, value) (the hot link) and Terminated() (the server ends the
// conversation).
//
// Link calls block on their own answer only; they never run the event loop,
// so a reply, a click or a timer is handled only when the caller yields or is
// idle, as it was with DDE.
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QLineEdit>
class QDBusServiceWatcher;

namespace plat {

// Link error numbers as the console shows them.
enum DdeError {
    DdeOk = 0,
    DdeNoAppResponded = 282, // no application answered the link request / the link is gone
    DdeRefused = 285, // the server refused the poke or request
    DdeTimedOut = 286, // the server did not answer in time
    DdeNoLink = 293, // poke or request with no conversation open
};

enum class LinkMode { None = 0, Automatic = 1 };

inline const QString kDdeInterface = QStringLiteral("org.callora.Dde");
// "org.callora.dde." + app.
QString ddeServiceName(const QString &app);

// The client end of a link, bound to one text control. The control's change
// event is `change()`: it runs when the console writes another text into the
// control, and whenever the server sends a new value for the item (even the
// same text).
class DdeLink : public QObject
{
    Q_OBJECT
public:
    explicit DdeLink(QLineEdit *control, QObject *parent = nullptr,
                     const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~DdeLink() override;

    QLineEdit *control() const { return m_control.data(); }

    // "APP|TOPIC". A different value while a conversation is open ends it
    // quietly (no link-close event) and sets the mode to none.
    QString linkTopic() const { return m_topic; }
    void setLinkTopic(const QString &topic);
    QString linkItem() const { return m_item; }
    void setLinkItem(const QString &item);

    LinkMode linkMode() const { return m_mode; }
    // Returns a DdeError number: 0, or 282 when the server cannot be reached
    // (the mode is then none).
    int setLinkMode(LinkMode mode);

    // Hands the control's text to the item. 0, 293 with no conversation, 282
    // when the server ended it, 285 refused, 286 timed out.
    int linkPoke();
    // Fetches the item's value into the control (its change event runs when
    // the text differs). Same numbers as linkPoke.
    int linkRequest();

    // True while a conversation is open (mode automatic and not ended).
    bool isOpen() const { return m_open; }

    // How long a link call waits for its answer.
    void setCallTimeout(int ms) { m_timeoutMs = ms; }
    int callTimeout() const { return m_timeoutMs; }

Q_SIGNALS:
    // The control's change event.
    void change();
    // The server ended the conversation (its name vanished, or it sent
    // Terminated). Raised once per conversation.
    void linkClose();

private Q_SLOTS:
    void onChanged(const QString &item, const QString &value);
    void onTerminated();
    void onOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);
    void onControlTextChanged();

private:
    bool splitTopic(QString *app, QString *topic) const;
    void closeQuietly();
    void endedByServer();
    void disconnectSignals();
    int callError(const class QDBusMessage &reply);
    // DdeOk when the link is open for a poke or request, else why not.
    int openState() const;

    QPointer<QLineEdit> m_control;
    QDBusConnection m_bus;
    QString m_topic;
    QString m_item;
    LinkMode m_mode = LinkMode::None;
    bool m_open = false; // conversation open
    bool m_ended = false; // mode automatic, but the server ended the conversation
    QString m_service; // of the open conversation
    QString m_path;
    QString m_owner; // unique bus name the conversation was opened with
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_delivering = false;
    quint64 m_conversation = 0; // counts the conversations opened
    // Watchers of ended conversations, deleted at the next set-up (never
    // from inside their own signal, as a deferred delete run by a yield
    // would do).
    QList<QDBusServiceWatcher *> m_retiredWatchers;
    bool m_inOwnerChange = false;
    int m_timeoutMs = 3000;
};

class DdeTopicObject;

// The server end, for the peers: one application and one topic.
class DdeServer : public QObject
{
    Q_OBJECT
public:
    DdeServer(const QString &app, const QString &topic, QObject *parent = nullptr,
              const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~DdeServer() override;

    // Owns the bus name and serves the topic; false when the name is taken
    // or there is no bus.
    bool start();
    // Gives the name up: every open conversation sees the server vanish.
    void stop();
    bool isRunning() const { return m_running; }

    QString app() const { return m_app; }
    QString topic() const { return m_topic; }

    // Sets the item's value and advises it to every linked client.
    void setItem(const QString &item, const QString &value);
    QString item(const QString &item) const;

    // A refused poke answers the client with an error (285 on its side).
    void setRefusePokes(bool refuse) { m_refusePokes = refuse; }
    bool refusesPokes() const { return m_refusePokes; }

    // Ends every conversation on the topic.
    void terminate();

Q_SIGNALS:
    // A client handed a value to an item (after it was stored).
    void poked(const QString &item, const QString &value);
    // A poke was refused (setRefusePokes); the item keeps its value.
    void pokeRefused(const QString &item, const QString &value);

private:
    friend class DdeTopicObject;
    bool handlePoke(const QString &item, const QString &value);

    QString m_app;
    QString m_topic;
    QDBusConnection m_bus;
    DdeTopicObject *m_object = nullptr;
    QHash<QString, QString> m_items; // keys in upper case
    bool m_running = false;
    bool m_refusePokes = false;
};

} // namespace plat
