/*
 * Works out new window rectangles in twips for arrow-key presses, and a pad's opening place in
 * pixels. stepFor turns a key and its modifiers into one step, adjustFloatingWindow applies that
 * step, and adjustWindow adds the screen rules on top of it. Nothing here touches a real window:
 * the functions take values and return values, so the caller applies the result.
 */
#include "window_adjust.h"

#include <algorithm>

namespace
{

constexpr double kStep = 30;

struct Step {
    bool move;
    double dx, dy;
};

std::optional<Step> stepFor(int key, Qt::KeyboardModifiers modifiers, bool layoutUnlocked)
{
    // The keypad flag comes with arrow keys on some keyboards; it is not a modifier here.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // The modifiers must match exactly, so Ctrl+Shift or Ctrl+Alt with an arrow does nothing.
    if (!layoutUnlocked || (held != Qt::ControlModifier && held != Qt::AltModifier))
        return std::nullopt;
    Step s{held == Qt::ControlModifier, 0, 0};
    switch (key) {
    case Qt::Key_Right:
        s.dx = kStep;
        break;
    case Qt::Key_Left:
        s.dx = -kStep;
        break;
    // Vertical values grow downwards, so the same negative step moves a window up or makes it
    // lower in height.
    case Qt::Key_Up:
        s.dy = -kStep;
        break;
    case Qt::Key_Down:
        s.dy = kStep;
        break;
    default:
        return std::nullopt;
    }
    return s;
}

} // namespace

std::optional<TwipsGeometry> adjustFloatingWindow(const TwipsGeometry &current, int key,
                                                  Qt::KeyboardModifiers modifiers,
                                                  bool layoutUnlocked)
{
    const std::optional<Step> s = stepFor(key, modifiers, layoutUnlocked);
    if (!s)
        return std::nullopt;
    TwipsGeometry g = current;
    if (s->move) {
        g.left += s->dx;
        g.top += s->dy;
    } else {
        g.width += s->dx;
        g.height += s->dy;
    }
    return g;
}

TwipsGeometry limitSize(TwipsGeometry g, double screenWidth, double screenHeight)
{
    if (g.height > screenHeight)
        g.height = screenHeight - 60;
    if (g.width > screenWidth)
        g.width = screenWidth;
    return g;
}

TwipsGeometry keepOnScreen(TwipsGeometry g, double screenWidth, double screenHeight)
{
    if (g.top < 0)
        g.top = 0;
    else if (g.top + g.height > screenHeight)
        g.top = screenHeight - g.height - 400;
    if (g.left < 0)
        g.left = 0;
    else if (g.left + g.width > screenWidth)
        g.left = screenWidth - g.width;
    return g;
}

std::optional<TwipsGeometry> adjustWindow(const TwipsGeometry &current, int key,
                                          Qt::KeyboardModifiers modifiers, double screenWidth,
                                          bool layoutUnlocked)
{
    std::optional<TwipsGeometry> g = adjustFloatingWindow(current, key, modifiers, layoutUnlocked);
    if (!g)
        return std::nullopt;
    // An unchanged size means a move, because each step changes exactly one value by 30.
    const bool moved = g->width == current.width && g->height == current.height;
    if (moved) {
        g->left = std::max(0.0, g->left);
        g->top = std::max(0.0, g->top);
    } else if (g->width > screenWidth) {
        // With a screen 12000 wide, a width of 11990 grows to 12020, is cut to 12000 and left
        // becomes 0.
        g->width = screenWidth;
        g->left = 0;
    }
    return g;
}

QPoint padPlace(QPoint wanted, QSize size, const QRect &screen, const QRect &field,
                const QRect &window)
{
    // Wholly on the screen, as near `place` as it can be.
    const auto onScreen = [&](QPoint place) {
        // QRect::right() is the last pixel inside, hence the + 1: on a screen 0 to 1919 a pad 400
        // wide gets at most x = 1520. The std::max keeps the upper bound from falling below the
        // lower one, which std::clamp requires; an oversized pad then sits at the left or top
        // edge.
        return QPoint(std::clamp(place.x(), screen.left(),
                                 std::max(screen.left(), screen.right() + 1 - size.width())),
                      std::clamp(place.y(), screen.top(),
                                 std::max(screen.top(), screen.bottom() + 1 - size.height())));
    };
    const auto fits = [&](QPoint place) {
        const QRect pad(place, size);
        return screen.contains(pad) && !pad.intersects(field);
    };
    const QPoint candidates[] = {
        wanted,
        onScreen({wanted.x(), window.bottom() + 1}),
        onScreen({wanted.x(), field.bottom() + 1}),
        onScreen({wanted.x(), field.top() - size.height()}),
    };
    for (const QPoint &place : candidates)
        if (fits(place))
            return place;
    return onScreen(wanted);
}
