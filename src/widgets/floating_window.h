#pragma once

#include "common/shared_state.h"
#include "common/window_adjust.h"
#include "widgets/design_scale.h"

#include <QWidget>

// What the keypad and the keyboard share: a window owned by the main window that floats
// above the others, keeps on screen when the pointer crosses it, stays within the
// screen's size, and follows the adjusting keys while the layout is unlocked.
class WindowSystem;

class FloatingWindow : public QWidget
{
    Q_OBJECT
  public:
    FloatingWindow(const SharedState &shared, WindowSystem &windowSystem, DesignScale scale,
                   QWidget *owner);

    // Brings the whole window onto the screen (as it opens over the main window).
    void pullFullyOnScreen();

    // Its frame on the screen; before its first showing the frame is not known and is
    // taken to be as wide as the main window's (the same window manager frames both).
    QRect expectedFrameGeometry() const;

    // Made at its place before the first showing (see markAsPalette).
    void setVisible(bool visible) override;

    TwipsGeometry twipsGeometry() const;
    void setTwipsGeometry(const TwipsGeometry &g);
    QSizeF screenTwips() const;
    int px(double twips) const;
    double twips(int pixels) const;

  protected:
    // Runs once each opening, as soon as the window is on screen (not at its activation,
    // which a window manager may give it late or not at all).
    virtual void firstActivation() = 0;
    void showEvent(QShowEvent *event) override;

    // A key for the adjusting rules; true when it moved or resized the window.
    bool handleAdjustingKey(QKeyEvent *event);
    void keepOnScreenNow();
    // Trims the frame (no minimise, maximise, resizing) while the layout is locked.
    void lockUnlessUnlocked();
    bool isBackground(const QPoint &pos) const { return childAt(pos) == nullptr; }

    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    const SharedState &m_shared;
    WindowSystem &m_windowSystem;
    const DesignScale m_scale;

  private:
    bool m_limiting = false;
};
