#pragma once

#include "window_description.h"

#include <span>

namespace grix::ui {

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(Rgb a, Rgb b);

// WCAG's least contrast for large text; every label of the screens is large text.
inline constexpr double kLeastReadableContrast = 3.0;

// Whether every one of the text colours stands at least kLeastReadableContrast against
// the background.
bool everyTextReadable(Rgb background, std::span<const Rgb> textColours);

// The colour a window's background is painted in, given what its system colour is on the
// desktop it runs on: the system colour, unless the window names a fallback and one of its
// labels' colours is unreadable against the system colour. Every front paints this.
Rgb shownBackground(const WindowDescription& window, Rgb systemColour);

} // namespace grix::ui
