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
void createControls(HWND window, const grix::ui::WindowDescription& description);

int controlId(const grix::ui::WindowDescription& description, std::string_view name);
HWND controlWindow(HWND window, const grix::ui::WindowDescription& description,
                   std::string_view name);
// The row of a control window, or nullptr for a window that is none of them.
const grix::ui::Control* controlRow(const grix::ui::WindowDescription& description, HWND control);

RECT pixelRect(const grix::ui::Twips& place);
int pixels(int twips);
COLORREF colourRef(grix::ui::Rgb colour);
HBRUSH systemBrush(grix::ui::SystemColour colour);

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view utf8);
