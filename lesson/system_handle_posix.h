#pragma once

// The system's own handle of an open file or folder: a file descriptor. The build copies
// this file or system_handle_windows.h as system_handle.h.
using SystemHandle = int;
inline constexpr SystemHandle kNoHandle = -1;
