#pragma once

#include <QString>

class QWidget;

// Types a key sequence into a widget as key presses and releases, without waiting for
// them to be handled. Each character is one key; "{Backspace}" stands for that key.
// A character no keyboard layout has still arrives as text; nothing here can fail.
void sendKeys(QWidget *target, const QString &sequence);
