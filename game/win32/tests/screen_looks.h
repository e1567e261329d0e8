#pragma once

#include <window_description.h>

#include <windows.h>

#include <string>

// Checks on what the end screen shows, read back from the screen's pixels. Each prints one
// line per failed check through `check` and a line of figures.
using Check = void (*)(bool holds, const char* what);

// The background is the colour the description's readability rule gives for the desktop's
// title-bar text colour, and every label is drawn in its own colour.
void checkEndScreenColours(HWND end, Check check);

// Each line of every label that wraps or not starts where the description puts the label
// and the font's line metrics put the line: the first baseline an ascent below the label's
// top (half an "x" more inside a frame), the next ones a line pitch apart.
void checkTextRows(HWND screen, const grix::ui::WindowDescription& description, Check check);

// Each line of every label with the display lettering, the message line with every text of
// its cycle, is inked within 2 pixels, left and right, of where the Linux front inks it:
// `reference` holds that front's records (ink_lines.h).
void checkLineEdges(HWND screen, const grix::ui::WindowDescription& description,
                    const std::string& reference, Check check);

// The banner fills its place, scaled with the layout at the window's dots per inch.
void checkBannerScaled(HWND end, Check check);
