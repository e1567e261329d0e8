#pragma once

#include <filesystem>
#include <string>

// Paths in commands the launcher's hints give (command_quoting_posix.cpp,
// command_quoting_windows.cpp).

// A path as the system's command line needs it: plain, or quoted so that it stays one word
// (on POSIX systems as $'...' with \xHH escapes when it holds bytes that `shown` escapes; on
// Windows as the command prompt takes it, %NAME% left alone).
std::string commandQuoted(const std::filesystem::path& path);

// A command that renames a file, for a hint.
std::string renameCommand(const std::filesystem::path& from, const std::filesystem::path& to);
