/*
 * Makes the keypad and the keyboard on demand, brings them to the front and closes them. Opening
 * reuses a pad that is still visible and otherwise makes a new one, whose pointer replaces the
 * old. Both are held in QPointers, which turn null when a pad is deleted, so closing tests the
 * pointer first and the getters may return null.
 */
#include "pad_windows.h"

#include "app/keyboard_window.h"
#include "app/keypad_window.h"
#include "app/main_window.h"
#include "platform/window_system.h"
#include "station/station_assembly.h"

PadWindows::PadWindows(QWidget &owner, KeypadHost &keypadHost, KeyboardHost &keyboardHost,
                       const MainWindowContext &context)
    : m_owner(owner), m_keypadHost(keypadHost), m_keyboardHost(keyboardHost), m_ctx(context)
{
}

KeypadWindow *PadWindows::keypad() const
{
    return m_keypad;
}

KeyboardWindow *PadWindows::keyboard() const
{
    return m_keyboard;
}

void PadWindows::openKeypad()
{
    if (!m_keypad || !m_keypad->isVisible()) // a closed keypad is on its way out
        m_keypad = new KeypadWindow(m_ctx.station.shared, m_ctx.windowSystem, m_ctx.scale,
                                    m_keypadHost, &m_owner);
    // A new pad has no frame before it is shown, and a frame can push an edge off the screen,
    // hence the second call after comeUp().
    m_keypad->pullFullyOnScreen(); // a new one made on the screen
    comeUp(m_keypad);
    if (m_ctx.windowSystem.reportsFrames())
        m_keypad->pullFullyOnScreen(); // now with its frame
}

void PadWindows::openKeyboard()
{
    if (!m_keyboard || !m_keyboard->isVisible()) // a closed keyboard is on its way out
        m_keyboard = new KeyboardWindow(m_ctx.station.shared, m_ctx.station.choices, m_ctx.capsLock,
                                        m_ctx.windowSystem, m_ctx.scale, m_keyboardHost, &m_owner);
    comeUp(m_keyboard);
}

void PadWindows::closeKeyboard()
{
    if (m_keyboard)
        m_keyboard->close();
}

void PadWindows::closeAll()
{
    if (m_keypad)
        m_keypad->close();
    closeKeyboard();
}

void PadWindows::comeUp(QWidget *pad)
{
    if (pad->isVisible())
        pad->raise();
    else
        pad->show();
    pad->activateWindow();
}
