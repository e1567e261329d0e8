/*
 * Measures and draws one line of text with advances taken at the font's design size and scaled
 * down to the size asked for. The constructor makes a second device context holding the same font
 * at one pixel per design unit; shape() runs Uniscribe there and returns glyphs with unrounded
 * pixel positions. width() and draw() both start from shape() and both turn to GDI when it returns
 * no glyphs, so a line is measured the way it is drawn. The original device context must keep its
 * font selected while the layout is in use, since the letter check, the fallback and the drawing
 * all go through it.
 */
#include "line_layout.h"

#include "system_function.h"

#include <cmath>

namespace {

// Uniscribe, loaded from the system's folder the first time a line is shaped: the dialog,
// the program's first window, has no line of its own to shape, and loading the library at
// start made it map later.
struct Uniscribe {
    decltype(&ScriptItemizeOpenType) itemize = nullptr;
    decltype(&ScriptShapeOpenType) shape = nullptr;
    decltype(&ScriptPlaceOpenType) place = nullptr;
    decltype(&ScriptGetFontScriptTags) fontScripts = nullptr;
    decltype(&ScriptFreeCache) freeCache = nullptr;
    // All five or nothing: shape() asks this before its first call, so the calls after it need no
    // null checks.
    bool loaded() const { return itemize && shape && place && fontScripts && freeCache; }
};

const Uniscribe& uniscribe()
{
    static const Uniscribe functions{
        systemFunction<decltype(&ScriptItemizeOpenType)>(L"usp10.dll", "ScriptItemizeOpenType"),
        systemFunction<decltype(&ScriptShapeOpenType)>(L"usp10.dll", "ScriptShapeOpenType"),
        systemFunction<decltype(&ScriptPlaceOpenType)>(L"usp10.dll", "ScriptPlaceOpenType"),
        systemFunction<decltype(&ScriptGetFontScriptTags)>(L"usp10.dll", "ScriptGetFontScriptTags"),
        systemFunction<decltype(&ScriptFreeCache)>(L"usp10.dll", "ScriptFreeCache"),
    };
    return functions;
}

int gdiWidth(HDC dc, std::wstring_view line)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
    return size.cx;
}

// True also when the lookup itself fails, since its error value does not match the line's length;
// the caller then leaves the line to GDI.
bool lacksALetter(HDC dc, std::wstring_view line)
{
    std::vector<WORD> glyphs(line.size());
    if (GetGlyphIndicesW(dc, line.data(), static_cast<int>(line.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) != line.size())
        return true;
    for (WORD glyph : glyphs) {
        if (glyph == 0xFFFF) return true;
    }
    return false;
}

// The script whose features the font gives to a run of `wanted`: that one where the font
// has it, else the font's default script, as the bundled lettering lists its kerning under
// its default script only (Wine, unlike Windows, does not fall back to it by itself).
OPENTYPE_TAG fontScript(HDC dc, SCRIPT_CACHE* cache, SCRIPT_ANALYSIS* analysis, OPENTYPE_TAG wanted)
{
    constexpr OPENTYPE_TAG kDefaultScript = 'D' | 'F' << 8 | 'L' << 16 | 'T' << 24;
    OPENTYPE_TAG tags[32];
    int count = 0;
    // A failed query, as when the font has more than 32 scripts to list, also ends in the default
    // script.
    const HRESULT found = uniscribe().fontScripts(dc, cache, analysis, 32, tags, &count);
    for (int index = 0; SUCCEEDED(found) && index < count; ++index) {
        if (tags[index] == wanted) return wanted;
    }
    return kDefaultScript;
}

} // namespace

LineLayout::LineLayout(HDC dc, double emPixels) : dc_(dc)
{
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    LOGFONTW font{};
    // Leaving early keeps pixelsPerUnit_ and unitsPerEm_ at 0, which sends shape() and the
    // callers' metrics to their GDI fallbacks.
    if (GetOutlineTextMetricsW(dc, sizeof outline, &outline) == 0 ||
        GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) == 0 ||
        outline.otmEMSquare == 0)
        return;
    // A negative height asks for the em, not the taller cell, to be this many pixels; width 0
    // keeps the font's own proportions.
    font.lfHeight = -static_cast<LONG>(outline.otmEMSquare);
    font.lfWidth = 0;
    designFont_ = CreateFontIndirectW(&font);
    designDc_ = CreateCompatibleDC(dc);
    if (designFont_ == nullptr || designDc_ == nullptr) return;
    designPrevious_ = SelectObject(designDc_, designFont_);
    // At one pixel per design unit the header's values come out in design units.
    OUTLINETEXTMETRICW design{};
    design.otmSize = sizeof design;
    if (GetOutlineTextMetricsW(designDc_, sizeof design, &design) == 0) return;
    // Set only once every step above has succeeded, so a layout has either all of its metrics or
    // none.
    unitsPerEm_ = static_cast<int>(outline.otmEMSquare);
    ascender_ = design.otmMacAscent;
    descender_ = design.otmMacDescent;
    lineGap_ = static_cast<int>(design.otmMacLineGap);
    // For an em of 16 pixels and 2048 units this is 1/128, so an advance of 1024 units becomes 8
    // pixels.
    pixelsPerUnit_ = emPixels / unitsPerEm_;
}

LineLayout::~LineLayout()
{
    // The cache is filled only after shape() has seen Uniscribe loaded, so freeCache is not null
    // here.
    if (cache_ != nullptr) uniscribe().freeCache(&cache_);
    if (designDc_ != nullptr) {
        // A font still selected in a device context cannot be deleted, so the earlier one goes
        // back first.
        if (designPrevious_ != nullptr) SelectObject(designDc_, designPrevious_);
        DeleteDC(designDc_);
    }
    if (designFont_ != nullptr) DeleteObject(designFont_);
}

