#pragma once

#include <cstdint>

// The system's own handle of an open file or folder: a HANDLE, which <windows.h> declares as
// this type. The build copies this file or system_handle_posix.h as system_handle.h.
using SystemHandle = void*;
// INVALID_HANDLE_VALUE, which is no constant expression.
inline const SystemHandle kNoHandle =
    reinterpret_cast<SystemHandle>(static_cast<std::intptr_t>(-1));
