#pragma once

#include <QPointer>

class KeyboardHost;
class KeyboardWindow;
class KeypadHost;
class KeypadWindow;
class QWidget;
struct MainWindowContext;

// The main window's two pads, the keypad and the keyboard: each made when it is first
// needed (or anew while a closed one is on its way out), brought up beside what it serves
// and closed with the main window.
class PadWindows
{
  public:
    PadWindows(QWidget &owner, KeypadHost &keypadHost, KeyboardHost &keyboardHost,
               const MainWindowContext &context);

    KeypadWindow *keypad() const;
    KeyboardWindow *keyboard() const;

    // The keypad for the field the focus rule chose, pulled fully onto the screen.
    void openKeypad();
    void openKeyboard();
    void closeKeyboard();
    void closeAll();

  private:
    // A pad already open comes to the top; a new one is mapped on top by itself, and
    // raising it before the window manager has framed it would cost it its place on
    // weston.
    static void comeUp(QWidget *pad);

    QWidget &m_owner;
    KeypadHost &m_keypadHost;
    KeyboardHost &m_keyboardHost;
    const MainWindowContext &m_ctx;
    QPointer<KeypadWindow> m_keypad;
    QPointer<KeyboardWindow> m_keyboard;
};
