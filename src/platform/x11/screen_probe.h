#pragma once

#include "platform/window_system.h"

#include <optional>

// What the desktop gives the station before any window of it exists, asked of the X
// server: the primary screen's work area (less panels and docks), the frame the window
// manager puts around a window, the screen's physical size and the scale the toolkit will
// apply on its own (the desktop's Xft.dpi over 96). Nothing when there is no X display.
namespace X11
{
std::optional<ScreenProbe> probeScreen();
}