LineLayout::Shaped LineLayout::shape(std::wstring_view line) const
{
    Shaped shaped;
    if (pixelsPerUnit_ <= 0 || line.empty() || !uniscribe().loaded() || lacksALetter(dc_, line))
        return shaped;
    const int length = static_cast<int>(line.size());
    // Room for an item per letter, and the end mark after the last.
    std::vector<SCRIPT_ITEM> items(line.size() + 2);
    std::vector<OPENTYPE_TAG> scripts(line.size() + 2);
    int itemCount = 0;
    if (FAILED(uniscribe().itemize(line.data(), length, static_cast<int>(line.size() + 1), nullptr,
                                   nullptr, items.data(), scripts.data(), &itemCount)))
        return {};
    // Positions start with the line's own start and gain one per glyph, so they number one more
    // than the glyphs; draw() relies on that to find the last glyph's step.
    shaped.positions.push_back(0);
    int units = 0;
    for (int item = 0; item < itemCount; ++item) {
        const int start = items[static_cast<std::size_t>(item)].iCharPos;
        // The end mark's position is the line's length, so this holds for the last item too.
        const int count = items[static_cast<std::size_t>(item) + 1].iCharPos - start;
        SCRIPT_ANALYSIS& analysis = items[static_cast<std::size_t>(item)].a;
        const OPENTYPE_TAG script =
            fontScript(designDc_, &cache_, &analysis, scripts[static_cast<std::size_t>(item)]);
        // Shaping can give more glyphs than letters: 10 letters get room for 31. If that is still
        // too few the call fails and the whole line falls back to GDI.
        const std::size_t most = static_cast<std::size_t>(count) * 3 / 2 + 16;
        std::vector<WORD> clusters(static_cast<std::size_t>(count));
        std::vector<SCRIPT_CHARPROP> charProps(static_cast<std::size_t>(count));
        std::vector<WORD> glyphs(most);
        std::vector<SCRIPT_GLYPHPROP> glyphProps(most);
        int glyphCount = 0;
        // The cache belongs to the design font, so every call that shares it uses designDc_. On
        // failure an empty result goes back, not `shaped`, which may already hold earlier items
        // and would pass for the whole line.
        if (FAILED(uniscribe().shape(designDc_, &cache_, &analysis, script, 0, nullptr, nullptr, 0,
                                     line.data() + start, count, static_cast<int>(most),
                                     clusters.data(), charProps.data(), glyphs.data(),
                                     glyphProps.data(), &glyphCount)))
            return {};
        std::vector<int> advances(static_cast<std::size_t>(glyphCount));
        std::vector<GOFFSET> offsets(static_cast<std::size_t>(glyphCount));
        ABC whole{};
        if (FAILED(uniscribe().place(designDc_, &cache_, &analysis, script, 0, nullptr, nullptr, 0,
                                     line.data() + start, clusters.data(), charProps.data(), count,
                                     glyphs.data(), glyphProps.data(), glyphCount, advances.data(),
                                     offsets.data(), &whole)))
            return {};
        for (int glyph = 0; glyph < glyphCount; ++glyph) {
            shaped.glyphs.push_back(glyphs[static_cast<std::size_t>(glyph)]);
            shaped.offsets.push_back(offsets[static_cast<std::size_t>(glyph)]);
            // Summed in whole design units and scaled afterwards, so no rounding creeps in between
            // glyphs or items.
            units += advances[static_cast<std::size_t>(glyph)];
            shaped.positions.push_back(units * pixelsPerUnit_);
        }
    }
    return shaped;
}

double LineLayout::width(std::wstring_view line) const
{
    const Shaped shaped = shape(line);
    if (shaped.glyphs.empty()) return gdiWidth(dc_, line);
    return shaped.positions.back();
}

void LineLayout::draw(std::wstring_view line, double left, int baseline, const RECT& clip) const
{
    const Shaped shaped = shape(line);
    if (shaped.glyphs.empty()) {
        ExtTextOutW(dc_, static_cast<int>(std::lround(left)), baseline, ETO_CLIPPED, &clip,
                    line.data(), static_cast<UINT>(line.size()), nullptr);
        return;
    }
    // Each glyph at its own place rounded, so that rounding never adds up along the line.
    std::vector<long> rounded;
    // The last position is the line's end and has no glyph, hence no offset.
    for (std::size_t index = 0; index < shaped.positions.size(); ++index) {
        const double offset =
            index < shaped.offsets.size() ? shaped.offsets[index].du * pixelsPerUnit_ : 0;
        rounded.push_back(std::lround(left + shaped.positions[index] + offset));
    }
    // GDI wants the distance from each glyph to the next. Three advances of 7.4 from 0 round to
    // places 0, 7, 15 and 22, so the steps are 7, 8 and 7; rounding each advance would end at 21.
    std::vector<INT> steps;
    for (std::size_t index = 0; index < shaped.glyphs.size(); ++index)
        steps.push_back(static_cast<INT>(rounded[index + 1] - rounded[index]));
    // The text passed is glyph numbers, not letters; they come from the design font, which is the
    // same face as the one selected here.
    ExtTextOutW(dc_, static_cast<int>(rounded.front()), baseline, ETO_GLYPH_INDEX | ETO_CLIPPED,
                &clip, reinterpret_cast<LPCWSTR>(shaped.glyphs.data()),
                static_cast<UINT>(shaped.glyphs.size()), steps.data());
}
