#pragma once

#include <window_description.h>

#include <windows.h>

#include <string_view>

// What the end screen and the credits screen are both made of.

// A hidden screen: no frame, laid out for the description's size.
HWND createScreenWindow(const wchar_t* className, const grix::ui::WindowDescription& description);

// Maximized over the available area (the task bar stays in view), above the program's
// other windows, with the focus on its CHIUDI; out of the task bar, but among the windows
// the keyboard switches between.
void showScreen(HWND screen, const grix::ui::WindowDescription& description);

// Maximized and out of the task bar like showScreen, but asking neither for the top nor for
// the keyboard, for a screen shown just before the one that goes above it (the credits
// under the end screen): under Wine 10 such a request reaches the window manager once it
// has mapped the window, which may be after the upper screen took both.
void showScreenBeneath(HWND screen);

// The messages both screens answer alike: their size when maximized, a new scale, the task
// bar made again, background, label colours, the banner with its outline, CHIUDI and the
// lack of a default button. True when `result` holds the answer.
bool handleScreenMessage(HWND screen, const grix::ui::WindowDescription& description, UINT message,
                         WPARAM wParam, LPARAM lParam, LRESULT& result);

// Labels are transparent: the screen's background is repainted beneath the new text.
void setLabelText(HWND screen, HWND label, std::string_view text);
