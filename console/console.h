#pragma once

#include <string>
#include <string_view>

namespace console {

// Writes the bytes to standard output at once, all of them, with no buffer in between.
void write(std::string_view text);

// Lets whatever was written reach the console, then sleeps at least the given time, even
// when a signal wakes the process early.
void pause(int milliseconds);

// The text left-justified in a column of the given width (never cut).
std::string padded(std::string_view text, std::size_t width);

} // namespace console
