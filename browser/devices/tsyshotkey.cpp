#include "tsyshotkey.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t *xConnection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

// Caps Lock and Num Lock (Mod2 on every usual keyboard map) change the
// state of a key press; the grab is made for each of their combinations.
constexpr quint16 kLockVariants[]
    = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 kIgnoredState = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

quint16 xModifiers(quint8 m)
{
    quint16 x = 0;
    if (m & TSysHotKey::Shift)
        x |= XCB_MOD_MASK_SHIFT;
    if (m & TSysHotKey::Ctrl)
        x |= XCB_MOD_MASK_CONTROL;
    if (m & TSysHotKey::Alt)
        x |= XCB_MOD_MASK_1;
    if (m & TSysHotKey::Win)
        x |= XCB_MOD_MASK_4;
    return x;
}

// The key code producing keysym, preferring one where it is the unshifted
// symbol; 0 when the keyboard has none.
quint8 keycodeOf(xcb_connection_t *c, quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    quint8 found = 0;
    for (int col = 0; col < per && !found; ++col)
        for (int k = 0; k < count && !found; ++k)
            if (syms[k * per + col] == keysym)
                found = quint8(first + k);
    std::free(map);
    return found;
}

// Waits until the server has handled every request sent so far, so a key
// given back is free for other clients when this returns.
void sync(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The bytes of a property of window; empty when it has none.
QByteArray windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                          xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t *r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr);
    QByteArray out;
    if (r && r->type == type)
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(r)),
                         xcb_get_property_value_length(r));
    std::free(r);
    return out;
}

} // namespace

TWindowedComponent::TWindowedComponent(QObject *owner) : QObject(owner) { }

TWindowedComponent::~TWindowedComponent()
{
    if (m_allocated && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void TWindowedComponent::HandleNeeded()
{
    if (m_allocated || !qGuiApp)
        return;
    m_allocated = true;
    if (xcb_connection_t *c = xConnection())
        m_handle = rootWindow(c);
    qGuiApp->installNativeEventFilter(this);
}

bool TWindowedComponent::WndProc(const QByteArray &, void *)
{
    return false;
}

bool TWindowedComponent::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    return WndProc(eventType, message);
}

TSysHotKey::TSysHotKey(QObject *owner) : TWindowedComponent(owner) { }

TSysHotKey::~TSysHotKey()
{
    ClearHotKeys();
}

bool TSysHotKey::systemSupported()
{
    return xConnection() != nullptr;
}

QString TSysHotKey::windowManagerName()
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return {};
    // A compliant window manager names a window of its own on the root and
    // on that window itself (a stale property names a window that is gone).
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray onRoot = windowProperty(c, rootWindow(c), check, XCB_ATOM_WINDOW);
    if (onRoot.size() != 4)
        return {};
    xcb_window_t wm;
    std::memcpy(&wm, onRoot.constData(), 4);
    const QByteArray onItself = windowProperty(c, wm, check, XCB_ATOM_WINDOW);
    if (onItself != onRoot)
        return {};
    QString name
        = QString::fromUtf8(windowProperty(c, wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")));
    return name.isEmpty() ? QStringLiteral("window manager") : name;
}

quint32 TSysHotKey::keysymOf(quint8 key)
{
    static constexpr quint32 first[] = {
        0xff69, // Cancel
        0xff08, // BackSpace
        0xff09, // Tab
        0xff0b, // Clear
        0xff0d, // Return
        0xff13, // Pause
        0xffe5, // Caps_Lock
        0xff1b, // Escape
        0x0020, // space
        0xff55, // Prior
        0xff56, // Next
        0xff57, // End
        0xff50, // Home
        0xff51, // Left
        0xff52, // Up
        0xff53, // Right
        0xff54, // Down
        0xff60, // Select
        0xff62, // Execute
        0xff61, // Print (the snapshot key)
        0xff63, // Insert
        0xffff, // Delete
        0xff6a, // Help
    };
    if (key < 23)
        return first[key];
    if (key < 33)
        return 0x30 + (key - 23); // 0 to 9
    if (key < 59)
        return 0x61 + (key - 33); // a to z, the unshifted symbols
    if (key < 69)
        return 0xffb0 + (key - 59); // KP_0 to KP_9
    if (key < 75)
        return 0xffaa + (key - 69); // KP_Multiply to KP_Divide
    if (key < 99)
        return 0xffbe + (key - 75); // F1 to F24
    if (key == 99)
        return 0xff7f; // Num_Lock
    if (key == 100)
        return 0xff14; // Scroll_Lock
    return 0;
}

void TSysHotKey::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on)
        RegisterAll();
    else
        UnregisterAll();
}

void TSysHotKey::Loaded()
{
    if (m_active)
        RegisterAll();
}

void TSysHotKey::AddHotKey(quint8 key, quint8 modifiers)
{
    m_entries.append(Entry {modifiers, key, 0});
    m_keycodes.append(0);
    if (m_active)
        RegisterEntry(int(m_entries.size()) - 1);
}

void TSysHotKey::ClearHotKeys()
{
    if (m_active)
        UnregisterAll();
    m_entries.clear();
    m_keycodes.clear();
}

bool TSysHotKey::allRegistered() const
{
    for (const Entry &e : m_entries)
        if (!e.registered)
            return false;
    return true;
}

void TSysHotKey::RegisterEntry(int index)
{
    HandleNeeded();
    Entry &e = m_entries[index];
    e.registered = 0;
    xcb_connection_t *c = xConnection();
    if (!c || !Handle())
        return;
    const quint8 code = keycodeOf(c, keysymOf(e.key));
    if (!code)
        return;
    const quint16 mods = xModifiers(e.modifiers);
    // A key another client holds is refused with BadAccess; the variants
    // already taken are given back then.
    xcb_void_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(c, 0, Handle(), mods | kLockVariants[i], code,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    for (const xcb_void_cookie_t &cookie : cookies)
        if (xcb_generic_error_t *err = xcb_request_check(c, cookie)) {
            ok = false;
            std::free(err);
        }
    if (!ok) {
        for (quint16 v : kLockVariants)
            xcb_ungrab_key(c, code, Handle(), mods | v);
        sync(c);
        return;
    }
    m_keycodes[index] = code;
    e.registered = 1;
}

void TSysHotKey::UnregisterEntry(int index)
{
    Entry &e = m_entries[index];
    if (!e.registered)
        return;
    if (xcb_connection_t *c = xConnection()) {
        const quint16 mods = xModifiers(e.modifiers);
        for (quint16 v : kLockVariants)
            xcb_ungrab_key(c, m_keycodes[index], Handle(), mods | v);
        sync(c);
    }
    e.registered = 0;
}

void TSysHotKey::RegisterAll()
{
    for (int i = 0; i < m_entries.size(); ++i)
        RegisterEntry(i);
}

void TSysHotKey::UnregisterAll()
{
    for (int i = 0; i < m_entries.size(); ++i)
        UnregisterEntry(i);
}

bool TSysHotKey::WndProc(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t" || !m_active)
        return TWindowedComponent::WndProc(eventType, message);
    auto *ev = static_cast<xcb_generic_event_t *>(message);
    const quint8 type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(ev);
    const quint16 state = key->state & ~kIgnoredState & 0xff;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        if (e.registered && m_keycodes.at(i) == key->detail && xModifiers(e.modifiers) == state) {
            // The release belongs to the grab as well; only the press counts.
            if (type == XCB_KEY_PRESS)
                emit hotKey(i);
            return true;
        }
    }
    return false;
}
