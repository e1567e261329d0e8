// The Win32 front's counterpart of cycle_timing.cpp, run under Wine: opens the end screen as
// the dialog does and prints, for every change of its message over the first two passes of
// the cycle, when the new text was set and when it was painted, against the description's
// time line counted from the screen's creation.

#include "controls.h"
#include "cycle_report.h"
#include "display_font.h"
#include "fine.h"
#include "form1.h"
#include "program.h"
#include "wide_text.h"

#include <fine_description.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace {

namespace described = grix::ui::fine;

LARGE_INTEGER startedAt;
std::vector<double> expected;
std::vector<double> set;
std::vector<double> painted;
bool waitingForPaint = false;

double elapsedMs()
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - startedAt.QuadPart) * 1e3 /
           static_cast<double>(frequency.QuadPart);
}

// Watches the message line: the time its text is set, and its first paint after that.
LRESULT CALLBACK watchLine(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(label, message, wParam, lParam);
    if (message == WM_SETTEXT) {
        set.push_back(elapsedMs());
        waitingForPaint = true;
    } else if (message == WM_PAINT && waitingForPaint) {
        painted.push_back(elapsedMs());
        waitingForPaint = false;
    }
    return result;
}

// Runs the program's own message handling; the timers' wake-ups are what is measured, this
// loop only waits for them.
void pumpFor(double milliseconds)
{
    const double endMs = elapsedMs() + milliseconds;
    while (elapsedMs() < endMs) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            processMessage(message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    installDisplayFont();
    expected = expectedChangesMs();

    // The dialog first, as the learner has it: the end screen is not the program's first
    // window, whose making costs Wine tens of milliseconds more.
    form1::show();
    pumpFor(300);
    QueryPerformanceCounter(&startedAt);
    fine::show();
    HWND end = FindWindowW(nullptr, widen(described::kWindow.caption).c_str());
    HWND line = controlWindow(end, described::kWindow, described::kMessageLabel);
    if (line == nullptr) {
        std::printf("the end screen's message line was not found\n");
        return 1;
    }
    SetWindowSubclass(line, watchLine, 1, 0);

    pumpFor(expected.back() + 500);
    return reportChanges(expected, set, painted);
}
