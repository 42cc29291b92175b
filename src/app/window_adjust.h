#pragma once

#include <QtCore/qnamespace.h>
#include <optional>

// The installer's window-adjusting keys: with the layout unlocked, an arrow key with
// exactly Ctrl moves the window and with exactly Alt resizes it, 30 twips a press.
struct TwipsGeometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipsGeometry &) const = default;
};

// The new geometry, or nothing when the key does nothing here.
std::optional<TwipsGeometry> adjustWindow(const TwipsGeometry &current, int key,
                                          Qt::KeyboardModifiers modifiers, double screenWidth,
                                          bool layoutUnlocked);
