#pragma once
// System-wide hot keys. On X11 each key is grabbed on the root window of
// Qt's own connection, with the Caps Lock and Num Lock variants, so it is
// seen whatever window has the focus. Elsewhere (Wayland, no display) no key
// can be registered and the entries stay unregistered.
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QString>

// A component owning a hidden receiver of the system's messages: on X11
// the event stream of Qt's connection, which reaches WndProc.
class TWindowedComponent : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit TWindowedComponent(QObject *owner = nullptr);
    ~TWindowedComponent() override;

    bool HandleAllocated() const { return m_allocated; }
    // Starts receiving the system's messages.
    void HandleNeeded();
    // The window the messages arrive at (the X root window), after
    // HandleNeeded; 0 where there is no X connection.
    quint32 Handle() const { return m_handle; }

protected:
    // One message of the system (an xcb event on X11); true when handled,
    // so nothing else sees it.
    virtual bool WndProc(const QByteArray &eventType, void *message);

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    bool m_allocated = false;
    quint32 m_handle = 0;
};

class TSysHotKey : public TWindowedComponent
{
    Q_OBJECT
public:
    // Modifier bits of an entry.
    enum Modifier : quint8 { Shift = 1, Ctrl = 2, Alt = 4, Win = 8 };
    // The number of keys in the key table; 78 is F4.
    static constexpr int KeyCount = 101;
    static constexpr quint8 KeyF4 = 78;

    struct Entry
    {
        quint8 modifiers = 0;
        quint8 key = 0;
        quint8 registered = 0;
    };

    explicit TSysHotKey(QObject *owner = nullptr);
    ~TSysHotKey() override;

    bool active() const { return m_active; }
    void setActive(bool on);
    // Registers every entry when the component comes up active.
    void Loaded();

    void AddHotKey(quint8 key, quint8 modifiers);
    void ClearHotKeys();
    const QList<Entry> &entries() const { return m_entries; }
    // Whether every entry is registered with the system.
    bool allRegistered() const;
    // Whether hot keys can be registered on this desktop at all (an X11
    // session).
    static bool systemSupported();
    // The name the running window manager gives itself (for example
    // "Openbox"); empty when none runs. Most of them hold Alt+F4.
    static QString windowManagerName();
    // The X keysym of a key table value (0 outside the table).
    static quint32 keysymOf(quint8 key);

signals:
    // OnHotKey: the entry's index in the list.
    void hotKey(int index);

protected:
    bool WndProc(const QByteArray &eventType, void *message) override;

private:
    void RegisterEntry(int index);
    void UnregisterEntry(int index);
    void RegisterAll();
    void UnregisterAll();
    bool m_active = false;
    QList<Entry> m_entries;
    QList<quint8> m_keycodes; // per entry, the key code grabbed
};
