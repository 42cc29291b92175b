/*
 * Works out one scale factor that fits the main window into the screen's work area and splits it
 * between the toolkit and the design's own scale. fitBeforeStart() probes the screen, gets the
 * factor from fitting() and then either sets QT_SCALE_FACTOR or returns a DesignScale, not both,
 * so the factor is not applied twice. It has to run before the Qt application object is created,
 * since Qt reads that variable at start-up. The returned text also gives the physical size of a
 * keypad key, worked out by millimetres().
 */
#include "screen_fit.h"

#include "app/main_window_layout.h"
#include "common/twips.h"
#include "platform/window_system.h"

#include <algorithm>

namespace ScreenFit
{
namespace
{
constexpr double kDesignDpi = Twips::kDesignDpi;
constexpr double kSmallest = 0.5;
constexpr double kLargest = 4.0;
constexpr double kKeypadKeyTwips = 885; // the keypad's keys, the smallest finger targets
constexpr double kFingerMm = 9;

bool drawnOnX()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An explicit platform wins over DISPLAY, so "wayland" gives false even where an X display is
    // reachable. The prefix test also accepts "xcb" followed by options.
    return platform.isEmpty() ? !qgetenv("DISPLAY").isEmpty() : platform.startsWith("xcb");
}
} // namespace

double fitting(const QRect &workArea, const QMargins &frame)
{
    const double width = workArea.width() - frame.left() - frame.right();
    const double height = workArea.height() - frame.top() - frame.bottom();
    // The tighter direction decides, so the whole window fits. With room for 1.28 times the width
    // but 1.14 times the height, the factor is 1.14. Too little or negative room ends at the lower
    // limit.
    const double factor =
        std::min(width / Twips::toDots(MainWindowLayout::kClientWidth, kDesignDpi),
                 height / Twips::toDots(MainWindowLayout::kClientHeight, kDesignDpi));
    return std::clamp(factor, kSmallest, kLargest);
}

double millimetres(double twips, double factor, double pixelsPerMm)
{
    // For example, 100 design dots at factor 1.5 are 150 pixels, which take 25 mm at 6 pixels per
    // millimetre.
    return Twips::toDots(twips, kDesignDpi) * factor / pixelsPerMm;
}

Decision fitBeforeStart(const WindowSystem &windowSystem)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || !drawnOnX())
        return {};
    const std::optional<ScreenProbe> probe = windowSystem.probeScreen();
    if (!probe)
        return {};
    const double factor = fitting(probe->workArea, probe->frame);
    // The toolkit scales by the desktop's own setting too: only the rest is asked of it.
    // It draws badly below 1, so a screen smaller than the design is served by the
    // design's own scale (its twips and fonts) instead.
    const double rest = factor / probe->toolkitScale;
    Decision decided;
    if (rest >= 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(rest, 'f', 4));
    else
        decided.design = DesignScale(rest);
    QString &said = decided.said;
    said = QStringLiteral("Screen %1x%2, work area %3x%4: the design drawn x%5")
               .arg(probe->screenPixels.width())
               .arg(probe->screenPixels.height())
               .arg(probe->workArea.width())
               .arg(probe->workArea.height())
               .arg(factor, 0, 'f', 3);
    // A screen may report no physical size. The key size is then left out, which also avoids a
    // division by zero.
    if (probe->millimetres.width() > 0) {
        const double perMm = probe->screenPixels.width() / double(probe->millimetres.width());
        const double key = millimetres(kKeypadKeyTwips, factor, perMm);
        said += QStringLiteral("; keypad keys %1 mm").arg(key, 0, 'f', 1);
        if (key < kFingerMm)
            said += QStringLiteral(" (the screen is too small for %1 mm finger targets)")
                        .arg(kFingerMm);
    }
    return decided;
}

} // namespace ScreenFit
