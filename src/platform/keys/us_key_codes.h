#pragma once

#include <QChar>
#include <optional>

// A USB barcode scanner is a keyboard that presses the keys a US keyboard has its code's
// characters on. The desktop's layout then turns them into other characters (on the
// Turkish F layout the key of "a" types "u"); the key itself is the same on every layout.
// `keyCode` is the X server's key code (the Linux input code + 8), as a key event carries
// it; nothing for a key no code character is on.
std::optional<QChar> usKeyCharacter(quint32 keyCode, bool shift);
