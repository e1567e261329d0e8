#pragma once

#include <filesystem>
#include <optional>

// The user's home (on Windows the profile folder) as the system knows it (home_folder_posix.cpp,
// home_folder_windows.cpp).
std::optional<std::filesystem::path> homeFolder();
