#pragma once

#include <windows.h>

#include <usp10.h>

#include <string_view>
#include <vector>

// A line of text laid out as the Linux front's toolkit lays it out: shaped by the system
// (Uniscribe, with the font's own features: pair kerning, ligatures), each glyph moved on
// by its design advance at the font's exact size, rounded to whole pixels only where each
// glyph is drawn. GDI's own measuring works at the font's size rounded to whole pixels and
// rounds every advance, which puts a centred line of thirty letters up to 3 pixels off at
// 96 dpi and more at other scales; so the line is shaped in a copy of the font whose em is
// as many pixels as the font has design units, where advances come out exact. Where the
// font lacks a letter of the line, or the system cannot shape it, GDI's own measuring and
// drawing.
class LineLayout {
public:
    // For the font selected in `dc`, whose em is `emPixels` high: the size asked for, before
    // GDI rounds it to whole pixels.
    LineLayout(HDC dc, double emPixels);
    ~LineLayout();
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;

    // How far the line reaches from its start, in pixels.
    double width(std::wstring_view line) const;

    // Draws the line from `left` on the baseline, clipped to `clip`, in the device
    // context's colour and text alignment (which must be TA_LEFT).
    void draw(std::wstring_view line, double left, int baseline, const RECT& clip) const;

    // The font's design units per em, and its horizontal header's ascender, descender and
    // line gap in those units; all 0 where the font has no outlines.
    int unitsPerEm() const { return unitsPerEm_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int lineGap() const { return lineGap_; }

private:
    struct Shaped {
        std::vector<WORD> glyphs;
        std::vector<double> positions; // where each glyph starts, and last where the line ends
        std::vector<GOFFSET> offsets;
    };
    // The line shaped; no glyphs where it cannot be.
    Shaped shape(std::wstring_view line) const;

    HDC dc_;
    HDC designDc_ = nullptr;
    HFONT designFont_ = nullptr;
    HGDIOBJ designPrevious_ = nullptr;
    mutable SCRIPT_CACHE cache_ = nullptr;
    double pixelsPerUnit_ = 0;
    int unitsPerEm_ = 0;
    int ascender_ = 0;
    int descender_ = 0;
    int lineGap_ = 0;
};
