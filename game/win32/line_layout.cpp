#include "line_layout.h"

#include <cmath>

namespace {

int gdiWidth(HDC dc, std::wstring_view line)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
    return size.cx;
}

} // namespace

LineLayout::LineLayout(HDC dc, double emPixels) : dc_(dc), spacing_(dc)
{
    if (spacing_.known()) pixelsPerUnit_ = emPixels / spacing_.unitsPerEm();
}

std::vector<WORD> LineLayout::glyphs(std::wstring_view line) const
{
    if (pixelsPerUnit_ <= 0 || line.empty()) return {};
    std::vector<WORD> glyphs(line.size());
    if (GetGlyphIndicesW(dc_, line.data(), static_cast<int>(line.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) != line.size())
        return {};
    for (WORD glyph : glyphs) {
        if (glyph == 0xFFFF) return {};
    }
    return glyphs;
}

std::vector<double> LineLayout::positions(const std::vector<WORD>& glyphs) const
{
    std::vector<double> positions{0};
    int units = 0;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        units += spacing_.advance(glyphs[index]);
        if (index + 1 < glyphs.size()) units += spacing_.kerning(glyphs[index], glyphs[index + 1]);
        positions.push_back(units * pixelsPerUnit_);
    }
    return positions;
}

double LineLayout::width(std::wstring_view line) const
{
    const std::vector<WORD> laid = glyphs(line);
    if (laid.empty()) return gdiWidth(dc_, line);
    return positions(laid).back();
}

void LineLayout::draw(std::wstring_view line, double left, int baseline, const RECT& clip) const
{
    const std::vector<WORD> laid = glyphs(line);
    if (laid.empty()) {
        ExtTextOutW(dc_, static_cast<int>(std::lround(left)), baseline, ETO_CLIPPED, &clip,
                    line.data(), static_cast<UINT>(line.size()), nullptr);
        return;
    }
    // Each glyph at its own place rounded, so that rounding never adds up along the line.
    const std::vector<double> exact = positions(laid);
    std::vector<long> rounded;
    for (double position : exact)
        rounded.push_back(std::lround(left + position));
    std::vector<INT> steps;
    for (std::size_t index = 0; index < laid.size(); ++index)
        steps.push_back(static_cast<INT>(rounded[index + 1] - rounded[index]));
    ExtTextOutW(dc_, static_cast<int>(rounded.front()), baseline, ETO_GLYPH_INDEX | ETO_CLIPPED,
                &clip, reinterpret_cast<LPCWSTR>(laid.data()), static_cast<UINT>(laid.size()),
                steps.data());
}
