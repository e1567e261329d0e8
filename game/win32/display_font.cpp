#include "display_font.h"

#include "resource_ids.h"
#include "wide_text.h"

#include <screen_parts.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The family inside the bundled font files.
constexpr wchar_t kStandInFamily[] = L"Comic Neue";

bool isInstalled(const std::wstring& family)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Stops one short of the array, so the zero left by the initialiser ends the name; a longer
    // one is cut to 31 characters.
    family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // Zero ends the enumeration: one match is enough.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

const std::wstring& displayFamily()
{
    // Fonts added from memory are private to the program and never enumerated, so this
    // sees only the family a classroom has installed.
    static const std::wstring family = [] {
        const std::wstring display = widen(grix::ui::kDisplayFamily);
        return isInstalled(display) ? display : std::wstring(kStandInFamily);
    }();
    return family;
}

HFONT createFont(const grix::ui::Font& font, int dpi)
{
    if (font.family.empty()) {
        // The desktop's font is given for the dots per inch of the whole desktop.
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        HDC screen = GetDC(nullptr);
        const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // A message font of height -12 on a 96 dpi desktop becomes -18 at 144.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi);
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    LOGFONTW wanted{};
    // A negative height asks GDI for the em rather than the cell: 18 points at 96 dpi give 18 * 96
    // / 72 = 24, so -24.
    wanted.lfHeight = -static_cast<LONG>(std::lround(emPixels(font, dpi)));
    wanted.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    wanted.lfItalic = font.italic ? TRUE : FALSE;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family =
        font.family == grix::ui::kDisplayFamily ? displayFamily() : widen(font.family);
    family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&wanted);
}

bool sameFont(const grix::ui::Font& a, const grix::ui::Font& b)
{
    return a.family == b.family && a.points == b.points && a.bold == b.bold && a.italic == b.italic;
}

} // namespace

void installDisplayFont()
{
    static bool installed = false;
    if (installed) return;
    // Set before the loading, so a resource that is missing is not looked for again on later
    // calls.
    installed = true;
    for (int resource : {GRIX_FONT_BOLD, GRIX_FONT_BOLD_ITALIC}) {
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resource), RT_RCDATA);
        if (found == nullptr) continue;
        void* data = LockResource(LoadResource(nullptr, found));
        DWORD fonts = 0;
        AddFontMemResourceEx(data, SizeofResource(nullptr, found), nullptr, &fonts);
    }
}

double emPixels(const grix::ui::Font& font, int dpi)
{
    return font.points * dpi / 72.0;
}

HFONT fontFor(const grix::ui::Font& font, int dpi)
{
    struct Made {
        grix::ui::Font font;
        int dpi;
        HFONT handle;
    };
    static std::vector<Made> made;
    for (const Made& earlier : made) {
        if (earlier.dpi == dpi && sameFont(earlier.font, font)) return earlier.handle;
    }
    // The handle stays in this list and is given out again for an equal request, so callers must
    // not delete it.
    made.push_back({font, dpi, createFont(font, dpi)});
    return made.back().handle;
}
