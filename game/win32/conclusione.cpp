/*
 * Runs the credits window: show creates it when needed, and its window procedure keeps the handle,
 * makes the controls and reports opening and closing to the program. Keyboard focus is handed over
 * by a posted message, not by a direct call.
 */
#include "conclusione.h"

#include "controls.h"
#include "program.h"
#include "screen_window.h"

#include <conclusione_description.h>

namespace {

namespace described = grix::ui::conclusione;

constexpr wchar_t kClassName[] = L"GrixConclusione";
// Asks the credits to take the keyboard once the window that had it is gone.
constexpr UINT kTakeTheKeyboard = WM_APP + 1;

// Set in WM_CREATE and cleared in WM_DESTROY, so it is null whenever no credits window is open;
// this keeps show from making a second one.
HWND credits = nullptr;

LRESULT CALLBACK procedure(HWND screen, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The shared screen handler sees each message first; one it handles never reaches the switch
    // below.
    if (handleScreenMessage(screen, described::kWindow, message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CREATE:
        windowOpened();
        credits = screen;
        createControls(screen, described::kWindow);
        return 0;
    case kTakeTheKeyboard:
        SetForegroundWindow(screen);
        SetActiveWindow(screen);
        // Focus comes last, since activating a window can itself move the focus.
        SetFocus(controlWindow(screen, described::kWindow, grix::ui::kCloseButton));
        return 0;
    case WM_DESTROY:
        credits = nullptr;
        windowClosed();
        return 0;
    }
    return DefDlgProcW(screen, message, wParam, lParam);
}

} // namespace

namespace conclusione {

void show()
{
    if (credits == nullptr) {
        registerWindowClass(kClassName, procedure);
        // WM_CREATE arrives before the creating call returns, so the handle is already set for the
        // line that shows the screen.
        createScreenWindow(kClassName, described::kWindow);
    }
    showScreenBeneath(credits);
}

void activate()
{
    // Posting returns at once and queues the request behind messages already posted; a direct call
    // would take the keyboard too early.
    if (credits != nullptr) PostMessageW(credits, kTakeTheKeyboard, 0, 0);
}

} // namespace conclusione
