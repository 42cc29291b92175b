/*
 * Reads and sets Caps Lock through the X server when the Qt application runs on X11; otherwise
 * systemCapsLock hands out a RememberedToggleKey.
 */
#include "system_caps_lock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace
{

// Caps Lock as the X keyboard extension keeps it: the locked Lock modifier.
class X11CapsLock : public ToggleKey
{
  public:
    explicit X11CapsLock(Display *display) : m_display(display) {}

    bool isOn() const override
    {
        XkbStateRec state{};
        if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
            return false;
        return (state.locked_mods & LockMask) != 0;
    }

    void change(bool on) override
    {
        // The mask names Lock alone, so other locked modifiers such as Num Lock keep their state.
        XkbLockModifiers(m_display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
        // Waits until the server has handled the request.
        XSync(m_display, False);
    }

  private:
    // Qt's own connection, borrowed: not closed here.
    Display *m_display;
};

} // namespace

std::unique_ptr<ToggleKey> systemCapsLock()
{
    if (auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *display = x11->display())
            return std::make_unique<X11CapsLock>(display);
    }
    return std::make_unique<RememberedToggleKey>();
}
