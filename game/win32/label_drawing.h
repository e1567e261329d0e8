#pragma once

#include "line_layout.h"

#include <window_description.h>

#include <windows.h>

#include <string>
#include <vector>

// The screens' labels are drawn by the screens themselves, line by line, so that their lines
// sit where the Linux front's do: the toolkit there spaces lines by the font's horizontal
// header (ascender, descender and line gap), where GDI's own text drawing spaces them by
// the font's Windows metrics, a fifth taller for the bundled lettering. Along the line,
// the toolkit there places glyphs by their design advances and kerning (line_layout.h).

// Where a font puts its lines, in pixels: the first baseline below the label's top, and
// the distance from one baseline to the next.
struct LineMetrics {
    double ascent;
    double pitch;
};

// The metrics of the font selected in `dc`, whose layout is `layout`.
LineMetrics lineMetrics(HDC dc, const LineLayout& layout);

// The text broken at blanks into lines no wider than `width`, as the layout measures them;
// a word longer than the width keeps a line of its own.
std::vector<std::wstring> wrappedLines(const LineLayout& layout, const std::wstring& text,
                                       int width);

// Draws a label's text from the owner-draw request of its control: each line centred or
// aligned as the row says, in the row's colour, on the background already there.
void drawLabel(const DRAWITEMSTRUCT& item, const grix::ui::Control& row);
