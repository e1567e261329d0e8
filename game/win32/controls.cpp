#include "controls.h"

#include "display_font.h"
#include "wide_text.h"

#include <readable_background.h>
#include <tab_order.h>

#include <algorithm>
#include <vector>

namespace {

using grix::ui::Align;
using grix::ui::Control;
using grix::ui::ControlKind;
using grix::ui::WindowDescription;

constexpr int kFirstControlId = 100; // clear of IDOK and IDCANCEL

constexpr wchar_t kDpiProperty[] = L"GrixDotsPerInch";

int systemDotsPerInch()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The monitor's dots per inch where Windows tells each window its own (Windows 10 1607 on);
// earlier versions have one for the whole desktop.
int monitorDotsPerInch(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const int dpi = getDpiForWindow != nullptr ? static_cast<int>(getDpiForWindow(window)) : 0;
    return dpi > 0 ? dpi : systemDotsPerInch();
}

DWORD labelStyle(const Control& row)
{
    DWORD style = SS_NOPREFIX | (row.border ? WS_BORDER : 0);
    switch (row.align) {
    case Align::Left:
        return style | SS_LEFT;
    case Align::Centre:
        return style | SS_CENTER;
    case Align::Right:
        return style | SS_RIGHT;
    }
    return style;
}

// The dialog manager walks the controls in the order they were made: the tab stops first,
// each label just before the field it names, then the rest.
std::vector<const Control*> creationOrder(const WindowDescription& description)
{
    std::vector<const Control*> order = grix::ui::tabOrder(description);
    for (const Control& row : description.controls) {
        if (row.kind != ControlKind::Picture && row.kind != ControlKind::Outline &&
            row.names.empty() && std::find(order.begin(), order.end(), &row) == order.end()) {
            order.push_back(&row);
        }
    }
    for (const Control& row : description.controls) {
        if (row.names.empty()) continue;
        auto field = std::find_if(order.begin(), order.end(),
                                  [&](const Control* other) { return other->name == row.names; });
        order.insert(field, &row);
    }
    return order;
}

// The combo box's closed field takes its height from the font; bring it to the row's.
// Versions of the control disagree on what the item height they report means, so step from
// the value set last and measure again. Each step lays the whole control out again, so the
// value that last fitted a field of the same font and height is tried first: a window's
// second field then takes one step.
void fitComboHeight(HWND combo, HFONT font, LONG wanted)
{
    struct Fitted {
        HFONT font;
        LONG height;
        LRESULT itemHeight;
    };
    static Fitted last{};
    auto itemHeight = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int step = 0; step < 4; ++step) {
        RECT field;
        GetWindowRect(combo, &field);
        const LONG off = wanted - (field.bottom - field.top);
        if (off == 0) {
            last = {font, wanted, itemHeight};
            break;
        }
        const bool known = step == 0 && last.font == font && last.height == wanted;
        itemHeight = known ? last.itemHeight : itemHeight + off;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
    }
}

LONG height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Places the control and gives it its font, at the window's dots per inch.
void layControl(HWND window, HWND control, const Control& row)
{
    const int dpi = dotsPerInch(window);
    const RECT place = pixelRect(row.place, dpi);
    const HFONT font = fontFor(row.font, dpi);
    int stretched = height(place);
    if (row.kind == ControlKind::ComboBox) stretched += pixels(kDropListTwips, dpi);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left, stretched,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (row.kind == ControlKind::ComboBox) {
        fitComboHeight(control, font, height(place));
        SetWindowLongPtrW(control, GWLP_USERDATA, 0); // its list is laid out already
    }
    InvalidateRect(control, nullptr, TRUE);
}

// A new drop-down field, laid out as layControl lays one out, in fewer and cheaper steps.
// The control takes its list's height from how far it is stretched beyond its field, and
// every change of its font or height places its list again, which costs more the longer
// the list. So the field gets its font and height while the list is short; the stretch,
// by as much as layControl stretches it beyond the field the font makes, waits in the
// control's user data for the list's first opening (layListBeforeDropDown), as the first
// screen does not show the list.
void layNewComboBox(HWND combo, const RECT& place, HFONT font, int dpi)
{
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT byFont;
    GetWindowRect(combo, &byFont);
    fitComboHeight(combo, font, height(place));
    const LONG list = height(place) + pixels(kDropListTwips, dpi) - height(byFont);
    SetWindowLongPtrW(combo, GWLP_USERDATA, list);
}

