// The floor Grixrete.exe is measured against under Wine: a plain Win32 window of the
// dialog's size with the same controls (two captions, two drop-down fields, two buttons, a
// check box) in the system's font, with the same Common Controls 6 manifest and the same
// InitCommonControlsEx. Nothing of the game's own code runs in it.

#include <form1_description.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

namespace described = grix::ui::form1;

// The buffer starts at one UTF-16 unit per UTF-8 byte, which is always enough: "Unità:" has 7
// bytes and becomes 6 units. The call's return value then cuts it to length, and a failed
// conversion returns 0, leaving an empty string.
std::wstring wide(std::string_view utf8)
{
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                            static_cast<int>(text.size()))));
    return text;
}

// Adds the kind's own bits to the style the caller has already begun, so it must run before
// CreateWindowExW reads that style. Kinds without a case become right-aligned captions.
const wchar_t* className(grix::ui::ControlKind kind, DWORD& style)
{
    switch (kind) {
    case grix::ui::ControlKind::ComboBox:
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        return L"COMBOBOX";
    case grix::ui::ControlKind::PushButton:
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        return L"BUTTON";
    case grix::ui::ControlKind::CheckBox:
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        return L"BUTTON";
    default:
        style |= SS_RIGHT;
        return L"STATIC";
    }
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing the window destroys it by default. The quit message posted here is what then ends
    // the loop in WinMain.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int pixels(int twips)
{
    return grix::ui::twipsToPixels(twips);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour brush belongs to the system, so it needs no deletion.
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"GrixBenchDialog";
    RegisterClassExW(&windowClass);

    // WS_CLIPCHILDREN keeps the window's background painting off the controls.
    constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    RECT frame{0, 0, pixels(described::kWindow.clientWidth),
               pixels(described::kWindow.clientHeight)};
    // Grows the client rectangle by caption and borders. Its left and top go negative, so the
    // outer size is right minus left and bottom minus top.
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, wide(described::kWindow.caption).c_str(),
                        kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (const grix::ui::Control& row : described::kControls) {
        DWORD style = WS_CHILD | WS_VISIBLE;
        const wchar_t* kind = className(row.kind, style);
        HWND control = CreateWindowExW(
            0, kind, wide(row.text).c_str(), style, pixels(row.place.left), pixels(row.place.top),
            pixels(row.place.width), pixels(row.place.height), window, nullptr, instance, nullptr);
        // Without this message a control draws in the old System font. FALSE asks for no redraw,
        // as the window is still hidden.
        SendMessageW(control, WM_SETFONT, font, FALSE);
    }
    ShowWindow(window, SW_SHOWNORMAL);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the other dialog keys; a message it has processed must not be dispatched
        // again.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
