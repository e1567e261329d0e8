#pragma once

#include <QRect>

#include <optional>

class QWidget;

// What the program asks of an X11 desktop beyond Qt's own reach.

// An X display answers at $DISPLAY. Call before the application object exists.
bool x11DisplayReachable();

// A window manager runs on the program's X display, so that a maximized window gets the
// screen's area. True on every other platform, where the platform itself does that.
bool windowManagerRunning();

// Asks the desktop to leave the window out of its task bar. Call before the window is
// first shown. Does nothing where there is no X11 display.
void keepOutOfTaskbar(QWidget* window);

// Sends the window manager the request to maximize a mapped window, whatever Qt believes
// the window's state to be. Does nothing where there is no X11 display.
void requestMaximized(QWidget* window);

// The mapped window's frame where the X server has it, in the program's coordinates: Qt's
// own figure can lag behind when a window manager leaves a request unanswered. The toolkit's
// figure where there is no X11 display.
std::optional<QRect> placedFrame(QWidget* window);
