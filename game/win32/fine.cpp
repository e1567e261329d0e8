#include "fine.h"

#include "conclusione.h"
#include "controls.h"
#include "program.h"
#include "screen_window.h"

#include <fine_description.h>

#include <algorithm>
#include <cstdint>

namespace {

namespace described = grix::ui::fine;

constexpr wchar_t kClassName[] = L"GrixFine";

// Timer ids are the cycle's rows counted from 1: SetTimer takes no 0.
UINT_PTR timerId(std::size_t row)
{
    return row + 1;
}

// The cycle's time line, counted from when the end screen is asked for; there is one end
// screen at a time.
LARGE_INTEGER createdAt;
described::CycleChange pending;

std::int64_t cycleMs()
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (now.QuadPart - createdAt.QuadPart) * 1000 / frequency.QuadPart;
}

// Sets the timer of the pending change to fire when that change is due.
void startTimer(HWND screen, std::int64_t nowMs)
{
    const std::int64_t waitMs = std::max<std::int64_t>(pending.dueMs - nowMs, USER_TIMER_MINIMUM);
    SetTimer(screen, timerId(pending.row), static_cast<UINT>(waitMs), nullptr);
}

void Form_Load(HWND screen)
{
    startTimer(screen, cycleMs());
    createControls(screen, described::kWindow);
    conclusione::show();
}

// Every timer of the cycle shares this handler; each fires once and starts the next, which
// keeps its place on the time line however late this one came.
void Timer_Timer(HWND screen, std::size_t row)
{
    KillTimer(screen, timerId(row));
    setLabelText(screen, controlWindow(screen, described::kWindow, described::kMessageLabel),
                 described::kMessageCycle[row].text);
    const std::int64_t now = cycleMs();
    pending = described::nextChange(pending, now);
    startTimer(screen, now);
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
    // The time line counts from here: making the windows takes Wine tens of milliseconds.
    QueryPerformanceCounter(&createdAt);
    pending = described::firstChange();
    registerWindowClass(kClassName, procedure);
    HWND screen = createScreenWindow(kClassName, described::kWindow);
    showScreen(screen, described::kWindow);
}

} // namespace fine
