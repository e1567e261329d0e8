#include "fine.h"

#include "conclusione.h"
#include "controls.h"
#include "program.h"
#include "screen_window.h"

#include <fine_description.h>

namespace {

namespace described = grix::ui::fine;

constexpr wchar_t kClassName[] = L"GrixFine";

// Timer ids are the cycle's rows counted from 1: SetTimer takes no 0.
UINT_PTR timerId(std::size_t row)
{
    return row + 1;
}

void startTimer(HWND screen, std::size_t row)
{
    SetTimer(screen, timerId(row), static_cast<UINT>(described::kMessageCycle[row].intervalMs),
             nullptr);
}

void Form_Load(HWND screen)
{
    createControls(screen, described::kWindow);
    conclusione::show();
    startTimer(screen, described::kFirstRow);
}

// Every timer of the cycle shares this handler; each fires once and starts the next.
void Timer_Timer(HWND screen, std::size_t row)
{
    KillTimer(screen, timerId(row));
    setLabelText(screen, controlWindow(screen, described::kWindow, described::kMessageLabel),
                 described::kMessageCycle[row].text);
    startTimer(screen, described::successorRow(row));
}

LRESULT CALLBACK procedure(HWND screen, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (handleScreenMessage(screen, described::kWindow, message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CREATE:
        windowOpened();
        Form_Load(screen);
        return 0;
    case WM_TIMER:
        if (wParam >= 1 && wParam <= described::kMessageCycle.size()) {
            Timer_Timer(screen, wParam - 1);
        }
        return 0;
    case WM_DESTROY:
        // The window's timers die with it; the credits take over the keyboard.
        conclusione::activate();
        windowClosed();
        return 0;
    }
    return DefDlgProcW(screen, message, wParam, lParam);
}

} // namespace

namespace fine {

void show()
{
    registerWindowClass(kClassName, procedure);
    HWND screen = createScreenWindow(kClassName, described::kWindow);
    showScreen(screen, described::kWindow);
}

} // namespace fine
