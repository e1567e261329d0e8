#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Paths as the launcher's texts and command line give them (path_text_posix.cpp,
// path_text_windows.cpp).

// A path as UTF-8 text, and back.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(std::string_view text);

// A folder named on the command line as a full path without a last separator, in the form
// it was given: on Windows a share's path (\\server\share\...) or a \\?\ path stays one.
std::filesystem::path fullPath(std::string_view given);

// A full path's last name and the folder above it; nothing for a root (on Windows a drive's
// or a share's too, in whatever form it is written).
struct LastName {
    std::filesystem::path above;
    std::string name;
};
std::optional<LastName> lastNameOf(const std::filesystem::path& path);
