#pragma once

#include "font_tables.h"

#include <windows.h>

#include <string_view>
#include <vector>

// A line of text laid out as the Linux front's toolkit lays it out: each glyph moved on by
// its design advance at the font's exact size, plus the font's pair kerning, rounded to
// whole pixels only where each glyph is drawn. GDI's own measuring rounds every advance
// and kerns nothing, which puts a centred line of thirty letters up to 3 pixels off at
// 96 dpi and more at other scales. Where the font has no design metrics to read, or lacks
// a letter of the line, GDI's own measuring and drawing.
class LineLayout {
public:
    // For the font selected in `dc`, whose em is `emPixels` high: the size asked for, before
    // GDI rounds it to whole pixels.
    LineLayout(HDC dc, double emPixels);

    // How far the line reaches from its start, in pixels.
    double width(std::wstring_view line) const;

    // Draws the line from `left` on the baseline, clipped to `clip`, in the device
    // context's colour and text alignment (which must be TA_LEFT).
    void draw(std::wstring_view line, double left, int baseline, const RECT& clip) const;

private:
    // The glyphs of the line, empty where the font lacks one of its letters.
    std::vector<WORD> glyphs(std::wstring_view line) const;
    // Where each glyph starts from the line's start, and last where the line ends.
    std::vector<double> positions(const std::vector<WORD>& glyphs) const;

    HDC dc_;
    GlyphSpacing spacing_;
    double pixelsPerUnit_ = 0;
};
