#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The whole content of a regular file, or nothing (with the reason in `error`).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::error_code& error);

// True when the path is a regular file holding exactly these bytes.
bool holdsExactly(const std::filesystem::path& path, std::string_view bytes);

// Creates the file with these bytes; fails, touching nothing, when the path exists.
std::error_code writeNewFile(const std::filesystem::path& path, std::string_view bytes);

// Puts a file with these bytes in the place of whatever the path names (a link is replaced,
// never followed), all at once, so the old file stays whole if anything fails.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes);
