// Drives the Win32 windows in this process, as the learner would through their controls,
// and checks them against the description. Prints one line per failed check and ends with
// status 0 only when every check held.
//   grix_win32_front_test.exe lesson LINES | credits_first | looks LINES
// LINES is the file where the Linux front wrote where it inks the screens' lines, at the
// same dots per inch.
#include "banner.h"
#include "controls.h"
#include "display_font.h"
#include "form1.h"
#include "program.h"
#include "screen_looks.h"
#include "wide_text.h"

#include <conclusione_description.h>
#include <fine_description.h>
#include <form1_description.h>
#include <grix/scenario.h>
#include <window_description.h>

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace ui = grix::ui;
using Clock = std::chrono::steady_clock;

// Failed checks don't stop the run. They add up here, and the modes turn any count above 0 into
// exit status 1.
int failures = 0;
// Set once pump takes the quit message off the queue and never cleared, so a check can ask at any
// later moment whether the program has ended.
bool quitPosted = false;
// The whole LINES file as main read it. It stays empty in a run without that argument, such as
// credits_first, which compares no line edges.
std::string otherFrontLines;

// Counts the failure and returns, so one run can report several. Code that cannot go on after a
// failure has to test for it again itself, as the null window tests below do.
void check(bool holds, const std::string& what)
{
    if (holds) return;
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
    // Flushed at once so the line is out even if the process dies in a later step.
    std::fflush(stdout);
}

// A missing window gives a readable text instead of a failed call, so it can go straight into a
// failure message.
std::string text(HWND window)
{
    return window != nullptr ? windowText(window) : std::string("(no window)");
}

// Runs the program's own message handling for a while; the quit message only is noted.
void pump(int milliseconds)
{
    // The body runs at least once, and the time is looked at only after the queue is empty. A
    // handler that runs its own message loop, such as the one behind the error box, can therefore
    // hold pump longer than asked.
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessageW has already removed the message, so it must be remembered here. Going
            // on instead of leaving lets the messages behind it still reach their windows.
            if (message.message == WM_QUIT) {
                quitPosted = true;
                continue;
            }
            processMessage(message);
        }
        // Wakes on new input or after 10 ms, so the loop neither spins nor sleeps far past its end
        // while the queue is empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (Clock::now() < end);
}

// The caption is the only key, so the described windows need captions that differ. Null means no
// such window is open, which several checks use to show that a screen has not appeared yet.
HWND topWindow(const ui::WindowDescription& description)
{
    return FindWindowW(nullptr, widen(description.caption).c_str());
}

