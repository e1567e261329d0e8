#pragma once

#include <windows.h>

// COM, loaded from the system's folder when the first screen needs it: the dialog uses
// none, and importing the library made the dialog map later.

// Starts COM on this thread, once; later calls do nothing.
void startCom();

// An instance of the class, as CoCreateInstance makes it in this process; an error where
// COM cannot be had.
HRESULT createInstance(REFCLSID type, REFIID interfaceId, void** instance);
