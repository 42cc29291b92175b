#pragma once

#include "platform/toggle_key.h"

#include <memory>

// The desktop's Caps Lock: the X server's lock modifier under X11, else a remembered
// state. Needs a running QGuiApplication.
std::unique_ptr<ToggleKey> systemCapsLock();
