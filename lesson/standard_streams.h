#pragma once

// The launcher's standard streams (standard_streams_posix.cpp, standard_streams_windows.cpp).

// Gets the standard streams ready: a failed write must be seen as one, and on a Windows
// console accented letters must show as they are.
void setUpStandardStreams();

bool inputIsTerminal();

// The status to end with, once the user has seen why it failed: on Windows a launcher that
// had a console window of its own (a Start-menu entry) waits for Enter before the window
// closes with it.
int endingStatus(int status);
