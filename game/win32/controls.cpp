#include "controls.h"

#include "display_font.h"
#include "wide_text.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

using grix::ui::Align;
using grix::ui::Control;
using grix::ui::ControlKind;
using grix::ui::WindowDescription;

constexpr int kFirstControlId = 100; // clear of IDOK and IDCANCEL
// The height a drop-down list may take below its field.
constexpr int kDropListPixels = 200;

int dotsPerInch()
{
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value;
    }();
    return dpi;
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

std::vector<const Control*> creationOrder(const WindowDescription& description)
{
    std::vector<const Control*> order;
    for (const Control& row : description.controls) {
        if (row.kind != ControlKind::Picture && row.kind != ControlKind::Outline &&
            row.names.empty()) {
            order.push_back(&row);
        }
    }
    auto tabOrder = [](const Control* row) {
        return row->tabIndex == grix::ui::kNoTabStop ? INT_MAX : row->tabIndex;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const Control* a, const Control* b) { return tabOrder(a) < tabOrder(b); });
    for (const Control& row : description.controls) {
        if (row.names.empty()) continue;
        auto field = std::find_if(order.begin(), order.end(),
                                  [&](const Control* other) { return other->name == row.names; });
        order.insert(field, &row);
    }
    return order;
}

HWND createControl(HWND window, const WindowDescription& description, const Control& row)
{
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    const RECT place = pixelRect(row.place);
    int height = place.bottom - place.top;
    switch (row.kind) {
    case ControlKind::Label:
        style |= labelStyle(row);
        break;
    case ControlKind::ComboBox:
        className = L"COMBOBOX";
        // No completion and no insertion: the field holds what is typed.
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        height += kDropListPixels;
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
    HWND control = CreateWindowExW(
        0, className, widen(row.text).c_str(), style, place.left, place.top,
        place.right - place.left, height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(description, row.name))),
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(row.font)), FALSE);
    if (row.kind == ControlKind::ComboBox) {
        // The closed field takes its height from the font; bring it to the row's height.
        // Versions of the control disagree on what the item height they report means, so
        // step from the value set last and measure again.
        const LONG wanted = place.bottom - place.top;
        auto itemHeight = SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        for (int step = 0; step < 4; ++step) {
            RECT field;
            GetWindowRect(control, &field);
            const LONG off = wanted - (field.bottom - field.top);
            if (off == 0) break;
            itemHeight += off;
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
        }
    }
    return control;
}

} // namespace

void createControls(HWND window, const WindowDescription& description)
{
    for (const Control* row : creationOrder(description))
        createControl(window, description, *row);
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

int pixels(int twips)
{
    return grix::ui::twipsToPixels(twips, dotsPerInch());
}

RECT pixelRect(const grix::ui::Twips& place)
{
    const int left = pixels(place.left);
    const int top = pixels(place.top);
    return {left, top, left + pixels(place.width), top + pixels(place.height)};
}

COLORREF colourRef(grix::ui::Rgb colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

HBRUSH systemBrush(grix::ui::SystemColour colour)
{
    switch (colour) {
    case grix::ui::SystemColour::DialogFace:
        return GetSysColorBrush(COLOR_BTNFACE);
    case grix::ui::SystemColour::TitleBarText:
        return GetSysColorBrush(COLOR_CAPTIONTEXT);
    case grix::ui::SystemColour::WindowFace:
        return GetSysColorBrush(COLOR_WINDOW);
    }
    return GetSysColorBrush(COLOR_BTNFACE);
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
