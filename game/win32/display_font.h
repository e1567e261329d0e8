#pragma once

#include <window_description.h>

#include <windows.h>

// Loads the bundled stand-in for the display family, privately to this program, the first
// time it is called.
void installDisplayFont();

// The font of a row at the given dots per inch: the desktop's own for controls, or the
// display lettering, with the stand-in where the display family is not installed. Fonts
// live as long as the program.
HFONT fontFor(const grix::ui::Font& font, int dpi);

// The display lettering's em in pixels at the given dots per inch, as the size asks for it:
// GDI rounds it to whole pixels, and lines are laid out at this size.
double emPixels(const grix::ui::Font& font, int dpi);
