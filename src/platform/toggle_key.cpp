/*
 * Reads the key's state first and switches it only on a difference.
 */
#include "toggle_key.h"

void SetKeyToggle(ToggleKey &key, bool on)
{
    if (key.isOn() != on)
        key.change(on);
}

void SetCapsLock(ToggleKey &capsLock, bool on)
{
    SetKeyToggle(capsLock, on);
}
