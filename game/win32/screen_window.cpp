#include "screen_window.h"

#include "banner.h"
#include "com.h"
#include "controls.h"
#include "display_font.h"
#include "label_drawing.h"
#include "taskbar.h"
#include "wide_text.h"

#include <screen_parts.h>

namespace {

using grix::ui::Control;
using grix::ui::ControlKind;
using grix::ui::WindowDescription;

// What only the screens need, loaded with the first of them so that the dialog maps sooner:
// their lettering, and COM for the banner's decoder and the task bar.
void prepareScreens()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    startCom();
    installDisplayFont();
}

void fitToWorkArea(HWND screen, MINMAXINFO& limits)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(screen, MONITOR_DEFAULTTOPRIMARY), &monitor);
    limits.ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                            monitor.rcWork.top - monitor.rcMonitor.top};
    limits.ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                        monitor.rcWork.bottom - monitor.rcWork.top};
}

// The banner scaled into its place with the layout, and its outline above it.
void paintPictures(HWND screen, const WindowDescription& description)
{
    const int dpi = dotsPerInch(screen);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(screen, &paint);
    for (const Control& row : description.controls) {
        const RECT place = pixelRect(row.place, dpi);
        if (row.kind == ControlKind::Picture && bannerBitmap() != nullptr) {
            BITMAP size;
            GetObjectW(bannerBitmap(), sizeof size, &size);
            HDC picture = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(picture, bannerBitmap());
            // Averages the pixels it shrinks or spreads, where the default drops or repeats
            // them; it needs the brush origin set after it.
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, picture, 0, 0, size.bmWidth, size.bmHeight,
                       SRCCOPY);
            SelectObject(picture, previous);
            DeleteDC(picture);
        } else if (row.kind == ControlKind::Outline) {
            HPEN pen = CreatePen(PS_SOLID, 1, colourRef(row.colour.value_or(grix::ui::Rgb{})));
            HGDIOBJ previousPen = SelectObject(dc, pen);
            HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, place.left, place.top, place.right, place.bottom);
            SelectObject(dc, previousBrush);
            SelectObject(dc, previousPen);
            DeleteObject(pen);
        }
    }
    EndPaint(screen, &paint);
}

} // namespace

HWND createScreenWindow(const wchar_t* className, const WindowDescription& description)
{
    prepareScreens();
    // A hidden owner, shared by both screens, keeps them out of the task bar; Alt+Tab lists
    // the one of them last active in its place, as it does for any hidden window's popups
    // (tool windows it would leave out). Desktops also treat owned windows as the program's
    // dialogs: they give the keyboard back to the credits when the end screen closes.
    static HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    // The layout is unscaled from the top left. Maximized already while hidden, so that a
    // screen can be shown as it is, without being activated.
    const int dpi = dotsPerInch(nullptr);
    return CreateWindowExW(
        0, className, widen(description.caption).c_str(),
        WS_POPUP | WS_CLIPSIBLINGS | WS_MAXIMIZE, CW_USEDEFAULT,
        CW_USEDEFAULT, pixels(description.clientWidth, dpi), pixels(description.clientHeight, dpi),
        owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void showScreen(HWND screen, const WindowDescription& description)
{
    ShowWindow(screen, SW_SHOWMAXIMIZED);
    keepOutOfTaskbar(screen);
    SetWindowPos(screen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(screen);
    SetFocus(controlWindow(screen, description, grix::ui::kCloseButton));
}

void showScreenBeneath(HWND screen)
{
    ShowWindow(screen, SW_SHOWNA);
    keepOutOfTaskbar(screen);
}

bool handleScreenMessage(HWND screen, const WindowDescription& description, UINT message,
                         WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == taskbarCreatedMessage()) {
        keepOutOfTaskbar(screen);
        result = 0;
        return true;
    }
    switch (message) {
    case WM_DPICHANGED:
        layAtNewDotsPerInch(screen, description, wParam, lParam);
        result = 0;
        return true;
    case WM_GETMINMAXINFO:
        fitToWorkArea(screen, *reinterpret_cast<MINMAXINFO*>(lParam));
        result = 0;
        return true;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
        result = reinterpret_cast<LRESULT>(backgroundBrush(description));
        return true;
    case WM_CTLCOLORSTATIC: {
        const Control* row = controlRow(description, reinterpret_cast<HWND>(lParam));
        if (row == nullptr || row->kind != ControlKind::Label) return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (row->colour) SetTextColor(dc, colourRef(*row->colour));
        SetBkMode(dc, TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return true;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const Control* row = controlRow(description, item.hwndItem);
        if (row == nullptr || row->kind != ControlKind::Label) return false;
        drawLabel(item, *row);
        result = TRUE;
        return true;
    }
    case WM_PAINT:
        paintPictures(screen, description);
        result = 0;
        return true;
    case WM_CLOSE:
        DestroyWindow(screen);
        result = 0;
        return true;
    case WM_COMMAND:
        // CHIUDI closes the screen; a screen has no other command.
        if (HIWORD(wParam) == BN_CLICKED &&
            LOWORD(wParam) == controlId(description, grix::ui::kCloseButton)) {
            DestroyWindow(screen);
        }
        result = 0;
        return true;
    case DM_GETDEFID:
        // No default button: Enter presses only the focused one.
        result = 0;
        return true;
    default:
        return false;
    }
}

void setLabelText(HWND screen, HWND label, std::string_view text)
{
    setWindowText(label, text);
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, screen, reinterpret_cast<POINT*>(&place), 2);
    RedrawWindow(screen, &place, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
