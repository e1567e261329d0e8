#pragma once

#include <QRect>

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

// Leaves a message box where the window manager places it, unless the manager puts it
// beside its owner (fluxbox) or partly off the screen's available area (icewm, its title
// above the screen): then moves it over its owner and within the area, once the box is
// mapped and its frame known. Call before the box is shown.
void keepOverOwnerOnScreen(QWidget* box);

// Where a box with this frame goes: where it is when its centre lies on its owner's frame,
// else centred on the owner; then moved within the area as little as needed.
QPoint placeOverOwner(const QRect& frame, const QRect& owner, const QRect& area);
