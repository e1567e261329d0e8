#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Says on stderr, in one line after the program's name, why the launcher stops.
void complain(std::string_view text);

// Why an operation failed, in a few Italian words.
std::string reasonText(const std::error_code& error);
std::string reasonText(int errnoValue);

// Bytes that came from a learner (a folder's name, a line of a file) as they can be shown on
// a terminal: controls, invisible direction marks and broken UTF-8 become \xHH, so nothing
// acts on the terminal or splits a line.
std::string shown(std::string_view bytes);
std::string shown(const std::string& bytes);
std::string shown(const char* bytes);
std::string shown(const std::filesystem::path& path);

// Flushes standard output and says whether a write to it has failed (here or in a child
// process working for a user, which notes it), with the first failure's errno, 0 if none.
bool outputLost();
int outputLostReason();
void noteOutputLost(int errnoValue);

// Flushes standard output; when anything written there was lost (a full disk, a closed
// pipe) says so on stderr and gives status 1, else `status`.
int withOutputChecked(int status);