// Gives the control's outer rectangle in the client coordinates of its window, the ones
// pixelRect's results are compared in. The 2 makes MapWindowPoints treat the RECT as its two
// corner points.
RECT placeInClient(HWND window, HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Writes the corner and the size, not two corners: left 10, top 20, right 110, bottom 45 reads
// "10,20 100x25".
std::string describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// Push buttons and check boxes share one window class, so this alone does not tell them apart. A
// kind without a case gives an empty name, which matches no window's class and so fails the check.
const wchar_t* className(ui::ControlKind kind)
{
    switch (kind) {
    case ui::ControlKind::Label:
        return L"Static";
    case ui::ControlKind::ComboBox:
        return L"ComboBox";
    case ui::ControlKind::PushButton:
    case ui::ControlKind::CheckBox:
        return L"Button";
    default:
        return L"";
    }
}

// Whether the text is one the end screen's message line shows in its cycle.
bool isCycleText(const ui::WindowDescription& description, const ui::Control& row,
                 const std::string& shown)
{
    // The exception holds for one label of one window. Any other control must read exactly as
    // described.
    if (description.name != ui::fine::kWindow.name || row.name != ui::fine::kMessageLabel)
        return false;
    for (const ui::fine::CycleRow& step : ui::fine::kMessageCycle) {
        if (step.text == shown) return true;
    }
    return false;
}

// Every control row that is a window: its class, text, place, font and, on the screens,
// the colour and transparency its window gives it.
void checkControls(HWND window, const ui::WindowDescription& description)
{
    const std::string where = std::string(description.name) + ".";
    for (const ui::Control& row : description.controls) {
        if (row.kind == ui::ControlKind::Picture || row.kind == ui::ControlKind::Outline) continue;
        const std::string name = where + std::string(row.name);
        HWND control = controlWindow(window, description, row.name);
        check(control != nullptr, name + " exists");
        // Without a window the checks below would only repeat the same failure in other words, so
        // the row ends here.
        if (control == nullptr) continue;
        wchar_t classBuffer[64] = {};
        GetClassNameW(control, classBuffer, 64);
        // Windows ignores case in class names, so the comparison does too.
        check(_wcsicmp(classBuffer, className(row.kind)) == 0,
              name + " is a " + narrow(className(row.kind)) + ", not " + narrow(classBuffer));
        check(text(control) == row.text || isCycleText(description, row, text(control)),
              name + " reads '" + text(control) + "'");
        // Worked out from the dots per inch the window has now, so the same check serves before
        // and after a change of scale. The match must be exact to the pixel.
        const RECT wanted = pixelRect(row.place, dotsPerInch(window));
        const RECT place = placeInClient(window, control);
        check(EqualRect(&place, &wanted) != FALSE,
              name + " is at " + describe(place) + ", not " + describe(wanted));

        // Zeroed first: if the control has no font, GetObjectW leaves it so, and the height checks
        // below fail instead of reading garbage.
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        if (row.font.family.empty()) {
            // The desktop's font for dialogs, given for the whole desktop's dots per inch.
            NONCLIENTMETRICSW metrics{};
            metrics.cbSize = sizeof metrics;
            SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
            HDC screen = GetDC(nullptr);
            const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
            // The desktop gives its font height for the system's dots per inch, so it is scaled to
            // the window's. A height of -12 at 96 becomes -15 in a window at 120.
            const LONG height =
                MulDiv(metrics.lfMessageFont.lfHeight, dotsPerInch(window), systemDpi);
            check(std::wcscmp(font.lfFaceName, metrics.lfMessageFont.lfFaceName) == 0 &&
                      font.lfHeight == height,
                  name + " is in " + narrow(font.lfFaceName) + " " + std::to_string(font.lfHeight) +
                      ", not the desktop's " + narrow(metrics.lfMessageFont.lfFaceName) + " " +
                      std::to_string(height));
        } else {
            HDC screen = GetDC(nullptr);
            const int dpi = dotsPerInch(window);
            // A negative height asks for the size of the letters' em square rather than of the
            // whole line cell. 24 points at 120 dots per inch give 24 * 120 / 72 = 40, so -40.
            const LONG height = -std::lround(row.font.points * dpi / 72.0);
            check(font.lfHeight == height, name + "'s font is " + std::to_string(font.lfHeight) +
                                               " pixels high, not " + std::to_string(height));
            check((font.lfWeight >= FW_BOLD) == row.font.bold, name + "'s font weight");
            check((font.lfItalic != 0) == row.font.italic, name + "'s font slant");
            // The family really drawn: the display family or the bundled stand-in, never a
            // substitute the system picked.
            HFONT made = CreateFontIndirectW(&font);
            // The system settles on a real face only when the font is selected into a device
            // context, so the name in the LOGFONT proves nothing by itself. GetTextFaceW then
            // tells which face was taken.
            HGDIOBJ previous = SelectObject(screen, made);
            wchar_t face[LF_FACESIZE] = {};
            GetTextFaceW(screen, LF_FACESIZE, face);
            // The font has to be out of the device context before it is deleted.
            SelectObject(screen, previous);
            DeleteObject(made);
            ReleaseDC(nullptr, screen);
            check(std::wcscmp(face, font.lfFaceName) == 0 &&
                      (narrow(face) == ui::kDisplayFamily || narrow(face) == "Comic Neue"),
                  name + " is drawn in " + narrow(face) + " for " + narrow(font.lfFaceName));
        }
        // Sends the window the message a label sends its parent before painting, then reads back
        // what the handler set on the device context. The colour is read without a test, so each
        // label on a screen must have one in its description.
        if (row.kind == ui::ControlKind::Label && description.frame == ui::Frame::Screen) {
            HDC dc = GetDC(control);
            SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(control));
            const COLORREF colour = GetTextColor(dc);
            const int background = GetBkMode(dc);
            ReleaseDC(control, dc);
            check(colour == colourRef(*row.colour), name + "'s colour");
            check(background == TRANSPARENT, name + " is transparent");
        }
    }
}

