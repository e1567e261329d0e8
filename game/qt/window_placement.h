#pragma once

#include <functional>

class QObject;
class QWidget;

// Where windows go on desktops that do not all place them alike.

// Shows the window maximized and keeps it filling the screen's available area: without a
// window manager, and where the desktop drops the maximized state once it has mapped it.
// Call once per window.
void showFillingTheScreen(QWidget* window);

// Calls `show` once `below` is on screen (or has gone, or after a second at most), so that
// what it shows is mapped after, and so above, `below`, whichever order a desktop would map
// two new windows in. Nothing is called once `context` is destroyed.
void afterMapped(QWidget* below, QObject* context, std::function<void()> show);

// Raises the window and gives it the keyboard, which no window manager at all, or openbox
// after closing a window that skips the task bar, does by itself.
void bringForward(QWidget* window);

// Moves the window back within the screen's available area whenever it is shown or moved
// partly out of it, as some window managers place message boxes.
void keepWithinAvailableArea(QWidget* window);
