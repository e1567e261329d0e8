/*
 * Runs the window that asks for a drive and a path. show() creates it, and WM_CREATE makes the
 * controls and then fills the drive list before CreateWindowExW returns. The OK button checks both
 * fields: a right answer opens the end screen and destroys this window, a wrong one resets the
 * fields and reports the error.
 */
#include "form1.h"

#include "controls.h"
#include "fine.h"
#include "program.h"
#include "wide_text.h"

#include <form1_description.h>

#include <algorithm>

namespace {

namespace described = grix::ui::form1;

constexpr wchar_t kClassName[] = L"GrixForm1";
// A sizable frame with a close box; no minimize or maximize box.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;

HWND field(HWND form, std::string_view name)
{
    return controlWindow(form, described::kWindow, name);
}

// Sets the drive field's text and its list's current row alike, so Down moves on from it.
void setDrive(HWND form, std::string_view drive)
{
    const auto& drives = described::kDrives;
    const auto row = std::find(drives.begin(), drives.end(), drive) - drives.begin();
    // Selecting a row also rewrites the field's text, so the text is set afterwards; a drive that
    // is not in the list then still shows.
    SendMessageW(field(form, described::kDriveField), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    setWindowText(field(form, described::kDriveField), drive);
}

void Form_Load(HWND form)
{
    HWND drives = field(form, described::kDriveField);
    // The list is laid out once for all its rows and the current one, not once for each.
    SendMessageW(drives, WM_SETREDRAW, FALSE, 0);
    // The combo box is made without CBS_SORT, so its rows keep the order of kDrives, and setDrive
    // can use a position there as a list row.
    for (std::string_view drive : described::kDrives) {
        SendMessageW(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(drive).c_str()));
    }
    setDrive(form, grix::ui::control(described::kWindow, described::kDriveField).text);
    SendMessageW(drives, WM_SETREDRAW, TRUE, 0);
}

void Command1_Click(HWND form)
{
    if (described::isRightAnswer(windowText(field(form, described::kDriveField)),
                                 windowText(field(form, described::kPathField)))) {
        fine::show();
        // WM_DESTROY is handled within this call and the fields are gone after it, hence the
        // return.
        DestroyWindow(form);
        return;
    }
    // Reset first, because the message box holds this function until it is dismissed.
    setDrive(form, described::kResetDrive);
    setWindowText(field(form, described::kPathField), described::kResetPath);
    MessageBoxW(form, widen(described::kErrorText).c_str(), widen(described::kErrorTitle).c_str(),
                MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK procedure(HWND form, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        windowOpened();
        createControls(form, described::kWindow);
        Form_Load(form);
        return 0;
    case WM_COMMAND:
        // BN_KILLFOCUS has the same value, 7, but the buttons are made without BS_NOTIFY and do
        // not send it.
        if (HIWORD(wParam) == CBN_DROPDOWN) {
            layListBeforeDropDown(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        // Control ids start at 100, so a command carrying IDOK or IDCANCEL matches neither button
        // below and does nothing.
        if (HIWORD(wParam) != BN_CLICKED) break;
        if (LOWORD(wParam) == controlId(described::kWindow, described::kOkButton)) {
            Command1_Click(form);
        } else if (LOWORD(wParam) == controlId(described::kWindow, described::kCancelButton)) {
            DestroyWindow(form);
        }
        return 0;
    case DM_GETDEFID:
        return 0; // no default button: Enter presses only the focused one
    case WM_DPICHANGED:
        layAtNewDotsPerInch(form, described::kWindow, wParam, lParam);
        return 0;
    // DefDlgProcW would turn this into an IDCANCEL command, which the WM_COMMAND case ignores, so
    // the close box needs its own handling.
    case WM_CLOSE:
        DestroyWindow(form);
        return 0;
    case WM_DESTROY:
        windowClosed();
        return 0;
    }
    return DefDlgProcW(form, message, wParam, lParam);
}

} // namespace

namespace form1 {

void show()
{
    registerWindowClass(kClassName, procedure);
    // There is no window to ask yet, so this falls back to the desktop's dots per inch;
    // createControls asks again for the real window.
    const int dpi = dotsPerInch(nullptr);
    RECT frame = {0, 0, pixels(described::kWindow.clientWidth, dpi),
                  pixels(described::kWindow.clientHeight, dpi)};
    // Grows the client area outwards, making left and top negative, so the window's size is taken
    // from the differences.
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    HWND form = CreateWindowExW(0, kClassName, widen(described::kWindow.caption).c_str(), kStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ShowWindow(form, SW_SHOWNORMAL);
    SetForegroundWindow(form);
    // With no default button, focus on OK is what lets Enter press it from the start.
    SetFocus(field(form, described::kOkButton));
}

} // namespace form1
