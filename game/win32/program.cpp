/*
 * Runs the message loop shared by the program's windows and ends it by a count of those open. A
 * message goes first through the Enter and Escape rule, then the dialog manager, and only then to
 * ordinary dispatch. Each windowOpened() needs one matching windowClosed(), or the loop ends too
 * early or not at all.
 */
#include "program.h"

#include "resource_ids.h"

namespace {

int openWindows = 0;

// Enter presses the focused button and nothing else; Escape does nothing. A control that
// asks for the key itself (an open drop-down list, to close it) still gets it.
bool handleEnterOrEscape(MSG& message)
{
    if (message.message != WM_KEYDOWN ||
        (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)) {
        return false;
    }
    HWND focus = GetFocus();
    const LRESULT code = focus != nullptr ? SendMessageW(focus, WM_GETDLGCODE, message.wParam,
                                                         reinterpret_cast<LPARAM>(&message))
                                          : 0;
    // Asked before the button test, so a control that wants the key gets it through the usual
    // route.
    if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return false;
    if (message.wParam == VK_RETURN && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessageW(focus, BM_CLICK, 0, 0);
    }
    // Taken even when nothing was pressed, so the dialog manager never turns the key into an OK or
    // Cancel command.
    return true;
}

} // namespace

void windowOpened()
{
    ++openWindows;
}

void windowClosed()
{
    if (--openWindows == 0) PostQuitMessage(0);
}

int runMessageLoop()
{
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        processMessage(message);
    return static_cast<int>(message.wParam);
}

void processMessage(MSG& message)
{
    if (handleEnterOrEscape(message)) return;
    HWND window = GetAncestor(message.hwnd, GA_ROOT);
    if (window != nullptr && IsDialogMessageW(window, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void registerWindowClass(const wchar_t* className, WNDPROC procedure)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    // The dialog manager keeps its own state in these extra bytes.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(GRIX_ICON), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(GRIX_ICON), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}