// Has to come before the steps that type or press anything, because it checks the opening state:
// the chosen drive, the empty path list, the cleared box and the focus on OK.
void checkDialog(HWND form)
{
    const auto& described = ui::form1::kWindow;
    check(text(form) == described.caption, "Form1's caption reads '" + text(form) + "'");
    RECT client;
    GetClientRect(form, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and the height.
    check(client.right == pixels(described.clientWidth, dotsPerInch(form)) &&
              client.bottom == pixels(described.clientHeight, dotsPerInch(form)),
          "Form1's client area is " + describe(client));
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    check((style & WS_THICKFRAME) && (style & WS_SYSMENU) && (style & WS_CAPTION),
          "Form1 has a sizable frame with a close box");
    check(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)), "Form1 has no minimize or maximize box");
    checkControls(form, described);

    HWND drives = controlWindow(form, described, ui::form1::kDriveField);
    HWND paths = controlWindow(form, described, ui::form1::kPathField);
    const auto count = SendMessageW(drives, CB_GETCOUNT, 0, 0);
    check(count == static_cast<LRESULT>(ui::form1::kDrives.size()),
          "Combo1 lists " + std::to_string(count) + " drives");
    for (std::size_t row = 0; row < ui::form1::kDrives.size() && row < std::size_t(count); ++row) {
        wchar_t item[16] = {};
        SendMessageW(drives, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(item));
        check(narrow(item) == ui::form1::kDrives[row], "drive row " + std::to_string(row));
    }
    check(SendMessageW(drives, CB_GETCURSEL, 0, 0) == 0, "Combo1's list starts on E:");
    check(SendMessageW(paths, CB_GETCOUNT, 0, 0) == 0, "Combo2's list is empty");
    // The low two bits hold the combo box's type as a number, not as flags: 1 is simple, 2 a
    // drop-down with an edit field, 3 a drop-down list. Testing for a set bit would take 3 for 2.
    check((GetWindowLongPtrW(drives, GWL_STYLE) & 3) == CBS_DROPDOWN, "Combo1 is a drop-down");
    HWND box = controlWindow(form, described, "Check1");
    check(SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED, "Check1 starts cleared");

    // Tab order OK, Annulla, Combo1, Combo2, Check1; each label right before its field.
    HWND ok = controlWindow(form, described, ui::form1::kOkButton);
    check(GetFocus() == ok, "the dialog opens with the focus on OK");
    // Command1 stands at both ends so that the last step also checks that Tab wraps round from
    // Check1 to OK. The loop starts at 1, and the first entry only serves the failure message.
    const char* order[] = {"Command1", "Command2", "Combo1", "Combo2", "Check1", "Command1"};
    HWND at = ok;
    for (std::size_t step = 1; step < std::size(order); ++step) {
        at = GetNextDlgTabItem(form, at, FALSE);
        check(at == controlWindow(form, described, order[step]),
              std::string("Tab after ") + order[step - 1] + " reaches " + order[step]);
    }
    for (const char* label : {"Label1", "Label2"}) {
        const ui::Control& row = ui::control(described, label);
        // The windows' order is also what Windows uses to pass a label's access key on to its
        // field, so nothing may come between the two.
        check(GetWindow(controlWindow(form, described, row.names), GW_HWNDPREV) ==
                  controlWindow(form, described, label),
              std::string(label) + " comes right before " + std::string(row.names));
    }
}

