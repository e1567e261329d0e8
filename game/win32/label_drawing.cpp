/*
 * Draws a label's text itself, at baselines it works out from the font's own header. drawLabel
 * reads the control's text and font, selects that font, and only then builds the LineLayout, whose
 * constructor reads the font selected in the device context. That one layout then serves the line
 * metrics, the wrapping and the drawing, so lines are broken and aligned by the same widths they
 * are drawn with.
 */
#include "label_drawing.h"

#include "controls.h"
#include "display_font.h"

#include <cmath>

namespace {

int textWidth(HDC dc, const std::wstring& text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

LineMetrics lineMetrics(HDC dc, const LineLayout& layout)
{
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    // A layout without outline metrics reports 0 units; GDI's own metrics then stand in, which
    // also avoids dividing by zero.
    if (layout.unitsPerEm() <= 0) {
        return {static_cast<double>(text.tmAscent),
                static_cast<double>(text.tmHeight + text.tmExternalLeading)};
    }
    // Height less internal leading is the em in pixels: 20 - 4 = 16 over 2048 units makes an
    // ascender of 1536 units 12 pixels.
    const double pixelsPerUnit =
        static_cast<double>(text.tmHeight - text.tmInternalLeading) / layout.unitsPerEm();
    return {layout.ascender() * pixelsPerUnit,
            (layout.ascender() - layout.descender() + layout.lineGap()) * pixelsPerUnit};
}

std::vector<std::wstring> wrappedLines(const LineLayout& layout, const std::wstring& text,
                                       int width)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t blank = text.find(L' ', at);
        if (blank == std::wstring::npos) blank = text.size();
        const std::wstring word = text.substr(at, blank - at);
        const std::wstring longer = line.empty() ? word : line + L' ' + word;
        // An empty line takes its word however wide, so a long first word leaves no empty line
        // above it.
        if (!line.empty() && layout.width(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = blank + 1;
    }
    // The loop pushes a line only when the next word overflows it, so the last is still pending;
    // empty text gives one empty line.
    lines.push_back(line);
    return lines;
}

void drawLabel(const DRAWITEMSTRUCT& item, const grix::ui::Control& row)
{
    HDC dc = item.hDC;
    const RECT& place = item.rcItem;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(item.hwndItem, text.data(), static_cast<int>(text.size()))));
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    if (row.colour) SetTextColor(dc, colourRef(*row.colour));
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const int width = place.right - place.left;
    // A framed label keeps its text half an "x" below the frame, as the other front does.
    const int top = place.top + (row.border ? textWidth(dc, L"x") / 2 : 0);
    const LineLayout layout(dc, emPixels(row.font, dotsPerInch(GetParent(item.hwndItem))));
    const LineMetrics metrics = lineMetrics(dc, layout);
    const std::vector<std::wstring> lines =
        row.wordWrap ? wrappedLines(layout, text, width) : std::vector<std::wstring>{text};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::wstring& line = lines[index];
        const double spare = width - layout.width(line);
        double x = place.left;
        if (row.align == grix::ui::Align::Centre) x += spare / 2;
        if (row.align == grix::ui::Align::Right) x += spare;
        // Rounded from the top each time, so errors don't add up: ascent 14.2 and pitch 18.4 give
        // 14, 33, 51.
        const int baseline =
            top + static_cast<int>(
                      std::lround(metrics.ascent + static_cast<double>(index) * metrics.pitch));
        layout.draw(line, x, baseline, place);
    }
    SelectObject(dc, previous);
}
