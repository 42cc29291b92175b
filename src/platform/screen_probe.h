#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// What the desktop gives the station before any window of it exists, asked of the X
// server: the primary screen's work area (less panels and docks), the frame the window
// manager puts around a window, the screen's physical size and the scale the toolkit will
// apply on its own (the desktop's Xft.dpi over 96). Nothing when there is no X display.
struct ScreenProbe {
    QRect workArea;     // device pixels
    QMargins frame;     // device pixels; zero without a window manager
    QSize millimetres;  // the screen's physical size as the server reports it
    QSize screenPixels; // the whole screen
    double toolkitScale = 1.0;
};

std::optional<ScreenProbe> probeScreen();
