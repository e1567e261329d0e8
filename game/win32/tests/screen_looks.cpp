/*
 * Reads a window's pixels back and checks them against the description, the font's own measures
 * and the lines another front recorded. Each check takes a fresh copy of the client area, takes
 * the background colour from a corner pixel where it needs one, and reports through the function
 * it is given, while the measured values go to the output. Text is found as ink: pixels that lie
 * between the background and a label's colour, gathered into lines whose tops and side edges are
 * compared. The window must be painted before a check is called, as the copy holds only what is
 * there at that moment.
 */
#include "screen_looks.h"

#include "banner.h"
#include "controls.h"
#include "display_font.h"
#include "label_drawing.h"
#include "screen_window.h"
#include "wide_text.h"

#include <fine_description.h>
#include <readable_background.h>
#include <screen_parts.h>

#include <ink_lines.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace ui = grix::ui;

// A window's client area as the screen shows it.
struct Shot {
    int width = 0;
    int height = 0;
    // Row after row from the top, width * height in all.
    std::vector<ui::Rgb> pixels;
    // Nothing is tested here, so callers have to keep x and y within width and height; the loops
    // over labels clip their areas for that reason.
    ui::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shot fromBits(const std::vector<RGBQUAD>& bits, int width, int height)
{
    Shot shot{width, height, {}};
    shot.pixels.reserve(bits.size());
    for (const RGBQUAD& quad : bits)
        shot.pixels.push_back({quad.rgbRed, quad.rgbGreen, quad.rgbBlue});
    return shot;
}

// The bitmap must not be selected into a device context during this call, as GetDIBits requires.
// At 32 bits a pixel the rows need no padding, so they fit the vector of RGBQUAD exactly.
std::vector<RGBQUAD> readBits(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> bits(static_cast<std::size_t>(width * height));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
    return bits;
}

// Read through the window's own device context: the whole desktop's may show what lies
// beneath it.
Shot grabClient(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the window's device context and not the memory one, which starts out with a
    // monochrome bitmap and would give a black and white copy.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    // Puts the bitmap out of the device context so that readBits may read it.
    SelectObject(memory, previous);
    Shot shot = fromBits(readBits(memory, bitmap, client.right, client.bottom), client.right,
                         client.bottom);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shot;
}

ui::Rgb rgb(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// Four buffers are used in turn, so up to four results can stand in one printf. A fifth call
// overwrites the first, so a result must not be kept.
const char* hex(ui::Rgb colour)
{
    static char text[4][8];
    static int next = 0;
    char* out = text[next++ % 4];
    std::snprintf(out, 8, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return out;
}

// The three channel differences added up, from 0 for equal colours to 765 for black against white.
int distance(ui::Rgb a, ui::Rgb b)
{
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

} // namespace

void checkEndScreenColours(HWND end, Check check)
{
    const auto& described = ui::fine::kWindow;
    const Shot shot = grabClient(end);
    const ui::Rgb system = rgb(GetSysColor(COLOR_CAPTIONTEXT));
    const ui::Rgb background = shot.at(2, 2); // the top left corner is clear of every control
    std::printf("end screen: title-bar text %s, background %s\n", hex(system), hex(background));
    check(background == ui::shownBackground(described, system),
          "the end screen's background is the readable one for the title-bar text colour");
    const int dpi = dotsPerInch(end);
    for (const ui::Control& row : described.controls) {
        if (row.kind != ui::ControlKind::Label || !row.colour) continue;
        const RECT place = pixelRect(row.place, dpi);
        int inked = 0;
        for (int y = place.top; y < place.bottom && y < shot.height; ++y) {
            // Counts exact matches only. The smoothed edges of letters have mixed colours and are
            // left out, so the 50 pixels asked for below must come from the solid parts of the
            // strokes.
            for (int x = place.left; x < place.right && x < shot.width; ++x)
                inked += shot.at(x, y) == *row.colour;
        }
        std::printf("%.*s %s: %d pixels, %.2f:1 on the background, %.2f:1 on the title-bar text\n",
                    static_cast<int>(row.name.size()), row.name.data(), hex(*row.colour), inked,
                    ui::contrastRatio(*row.colour, background),
                    ui::contrastRatio(*row.colour, system));
        check(inked >= 50, "a label is drawn in its own colour");
    }
}

namespace {

// Whether a pixel is the colour's ink, at least a quarter opaque, over the background:
// smoothed edges lie between the two.
bool isInk(ui::Rgb seen, ui::Rgb colour, ui::Rgb background)
{
    // The way from the background to the ink colour, as a vector with one part for each channel.
    // The next one leads from the background to the pixel seen.
    const double ink[3] = {double(colour.red - background.red),
                           double(colour.green - background.green),
                           double(colour.blue - background.blue)};
    const double off[3] = {double(seen.red - background.red), double(seen.green - background.green),
                           double(seen.blue - background.blue)};
    const double length = ink[0] * ink[0] + ink[1] * ink[1] + ink[2] * ink[2];
    // How far along that way the pixel lies: 0 is background, 1 full ink. For black on white a
    // grey of 191 gives 64 / 255 = 0.251 and counts, while 192 gives 0.247 and does not. If both
    // colours are equal this is 0 / 0, which fails the comparison below, so nothing counts as ink.
    const double share = (off[0] * ink[0] + off[1] * ink[1] + off[2] * ink[2]) / length;
    // What is left of the pixel's colour beside that way. It keeps out foreign colours: pure red
    // against black on white has a share of 0.67 but 340 aside.
    double aside = 0;
    for (int channel = 0; channel < 3; ++channel)
        aside += std::abs(off[channel] - share * ink[channel]);
    return share >= 0.25 && aside < 48;
}

// The lines of the colour's ink in an area of the shot.
std::vector<grix::looks::InkLine> inkLines(const Shot& shot, const RECT& area, ui::Rgb colour,
                                           ui::Rgb background)
{
    // The right and bottom are cut to the shot because Shot::at does not test its arguments.
    return grix::looks::inkLines(area.left, area.top, std::min<int>(area.right, shot.width),
                                 std::min<int>(area.bottom, shot.height), [&](int x, int y) {
                                     return isInk(shot.at(x, y), colour, background);
                                 });
}

// A label's inside, where its text is drawn, in the screen's client area.
RECT labelInside(HWND screen, HWND label)
{
    RECT inside;
    GetClientRect(label, &inside);
    MapWindowPoints(label, screen, reinterpret_cast<POINT*>(&inside), 2);
    return inside;
}

// The key a label's lines are looked up by in the other front's record: the window's name, a dot
// and the label's name.
std::string labelName(const ui::WindowDescription& description, const ui::Control& row)
{
    return std::string(description.name) + "." + std::string(row.name);
}

// The colour is part of the test because the callers read it without testing again.
bool isDisplayLabel(const ui::Control& row)
{
    return row.kind == ui::ControlKind::Label && !row.font.family.empty() && row.colour;
}

// How far the tallest letter of the text reaches above its baseline.
int tallestLetter(HDC dc, const std::wstring& text)
{
    // Each pair is a fixed-point number with the fraction first, so {0, 1} is 1.0 and the matrix
    // leaves the glyph as it is.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    int tallest = 0;
    for (wchar_t letter : text) {
        GLYPHMETRICS glyph{};
        // Asks for measures only, so no buffer is needed. The origin's y is the top of the
        // letter's ink above the baseline; a letter that cannot be measured is passed over.
        if (GetGlyphOutlineW(dc, letter, GGO_METRICS, &glyph, 0, nullptr, &identity) != GDI_ERROR)
            tallest = std::max(tallest, static_cast<int>(glyph.gmptGlyphOrigin.y));
    }
    return tallest;
}

} // namespace

// Works out where the ink of each line should begin from the same layout helpers and font
// measures, then compares that with the first inked rows in the shot. The font must stay selected
// until the letters are measured.
void checkTextRows(HWND screen, const ui::WindowDescription& description, Check check)
{
    const Shot shot = grabClient(screen);
    const ui::Rgb background = shot.at(2, 2);
    const int dpi = dotsPerInch(screen);
    HDC dc = GetDC(screen);
    for (const ui::Control& row : description.controls) {
        if (!isDisplayLabel(row)) continue;
        HWND label = controlWindow(screen, description, row.name);
        const RECT inside = labelInside(screen, label);
        HGDIOBJ previous = SelectObject(dc, fontFor(row.font, dpi));
        const LineLayout layout(dc, emPixels(row.font, dpi));
        const LineMetrics metrics = lineMetrics(dc, layout);
        SIZE x{};
        GetTextExtentPoint32W(dc, L"x", 1, &x);
        // A label with a border starts its text lower by half the width of an x: with an x 9
        // pixels wide, by 4.
        const int top = inside.top + (row.border ? x.cx / 2 : 0);
        const std::vector<std::wstring> lines =
            wrappedLines(layout, widen(windowText(label)), inside.right - inside.left);
        std::vector<int> tallest;
        for (const std::wstring& line : lines)
            tallest.push_back(tallestLetter(dc, line));
        SelectObject(dc, previous);
        std::vector<int> tops;
        for (const grix::looks::InkLine& line : inkLines(shot, inside, *row.colour, background))
            tops.push_back(line.top);
        std::printf("%s.%.*s: lines at", std::string(description.name).c_str(),
                    static_cast<int>(row.name.size()), row.name.data());
        // A missing or extra line fails here at once. The loop below then compares only the lines
        // both sides have.
        bool placed = tops.size() == lines.size();
        for (std::size_t line = 0; line < tops.size() && line < lines.size(); ++line) {
            // Baseline less the tallest letter gives the top of the ink. With top 100, ascent
            // 20.4, pitch 26.5 and a tallest letter of 15, the second line should begin at 100 +
            // 47 - 15 = 132, and 131 to 133 pass.
            const long wanted =
                top + std::lround(metrics.ascent + static_cast<double>(line) * metrics.pitch) -
                tallest[line];
            std::printf(" %d (%ld)", tops[line], wanted);
            placed = placed && std::abs(tops[line] - wanted) <= 1;
        }
        std::printf("\n");
        check(placed, "a label's lines start where the description and the font put them");
    }
    ReleaseDC(screen, dc);
}

// Shows every text to be compared in the label itself, one after the other, and sets the first
// text back at the end. The largest differences over all labels decide, so the printed list is
// needed to see which line is off.
void checkLineEdges(HWND screen, const ui::WindowDescription& description,
                    const std::string& reference, Check check)
{
    int mostOffLeft = 0;
    int mostOffRight = 0;
    bool allFound = true;
    for (const ui::Control& row : description.controls) {
        if (!isDisplayLabel(row)) continue;
        HWND label = controlWindow(screen, description, row.name);
        const std::string name = labelName(description, row);
        const std::string before = windowText(label);
        for (const std::string& text : grix::looks::comparedTexts(description, row, before)) {
            if (text != windowText(label)) setLabelText(screen, label, text);
            // Painted now: no timer of the screen runs in between.
            RedrawWindow(screen, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            const Shot shot = grabClient(screen);
            const std::vector<grix::looks::InkLine> lines =
                inkLines(shot, labelInside(screen, label), *row.colour, shot.at(2, 2));
            const std::vector<int> wanted = grix::looks::recordedEdges(reference, name, text);
            std::printf("%s '%s': left, right (other front's)", name.c_str(), text.c_str());
            allFound = allFound && wanted.size() == 2 * lines.size();
            for (std::size_t line = 0; line < lines.size(); ++line) {
                const int left = lines[line].left;
                const int right = lines[line].right;
                // Where the record has no such line, -1 stands in. The run fails through allFound
                // in that case, and the print shows where.
                const int wantedLeft = 2 * line < wanted.size() ? wanted[2 * line] : -1;
                const int wantedRight = 2 * line + 1 < wanted.size() ? wanted[2 * line + 1] : -1;
                std::printf(" %d (%d), %d (%d);", left, wantedLeft, right, wantedRight);
                mostOffLeft = std::max(mostOffLeft, std::abs(left - wantedLeft));
                mostOffRight = std::max(mostOffRight, std::abs(right - wantedRight));
            }
            std::printf("\n");
        }
        // Puts back the text found on entry, so later checks and the screen itself go on from the
        // same state.
        if (before != windowText(label)) setLabelText(screen, label, before);
    }
    std::printf("%s: lines off by at most %d pixels on the left, %d on the right\n",
                std::string(description.name).c_str(), mostOffLeft, mostOffRight);
    check(allFound && mostOffLeft <= 2 && mostOffRight <= 2,
          "each line's ink lies within 2 pixels, left and right, of the other front's");
}

void checkBannerScaled(HWND end, Check check)
{
    const int dpi = dotsPerInch(end);
    const RECT place = pixelRect(ui::kBanner.place, dpi);
    const RECT outline = pixelRect(ui::kBannerOutline.place, dpi);
    BITMAP size{};
    GetObjectW(bannerBitmap(), sizeof size, &size);
    HDC screen = GetDC(nullptr);
    const Shot banner = fromBits(readBits(screen, bannerBitmap(), size.bmWidth, size.bmHeight),
                                 size.bmWidth, size.bmHeight);
    ReleaseDC(nullptr, screen);
    const Shot shot = grabClient(end);
    // Each pixel of the picture against the middle of where it lands on the screen, and
    // against the place it would have at its own size.
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // The largest possible sum for a 512 x 46 picture is 512 * 46 * 765, about 18 million, well
    // within a 32-bit long.
    long scaledOff = 0;
    long unscaledOff = 0;
    for (int y = 0; y < banner.height; ++y) {
        for (int x = 0; x < banner.width; ++x) {
            // The 2x + 1 aims at the middle of the pixel, which keeps the result inside the place.
            // A picture 512 wide shown at 640 sends column 0 to 0 and column 511 to 639.
            const int sx = place.left + (2 * x + 1) * width / (2 * banner.width);
            const int sy = place.top + (2 * y + 1) * height / (2 * banner.height);
            scaledOff += distance(banner.at(x, y), shot.at(sx, sy));
            unscaledOff += distance(banner.at(x, y), shot.at(place.left + x, place.top + y));
        }
    }
    // Three channels for each pixel, so the sums divided by this are an average difference on a
    // scale of 0 to 255.
    const double pixels = 3.0 * banner.width * banner.height;
    std::printf("banner at %d dpi: %dx%d in an outline of %ldx%ld, off by %.1f per channel "
                "(%.1f at its own size)\n",
                dpi, width, height, outline.right - outline.left, outline.bottom - outline.top,
                scaledOff / pixels, unscaledOff / pixels);
    // Stretching blends neighbouring pixels, so an exact match cannot be asked for. The figure for
    // the picture at its own size is only printed, for comparison.
    check(scaledOff / pixels < 16, "the banner fills its place, scaled with the layout");
}