HWND createControl(HWND window, const WindowDescription& description, const Control& row)
{
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    switch (row.kind) {
    case ControlKind::Label:
        // The screens draw their lettering themselves, line by line.
        style |= row.font.family.empty() ? labelStyle(row)
                                         : (SS_OWNERDRAW | (row.border ? WS_BORDER : 0));
        break;
    case ControlKind::ComboBox:
        className = L"COMBOBOX";
        // No completion and no insertion: the field holds what is typed.
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        break;
    case ControlKind::PushButton:
        className = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
    case ControlKind::CheckBox:
        className = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
    case ControlKind::Picture:
    case ControlKind::Outline:
        return nullptr;
    }
    // Made in its place: the window is not shown yet, so nothing needs moving or painting
    // again.
    const int dpi = dotsPerInch(window);
    const RECT place = pixelRect(row.place, dpi);
    const HFONT font = fontFor(row.font, dpi);
    HWND control = CreateWindowExW(
        0, className, widen(row.text).c_str(), style, place.left, place.top,
        place.right - place.left, height(place), window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(description, row.name))),
        GetModuleHandleW(nullptr), nullptr);
    if (row.kind == ControlKind::ComboBox) {
        layNewComboBox(control, place, font, dpi);
    } else {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

} // namespace

void createControls(HWND window, const WindowDescription& description)
{
    setDotsPerInch(window, monitorDotsPerInch(window));
    for (const Control* row : creationOrder(description))
        createControl(window, description, *row);
}

void layListBeforeDropDown(HWND combo)
{
    const LONG_PTR list = GetWindowLongPtrW(combo, GWLP_USERDATA);
    if (list <= 0) return;
    SetWindowLongPtrW(combo, GWLP_USERDATA, 0);
    RECT field;
    GetWindowRect(combo, &field);
    SetWindowPos(combo, nullptr, 0, 0, field.right - field.left,
                 height(field) + static_cast<int>(list),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void layControls(HWND window, const WindowDescription& description)
{
    for (const Control& row : description.controls) {
        if (HWND control = controlWindow(window, description, row.name)) {
            layControl(window, control, row);
        }
    }
}

void layAtNewDotsPerInch(HWND window, const WindowDescription& description, WPARAM wParam,
                         LPARAM lParam)
{
    setDotsPerInch(window, HIWORD(wParam));
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    layControls(window, description);
    InvalidateRect(window, nullptr, TRUE);
}

int dotsPerInch(HWND window)
{
    const auto stored = reinterpret_cast<INT_PTR>(GetPropW(window, kDpiProperty));
    return stored > 0 ? static_cast<int>(stored) : monitorDotsPerInch(window);
}

void setDotsPerInch(HWND window, int dpi)
{
    SetPropW(window, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

int controlId(const WindowDescription& description, std::string_view name)
{
    const auto& rows = description.controls;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const Control& control) { return control.name == name; });
    return kFirstControlId + static_cast<int>(row - rows.begin());
}

HWND controlWindow(HWND window, const WindowDescription& description, std::string_view name)
{
    return GetDlgItem(window, controlId(description, name));
}

const Control* controlRow(const WindowDescription& description, HWND control)
{
    const int index = GetDlgCtrlID(control) - kFirstControlId;
    if (index < 0 || static_cast<std::size_t>(index) >= description.controls.size()) return nullptr;
    return &description.controls[static_cast<std::size_t>(index)];
}

int pixels(int twips, int dpi)
{
    return grix::ui::twipsToPixels(twips, dpi);
}

RECT pixelRect(const grix::ui::Twips& place, int dpi)
{
    const int left = pixels(place.left, dpi);
    const int top = pixels(place.top, dpi);
    return {left, top, left + pixels(place.width, dpi), top + pixels(place.height, dpi)};
}

COLORREF colourRef(grix::ui::Rgb colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

int systemColourIndex(grix::ui::SystemColour colour)
{
    switch (colour) {
    case grix::ui::SystemColour::DialogFace:
        return COLOR_BTNFACE;
    case grix::ui::SystemColour::TitleBarText:
        return COLOR_CAPTIONTEXT;
    case grix::ui::SystemColour::WindowFace:
        return COLOR_WINDOW;
    }
    return COLOR_BTNFACE;
}

HBRUSH backgroundBrush(const WindowDescription& description)
{
    const int index = systemColourIndex(description.background);
    const COLORREF system = GetSysColor(index);
    const grix::ui::Rgb shown = grix::ui::shownBackground(
        description, {GetRValue(system), GetGValue(system), GetBValue(system)});
    if (colourRef(shown) == system) return GetSysColorBrush(index);
    // One brush per fallback colour, kept as long as the program.
    struct Made {
        COLORREF colour;
        HBRUSH brush;
    };
    static std::vector<Made> made;
    for (const Made& earlier : made) {
        if (earlier.colour == colourRef(shown)) return earlier.brush;
    }
    made.push_back({colourRef(shown), CreateSolidBrush(colourRef(shown))});
    return made.back().brush;
}

std::string windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void setWindowText(HWND window, std::string_view utf8)
{
    SetWindowTextW(window, widen(utf8).c_str());
}
