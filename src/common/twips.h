#pragma once

#include <cmath>

// Window layouts are designed in twips, 1/1440 inch; the screen has its logical DPI.
namespace Twips
{
constexpr double kPerInch = 1440.0;
constexpr double kMillimetresPerInch = 25.4;
// The design was drawn on a 96 dpi screen: 15 twips to its pixel.
constexpr double kDesignDpi = 96.0;
constexpr double kPerDesignPixel = kPerInch / kDesignDpi;

constexpr double millimetresToInches(double mm)
{
    return mm / kMillimetresPerInch;
}

constexpr double fromMillimetres(double mm)
{
    return millimetresToInches(mm) * kPerInch;
}

// Device dots (a printer's, unrounded) and twips at `dpi`.
constexpr double toDots(double twips, double dpi)
{
    return twips * dpi / kPerInch;
}

constexpr double fromDots(double dots, double dpi)
{
    return dots * kPerInch / dpi;
}

// Whole screen pixels.
inline int toPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(toDots(twips, dpi)));
}

inline double fromPixels(int pixels, double dpi)
{
    return fromDots(pixels, dpi);
}
} // namespace Twips
