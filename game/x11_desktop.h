#pragma once

// What the program asks of an X11 desktop beyond Qt's own reach.

// An X display answers at $DISPLAY. Call before the application object exists.
bool x11DisplayReachable();

// A window manager runs on the program's X display, so that a maximized window gets the
// screen's area. True on every other platform, where the platform itself does that.
bool windowManagerRunning();
