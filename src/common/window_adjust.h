#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

// The main window's rules: a move keeps left and top at 0 or more; a resize wider than
// the screen takes the screen's width and moves the left edge to 0.
// The new geometry, or nothing when the key does nothing here.
std::optional<TwipsGeometry> adjustWindow(const TwipsGeometry &current, int key,
                                          Qt::KeyboardModifiers modifiers, double screenWidth,
                                          bool layoutUnlocked);

// The floating windows' rules (keypad, keyboard): moves are not limited here (the
// pointer pulls them back on screen); sizes keep within the screen (see limitSize).
std::optional<TwipsGeometry> adjustFloatingWindow(const TwipsGeometry &current, int key,
                                                  Qt::KeyboardModifiers modifiers,
                                                  bool layoutUnlocked);

// Size limit of the floating windows: a height above the screen's becomes the screen
// height minus 60, a width above the screen's the screen width.
TwipsGeometry limitSize(TwipsGeometry g, double screenWidth, double screenHeight);

// Keeping a floating window on screen when the pointer moves over it: a negative top
// becomes 0, a bottom below the screen puts the top 400 above the flush position; then
// a negative left becomes 0, a right edge beyond the screen makes it flush.
TwipsGeometry keepOnScreen(TwipsGeometry g, double screenWidth, double screenHeight);

// Where a pad (keyboard, keypad) of `size` with its frame opens on `screen`, all in screen
// pixels: at `wanted` when it lies wholly on the screen and clear of `field` (what it
// serves); else below `window` (the main window), or as far down the screen as it goes;
// else just below `field`, else just above it; else `wanted` moved wholly onto the screen.
QPoint padPlace(QPoint wanted, QSize size, const QRect &screen, const QRect &field,
                const QRect &window);
