#pragma once

#include <cmath>

// Window layouts are designed in twips, 1/1440 inch; the screen has its logical DPI.
namespace Twips
{
constexpr double kPerInch = 1440.0;
constexpr double kMillimetresPerInch = 25.4;

constexpr double millimetresToInches(double mm)
{
    return mm / kMillimetresPerInch;
}

inline int toPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / kPerInch));
}

inline double fromPixels(int pixels, double dpi)
{
    return pixels * kPerInch / dpi;
}
} // namespace Twips
