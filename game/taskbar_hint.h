#pragma once

class QWidget;

// Asks the desktop to leave the window out of its task bar. Call before the window is
// first shown. Does nothing where there is no X11 display.
void keepOutOfTaskbar(QWidget* window);
