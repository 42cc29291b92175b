#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class WindowSystem;

// How large the station's design is drawn: the whole of it (every window, font and touch
// target) by one factor, the one that fits the main window with its frame into the
// screen's work area, keeping its proportions. The toolkit applies it (QT_SCALE_FACTOR), so
// twips become pixels in one place and every window follows.
namespace ScreenFit
{

// The factor for a work area and a window frame (device pixels), within 0.5–4.
double fitting(const QRect &workArea, const QMargins &frame);

// Millimetres that `twips` of the design take at `factor` on a screen of `pixelsPerMm`.
double millimetres(double twips, double factor, double pixelsPerMm);

// Before the toolkit starts, on X: sets the factor for the primary screen, unless the
// installer has set QT_SCALE_FACTOR. What was decided, for the log ("" when nothing).
QString fitBeforeStart(const WindowSystem &windowSystem);

} // namespace ScreenFit
