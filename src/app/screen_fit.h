#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

#include "widgets/design_scale.h"

class WindowSystem;

// How large the station's design is drawn: the whole of it (every window, font and touch
// target) by one factor, the one that fits the main window with its frame into the
// screen's work area, keeping its proportions. Decided once, before the toolkit starts: the
// toolkit draws what it can of it (QT_SCALE_FACTOR, 1 and above); the rest is the design's
// own scale, handed to the windows.
namespace ScreenFit
{

// The factor for a work area and a window frame (device pixels), within 0.5–4.
double fitting(const QRect &workArea, const QMargins &frame);

// Millimetres that `twips` of the design take at `factor` on a screen of `pixelsPerMm`.
double millimetres(double twips, double factor, double pixelsPerMm);

struct Decision {
    DesignScale design; // what the windows draw beyond the toolkit's scale
    QString said;       // for the log ("" when nothing was decided)
};

// Before the toolkit starts, on X: the factor for the primary screen, unless the installer
// has set QT_SCALE_FACTOR.
Decision fitBeforeStart(const WindowSystem &windowSystem);

} // namespace ScreenFit
