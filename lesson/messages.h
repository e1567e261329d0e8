#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

// Says on stderr, in one line after the program's name, why the launcher stops.
void complain(std::string_view text);

// Why an operation failed, in a few Italian words.
std::string reasonText(const std::error_code& error);
std::string reasonText(int errnoValue);

// The login name of a user, or their number when the system knows no name for it.
std::string userName(uid_t uid);

// A path as a shell command line needs it, in single quotes unless it is plain.
std::string shellQuoted(const std::filesystem::path& path);
