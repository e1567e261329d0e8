#pragma once

#include <window_description.h>

#include <windows.h>

#include <string>
#include <string_view>

// The description's rows as Win32 child windows; each control's id is its row's place in
// the table, so the two can be found from each other.

// Creates the window's controls: the focusable ones in tab order, each label just before
// the field it names (readers take a field's name from the label before it). Pictures and
// outlines are not windows: the screens paint them.
// Lays them out at the dots per inch of the window's monitor.
void createControls(HWND window, const grix::ui::WindowDescription& description);
// Places the controls again and gives them fonts for the window's dots per inch, after a
// move to a monitor of another scale.
void layControls(HWND window, const grix::ui::WindowDescription& description);
// What a window does with WM_DPICHANGED: takes the new dots per inch and the place Windows
// suggests, and lays its controls out again.
void layAtNewDotsPerInch(HWND window, const grix::ui::WindowDescription& description, WPARAM wParam,
                         LPARAM lParam);

// What a window does with a drop-down field's CBN_DROPDOWN: the fields createControls
// makes get their list's height only then, before the list opens.
void layListBeforeDropDown(HWND combo);

// The height a drop-down list may take below its field: 200 pixels at 96 dpi.
constexpr int kDropListTwips = 3000;

// The dots per inch a window is laid out for; Windows gives a new one when the window moves
// to another monitor or the scale changes.
int dotsPerInch(HWND window);
void setDotsPerInch(HWND window, int dpi);

int controlId(const grix::ui::WindowDescription& description, std::string_view name);
HWND controlWindow(HWND window, const grix::ui::WindowDescription& description,
                   std::string_view name);
// The row of a control window, or nullptr for a window that is none of them.
const grix::ui::Control* controlRow(const grix::ui::WindowDescription& description, HWND control);

RECT pixelRect(const grix::ui::Twips& place, int dpi);
int pixels(int twips, int dpi);
COLORREF colourRef(grix::ui::Rgb colour);
// The window's background: its system colour, or the description's fallback where that
// colour leaves a label unreadable.
HBRUSH backgroundBrush(const grix::ui::WindowDescription& description);

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view utf8);
