#pragma once

#include "system_handle.h"

#include <string>
#include <string_view>

// What the folder code of every system shares behind folder.h.

// Scratch files start with this, so an interrupted run's leftovers can be told apart.
inline constexpr std::string_view kScratchPrefix = ".grix-nuovo-";

// A name no run is likely to have taken: the prefix and eight random letters or digits.
std::string scratchName();
bool isScratchName(std::string_view name);

// Closes a handle of the system's own (folder_posix.cpp, folder_windows.cpp).
void closeSystemHandle(SystemHandle handle);
