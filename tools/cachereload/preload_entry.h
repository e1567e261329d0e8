#pragma once

#include <grix/scenario.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace preload {

// The entry's three words, in order: the server's address, its name and #PRE.
inline constexpr std::string_view kPreloadEntry[] = {grix::ServerAddress, grix::ServerName, "#PRE"};

// The bytes that separate words.
constexpr bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Fills up to `size` bytes of `buffer`: how many it gave, 0 at the end, below 0 on an error.
using ByteSource = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// The rule of the name-cache reload: true when the first three blank-separated words are
// the server's address, its name and #PRE, bytes exact. A word of 1024 bytes or more never
// matches, and nothing is asked of the source once a word has failed, the third matched or
// the source has ended.
bool beginsWithPreloadEntry(const ByteSource& source);
bool beginsWithPreloadEntry(std::string_view bytes);

} // namespace preload
