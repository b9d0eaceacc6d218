#pragma once
// Another client of the test's X server, as another program is: it presses
// keys through XTest and takes keys for itself.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>

// Another client on the same server, as another program is.
class OtherClient
{
public:
    OtherClient() : m_display(XOpenDisplay(nullptr)) { }
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display; }

    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), down, CurrentTime);
        XSync(m_display, False);
    }
    // Presses and releases sym with the modifier keys held.
    void press(KeySym sym, std::initializer_list<KeySym> held = {})
    {
        for (KeySym m : held)
            key(m, true);
        key(sym, true);
        key(sym, false);
        for (KeySym m : held)
            key(m, false);
    }
    // Takes Alt+F4 (without the lock variants) for itself; true when the
    // server granted it.
    bool grabAltF4()
    {
        m_failed = false;
        XErrorHandler old = XSetErrorHandler(&OtherClient::onError);
        XGrabKey(m_display, XKeysymToKeycode(m_display, XK_F4), Mod1Mask,
                 DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        XSetErrorHandler(old);
        return !m_failed;
    }
    // Gives Alt+F4 back after grabAltF4.
    void ungrabAltF4()
    {
        XUngrabKey(m_display, XKeysymToKeycode(m_display, XK_F4), Mod1Mask,
                   DefaultRootWindow(m_display));
        XSync(m_display, False);
    }

private:
    static int onError(Display *, XErrorEvent *) { return m_failed = true, 0; }
    static inline bool m_failed = false;
    Display *m_display;
};