// Each drop-down list opens right below its field and takes its full height, a row at most
// short of it, or all of its rows; the drive list has more rows than that height holds.
void checkListsOpen(HWND form)
{
    const int dpi = dotsPerInch(form);
    for (std::string_view name : {ui::form1::kDriveField, ui::form1::kPathField}) {
        HWND combo = controlWindow(form, ui::form1::kWindow, name);
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        GetComboBoxInfo(combo, &parts);
        // The list's place is read between opening and closing, while it is really on the screen.
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT field{};
        RECT list{};
        GetWindowRect(combo, &field);
        GetWindowRect(parts.hwndList, &list);
        const bool shown = IsWindowVisible(parts.hwndList) != FALSE;
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // The height of one row is the slack allowed, because a list may be cut to whole rows.
        // With 100 pixels wanted and rows of 15, a list passes from 85 pixels up.
        const auto row = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        check(shown && list.top == field.bottom &&
                  list.bottom - list.top >= pixels(kDropListTwips, dpi) - row,
              std::string(name) + "'s list opens at " + describe(list) + " below " +
                  describe(field));
        check(!IsWindowVisible(parts.hwndList), std::string(name) + "'s list closes again");
    }
}

// One error box as watchBox found it. It is emptied before each attempt, so `shown` stays false
// when no box came up.
struct SeenBox {
    bool shown = false;
    std::string title;
    std::string text;
    bool errorIcon = false;
    bool onlyOk = false;
    // The two fields as they read at the moment the box appeared. Reading them after it closed
    // could not tell whether the reset came before the box or after it.
    std::string driveWhenShown;
    std::string pathWhenShown;
};
SeenBox seenBox;
// A hook procedure gets no argument of the caller's own, so the form reaches watchBox through
// here. It must be set before the hook is installed.
HWND seenForm = nullptr;

