#pragma once

#include <windows.h>

// Takes a shown window's button off the task bar; the window stays in the list of windows
// the keyboard switches between.
void keepOutOfTaskbar(HWND window);

// The message the task bar sends every top-level window when it is made again (after the
// shell restarts): its buttons come back, so the windows take theirs off again.
UINT taskbarCreatedMessage();
