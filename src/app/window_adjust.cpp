/*
 * Turns one key press into a new window rectangle without touching any window: the caller gets a
 * changed copy of the geometry, or nothing when the press is not meant for it.
 */
#include "window_adjust.h"

#include <algorithm>

namespace
{
constexpr double kStep = 30;
}

std::optional<TwipsGeometry> adjustWindow(const TwipsGeometry &current, int key,
                                          Qt::KeyboardModifiers modifiers, double screenWidth,
                                          bool layoutUnlocked)
{
    // The keypad flag comes with arrow keys on some keyboards; it is not a modifier here.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // The match is exact, so Ctrl+Shift or Ctrl+Alt with an arrow does nothing.
    if (!layoutUnlocked || (held != Qt::ControlModifier && held != Qt::AltModifier))
        return std::nullopt;
    double dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Right:
        dx = kStep;
        break;
    case Qt::Key_Left:
        dx = -kStep;
        break;
    case Qt::Key_Up:
        dy = -kStep;
        break;
    case Qt::Key_Down:
        dy = kStep;
        break;
    default:
        return std::nullopt;
    }
    TwipsGeometry g = current;
    if (held == Qt::ControlModifier) {
        // The position stops at zero: left 10 less 30 gives 0, not -20.
        g.left = std::max(0.0, g.left + dx);
        g.top = std::max(0.0, g.top + dy);
    } else {
        g.width += dx;
        g.height += dy;
        // Growing past the screen pins the window to its full width: 11990 + 30 on a 12000 screen
        // gives width 12000 at left 0.
        if (g.width > screenWidth) {
            g.width = screenWidth;
            g.left = 0;
        }
    }
    return g;
}
