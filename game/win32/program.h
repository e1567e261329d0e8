#pragma once

#include <windows.h>

// Each window of the program counts itself in when created and out when destroyed: the
// program ends when the last one is gone, whichever it is.
void windowOpened();
void windowClosed();

// Runs until the last window is gone; returns the program's exit status.
int runMessageLoop();

// What the loop does with each message: the keyboard rules of the dialogs, then dispatch.
void processMessage(MSG& message);

// Every window is a private dialog class: the dialog manager gives it Tab and arrow keys,
// and keeps each window's focused control while another window is active.
void registerWindowClass(const wchar_t* className, WNDPROC procedure);