// Notes what the error box shows when it comes up, then presses its OK.
LRESULT CALLBACK watchBox(int code, WPARAM wParam, LPARAM lParam)
{
    // This is a window for HCBT_ACTIVATE, but other codes can give wParam another meaning, so the
    // handle is not used before the code has been tested.
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = {};
    if (code == HCBT_ACTIVATE && GetClassNameW(window, name, 16) &&
        std::wcscmp(name, L"#32770") == 0) {
        const auto& described = ui::form1::kWindow;
        HWND icon = GetDlgItem(window, 0x440); // the message box's icon control
        // The values follow the order of SeenBox's fields, so a field added or moved there has to
        // be matched here.
        seenBox = {true,
                   text(window),
                   text(GetDlgItem(window, 0xFFFF)), // and its text
                   icon != nullptr && reinterpret_cast<HICON>(SendMessageW(
                                          icon, STM_GETICON, 0, 0)) == LoadIconW(nullptr, IDI_HAND),
                   GetDlgItem(window, IDOK) != nullptr && GetDlgItem(window, IDCANCEL) == nullptr,
                   text(controlWindow(seenForm, described, ui::form1::kDriveField)),
                   text(controlWindow(seenForm, described, ui::form1::kPathField))};
        // Posted, not sent: the box is still being activated inside this hook. Its own message
        // loop picks the press up afterwards and closes it, which lets the program's handler
        // return.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    // The result goes back to Windows, where a nonzero value would keep the window from being
    // activated.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Replaces the field's whole text in one step, so nothing from an earlier attempt remains. No key
// messages are made on the way.
void type(HWND field, std::string_view typed)
{
    SetFocus(field);
    setWindowText(field, typed);
}

// Presses a key on the focused control through the program's own message handling.
void press(WPARAM key)
{
    // Posted so that the key passes through processMessage in pump, where it meets the program's
    // own key handling. Sending it would go straight to the control. Both messages are posted
    // before either is handled, so they aim at the same control.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    // The low part is the repeat count. The top two bits say that the key was down before and is
    // now going up, as in a real release.
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    pump(150);
}

void checkKeys(HWND form)
{
    const auto& described = ui::form1::kWindow;
    HWND drives = controlWindow(form, described, ui::form1::kDriveField);
    HWND paths = controlWindow(form, described, ui::form1::kPathField);
    seenBox = {};
    // The path is the right one and the drive still stands on E:, so if Enter did press OK here,
    // the end screen would open and the check would see it.
    type(paths, grix::SharePath);
    press(VK_RETURN);
    check(!seenBox.shown && IsWindow(form) && topWindow(ui::fine::kWindow) == nullptr,
          "Enter in the path field presses nothing");
    SetFocus(controlWindow(form, described, ui::form1::kOkButton));
    press(VK_ESCAPE);
    check(IsWindow(form) && !seenBox.shown, "Escape on OK does nothing");
    SetFocus(controlWindow(form, described, ui::form1::kCancelButton));
    press(VK_ESCAPE);
    check(IsWindow(form), "Escape on Annulla does nothing");
    // Leaves a pair of fields that is not the right answer before the next checks begin.
    type(drives, "F:");
    type(paths, "");
}

void checkWrongAnswers(HWND form)
{
    const auto& described = ui::form1::kWindow;
    HWND drives = controlWindow(form, described, ui::form1::kDriveField);
    HWND paths = controlWindow(form, described, ui::form1::kPathField);
    HWND ok = controlWindow(form, described, ui::form1::kOkButton);
    struct Wrong {
        const char* name;
        int driveRow; // chosen from the list, or -1 to type `drive`
        std::string_view drive;
        std::string_view path;
    };
    // Each row spoils the right answer in one point, so a comparison that ignored case, trimmed
    // blanks or accepted a single backslash would show up in the row made for it.
    const Wrong wrongs[] = {
        {"another drive from the list", 1, "", "\\\\SERVER\\DISCO SERVER"},
        {"the drive in lower case", -1, "e:", "\\\\SERVER\\DISCO SERVER"},
        {"the path in lower case", -1, "E:", "\\\\server\\disco server"},
        {"one backslash", -1, "E:", "\\SERVER\\DISCO SERVER"},
        {"a trailing blank", -1, "E:", "\\\\SERVER\\DISCO SERVER "},
    };
    seenForm = form;
    // Watches this thread alone, so no module handle is needed. It is taken off after the last
    // wrong answer, and the right answer then runs without it.
    HHOOK hook = SetWindowsHookExW(WH_CBT, watchBox, nullptr, GetCurrentThreadId());
    for (const Wrong& wrong : wrongs) {
        const std::string name = std::string("wrong answer with ") + wrong.name + ": ";
        if (wrong.driveRow >= 0) {
            // Choosing by message puts the row's text in the edit field. Row 1 is the second in
            // the list, after the E: it starts on.
            SendMessageW(drives, CB_SETCURSEL, wrong.driveRow, 0);
        } else {
            type(drives, wrong.drive);
        }
        type(paths, wrong.path);
        // Emptied just before the press, so a box from the previous round cannot pass for this
        // one's.
        seenBox = {};
        SetFocus(ok);
        // The box opens, is noted by watchBox and is closed again while this call pumps, so
        // seenBox is complete when it returns.
        press(VK_RETURN); // Enter on the focused OK
        check(seenBox.shown, name + "the error box");
        check(seenBox.title == ui::form1::kErrorTitle, name + "box title '" + seenBox.title + "'");
        // The box shows the text with the "\r\n" breaks as lines.
        std::string shown = seenBox.text;
        check(shown == ui::form1::kErrorText, name + "box text '" + shown + "'");
        check(seenBox.errorIcon, name + "the box has the error icon");
        check(seenBox.onlyOk, name + "the box has one OK button");
        check(seenBox.driveWhenShown == ui::form1::kResetDrive &&
                  seenBox.pathWhenShown == ui::form1::kResetPath,
              name + "the fields are reset before the box shows");
        check(IsWindow(form) && topWindow(ui::fine::kWindow) == nullptr, name + "Form1 stays");
        check(text(drives) == ui::form1::kResetDrive, name + "Combo1 reads '" + text(drives) + "'");
        check(SendMessageW(drives, CB_GETCURSEL, 0, 0) == 0, name + "Combo1's list is on E:");
        check(text(paths).empty(), name + "Combo2 reads '" + text(paths) + "'");
    }
    UnhookWindowsHookEx(hook);
}

// Either handle is null if its window did not open. The callers test both before going further.
struct Screens {
    HWND end;
    HWND credits;
};

// Ends the dialog's life: the form's handle and those of its controls must not be used after this
// call.
Screens rightAnswer(HWND form, Clock::time_point& shownAt)
{
    const auto& described = ui::form1::kWindow;
    type(controlWindow(form, described, ui::form1::kDriveField), "E:");
    type(controlWindow(form, described, ui::form1::kPathField), grix::SharePath);
    SetFocus(controlWindow(form, described, ui::form1::kOkButton));
    // Taken before the key is pressed, so times measured from here come out slightly longer than
    // from the real showing, not shorter. checkMessageCycle relies on that.
    shownAt = Clock::now();
    press(VK_RETURN);
    check(!IsWindow(form), "the right answer closes Form1");
    return {topWindow(ui::fine::kWindow), topWindow(ui::conclusione::kWindow)};
}

// Returns early on a null window, but its caller gets no result and has to test the handle itself.
void checkScreen(HWND screen, const ui::WindowDescription& described)
{
    const std::string name(described.name);
    check(screen != nullptr, name + " is open");
    if (screen == nullptr) return;
    check(IsWindowVisible(screen) && IsZoomed(screen), name + " is shown maximized");
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(screen, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT place;
    GetWindowRect(screen, &place);
    // The outer rectangle has to equal the work area exactly, which leaves the task bar uncovered
    // and no border hanging over the edges.
    check(EqualRect(&place, &monitor.rcWork) != FALSE,
          name + " is at " + describe(place) + ", not the work area " + describe(monitor.rcWork));
    const LONG_PTR style = GetWindowLongPtrW(screen, GWL_STYLE);
    check(!(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)), name + " has no frame");
    // Tool windows are left out of Alt+Tab; a hidden owner keeps a window out of the task
    // bar, and Alt+Tab then lists the owner's last active window.
    HWND owner = GetWindow(screen, GW_OWNER);
    check(!(GetWindowLongPtrW(screen, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && owner != nullptr &&
              !IsWindowVisible(owner),
          name + " is not a tool window and has a hidden owner");
    check(text(screen) == described.caption, name + "'s caption reads '" + text(screen) + "'");
    checkControls(screen, described);
}

// Walks from the upper window down through the stacking order. Reaching the end without meeting
// the other one means it lies above, or is not in the same order at all.
bool isAbove(HWND upper, HWND lower)
{
    for (HWND at = GetWindow(upper, GW_HWNDNEXT); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        if (at == lower) return true;
    }
    return false;
}

// Waits for `frase` to change; the time since the end screen was shown, in milliseconds.
long waitForMessageChange(HWND frase, Clock::time_point shownAt, std::string& seen)
{
    // Read on entry, so the call has to come before the change it waits for; a change already past
    // would be taken for the starting text.
    const std::string before = text(frase);
    // Gives up after 800 rounds of about 10 ms. `seen` then holds the old text, and the time
    // returned shows how late it was.
    for (int waited = 0; waited < 8000 && text(frase) == before; waited += 10)
        pump(10);
    seen = text(frase);
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shownAt).count());
}

// Has to run soon after rightAnswer, before the first change falls due. Both due times count from
// the moment the end screen was shown, so one starting point serves for both.
void checkMessageCycle(HWND end, Clock::time_point shownAt)
{
    HWND frase = controlWindow(end, ui::fine::kWindow, ui::fine::kMessageLabel);
    const auto& cycle = ui::fine::kMessageCycle;
    const ui::fine::CycleChange firstDue = ui::fine::firstChange();
    const ui::fine::CycleChange secondDue = ui::fine::nextChange(firstDue, firstDue.dueMs);
    std::string seen;
    const long first = waitForMessageChange(frase, shownAt, seen);
    // Early is a failure by even one millisecond, while late has 500 of slack. A change due at
    // 3000 ms would pass from 3000 to 3499.
    check(first >= firstDue.dueMs && first < firstDue.dueMs + 500,
          "the first message change came at " + std::to_string(first) + " ms, not " +
              std::to_string(firstDue.dueMs));
    check(seen == cycle[firstDue.row].text, "the first change shows '" + seen + "'");
    const long second = waitForMessageChange(frase, shownAt, seen);
    check(second >= secondDue.dueMs && second < secondDue.dueMs + 500,
          "the second message change came at " + std::to_string(second) + " ms, not " +
              std::to_string(secondDue.dueMs));
    check(seen == cycle[secondDue.row].text, "the second change shows '" + seen + "'");
    std::printf("message changes at %ld and %ld ms\n", first, second);
}

// Presses the button by message, so the window need not have the focus first. That lets the
// credits be closed while the end screen lies on top of them.
void click(HWND window, const ui::WindowDescription& described)
{
    SendMessageW(controlWindow(window, described, ui::kCloseButton), BM_CLICK, 0, 0);
    pump(200);
}

// Passes the findings of the pixel checks to check() above, so they count in the same total.
const Check checkText = [](bool holds, const char* what) { check(holds, what); };

// What the end screen shows, read back from the screen, at the desktop's scale and then
// moved to a monitor at 120 dpi, where Windows suggests the same place: the controls,
// their fonts, the banner and the lines all follow the new scale.
void checkEndScreenLooks(HWND end)
{
    checkEndScreenColours(end, checkText);
    checkBannerScaled(end, checkText);
    checkTextRows(end, ui::fine::kWindow, checkText);
    // Compared only before the change of scale, because the recorded lines hold for the dots per
    // inch they were written at.
    checkLineEdges(end, ui::fine::kWindow, otherFrontLines, checkText);
    RECT place;
    GetWindowRect(end, &place);
    // Windows gives the new dots per inch in both halves of wParam and the suggested place in
    // lParam. Sending the message by hand needs no second monitor.
    SendMessageW(end, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&place));
    // Lets the new layout be painted before its pixels are read.
    pump(300);
    check(dotsPerInch(end) == 120, "the end screen takes the new dots per inch");
    checkControls(end, ui::fine::kWindow);
    checkBannerScaled(end, checkText);
    checkTextRows(end, ui::fine::kWindow, checkText);
}

// The steps run in the order a learner would meet them, and each relies on the state the one
// before left. It returns early where a window that the rest needs is missing.
int playLesson()
{
    form1::show();
    pump(300);
    HWND form = topWindow(ui::form1::kWindow);
    check(form != nullptr, "Form1 is open at start");
    if (form == nullptr) return 1;
    checkDialog(form);
    checkListsOpen(form);
    checkKeys(form);
    checkWrongAnswers(form);

    Clock::time_point shownAt;
    const Screens screens = rightAnswer(form, shownAt);
    checkScreen(screens.end, ui::fine::kWindow);
    checkScreen(screens.credits, ui::conclusione::kWindow);
    if (screens.end == nullptr || screens.credits == nullptr) return 1;
    check(isAbove(screens.end, screens.credits), "the end screen lies above the credits");
    check(GetFocus() == controlWindow(screens.end, ui::fine::kWindow, ui::kCloseButton),
          "the end screen's CHIUDI has the focus");
    BITMAP banner{};
    // This is the picture's own size, before any scaling; checkBannerScaled looks at the size on
    // the screen.
    check(bannerBitmap() != nullptr && GetObjectW(bannerBitmap(), sizeof banner, &banner) != 0 &&
              banner.bmWidth == 512 && banner.bmHeight == 46,
          "the banner is decoded at 512 x 46");
    // Comes before the slow pixel checks, which could run past a change, and which put other texts
    // in the labels for a while.
    checkMessageCycle(screens.end, shownAt);
    checkEndScreenLooks(screens.end);

    press(VK_RETURN); // Enter on the end screen's CHIUDI
    check(!IsWindow(screens.end), "Enter on CHIUDI closes the end screen, timers and all");
    check(IsWindow(screens.credits) && !quitPosted, "the credits stay, the program goes on");
    check(GetActiveWindow() == screens.credits, "the credits become the active window");
    check(GetFocus() == controlWindow(screens.credits, ui::conclusione::kWindow, ui::kCloseButton),
          "the credits' CHIUDI has the focus");
    checkTextRows(screens.credits, ui::conclusione::kWindow, checkText);
    checkLineEdges(screens.credits, ui::conclusione::kWindow, otherFrontLines, checkText);
    // press aims at whatever has the focus, so this reaches the credits only because they took it
    // over when the end screen closed.
    press(VK_RETURN);
    check(!IsWindow(screens.credits) && quitPosted, "Enter on the credits' CHIUDI ends it all");
    return failures == 0 ? 0 : 1;
}

// Closes the two screens in the opposite order to playLesson. Together they show that the program
// ends with the last open screen, whichever it is.
int closeCreditsFirst()
{
    form1::show();
    pump(300);
    HWND form = topWindow(ui::form1::kWindow);
    if (form == nullptr) return 1;
    Clock::time_point shownAt;
    const Screens screens = rightAnswer(form, shownAt);
    if (screens.end == nullptr || screens.credits == nullptr) return 1;
    click(screens.credits, ui::conclusione::kWindow);
    check(!IsWindow(screens.credits), "the credits' CHIUDI closes them");
    check(IsWindow(screens.end) && !quitPosted, "the program goes on while the end screen is open");
    click(screens.end, ui::fine::kWindow);
    check(!IsWindow(screens.end) && quitPosted, "closing the end screen last ends the program");
    return failures == 0 ? 0 : 1;
}

// What the end screen shows, read back from the screen.
// The same at another scale of the whole desktop, with the dialog moved to a monitor at
// 120 dpi first.
int checkLooks()
{
    form1::show();
    pump(300);
    HWND form = topWindow(ui::form1::kWindow);
    if (form == nullptr) return 1;
    RECT frame;
    GetWindowRect(form, &frame);
    // Keeps the top left corner and grows the frame by 120 / 96, so a frame 400 pixels wide is
    // suggested at 500.
    RECT suggested = {frame.left, frame.top, frame.left + (frame.right - frame.left) * 120 / 96,
                      frame.top + (frame.bottom - frame.top) * 120 / 96};
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    pump(200);
    check(dotsPerInch(form) == 120, "Form1 takes the new dots per inch");
    checkControls(form, ui::form1::kWindow);

    Clock::time_point shownAt;
    const Screens screens = rightAnswer(form, shownAt);
    if (screens.end == nullptr || screens.credits == nullptr) return 1;
    // Gives both screens time to be painted before their pixels are read.
    pump(500);
    checkEndScreenLooks(screens.end);
    click(screens.end, ui::fine::kWindow);
    pump(300);
    checkTextRows(screens.credits, ui::conclusione::kWindow, checkText);
    checkLineEdges(screens.credits, ui::conclusione::kWindow, otherFrontLines, checkText);
    click(screens.credits, ui::conclusione::kWindow);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Comes before any window is made, since the controls' fonts are checked against the faces
    // really drawn.
    installDisplayFont();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc > 2) {
        // Opened as binary so the text arrives byte for byte, with no change to its line ends.
        std::ifstream lines(argv[2], std::ios::binary);
        otherFrontLines.assign(std::istreambuf_iterator<char>(lines), {});
        // An empty or unreadable file counts as one failure, and the run goes on to the other
        // checks.
        check(!otherFrontLines.empty(), std::string("the other front's lines are in ") + argv[2]);
    }
    // Kept for a missing or unknown mode, so a wrong call can be told from failed checks, which
    // give 1.
    int status = 2;
    if (mode == "lesson") {
        status = playLesson();
    } else if (mode == "credits_first") {
        status = closeCreditsFirst();
    } else if (mode == "looks") {
        status = checkLooks();
    } else {
        std::printf("usage: %s lesson LINES|credits_first|looks LINES\n", argv[0]);
        return status;
    }
    std::printf("%s: %d failed checks\n", mode.c_str(), failures);
    return status;
}
