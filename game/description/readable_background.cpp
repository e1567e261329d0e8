/*
 * Decides a window's background by turning colours into luminances and pairs of luminances into a
 * ratio. One coloured label below the least ratio is enough to bring in the window's fallback.
 */
#include "readable_background.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace grix::ui {

namespace {

double linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

} // namespace

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool everyTextReadable(Rgb background, std::span<const Rgb> textColours)
{
    return std::all_of(textColours.begin(), textColours.end(), [&](Rgb text) {
        return contrastRatio(text, background) >= kLeastReadableContrast;
    });
}

Rgb shownBackground(const WindowDescription& window, Rgb systemColour)
{
    if (!window.readableFallback) return systemColour;
    std::vector<Rgb> textColours;
    for (const Control& row : window.controls) {
        // With no coloured label the list stays empty, all_of is true for it and the system colour
        // is kept.
        if (row.kind == ControlKind::Label && row.colour) textColours.push_back(*row.colour);
    }
    return everyTextReadable(systemColour, textColours) ? systemColour : *window.readableFallback;
}

} // namespace grix::ui
