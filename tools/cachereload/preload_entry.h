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

// The bytes given, as a source; they must outlive it.
ByteSource sourceOf(std::string_view bytes);

// A word as the reload tool reads it: its bytes, where it starts in the source, and whether
// it went on past the longest word kept (then `text` is its beginning only).
struct Word {
    std::string_view text;
    std::size_t offset = 0;
    bool cut = false;
};

// The source's words one at a time, split at blanks; a word is kept up to 1023 bytes.
class WordReader {
public:
    explicit WordReader(const ByteSource& source) : source(source) {}

    // The next word, or false at the end or on a read error. After a cut word nothing more
    // is read, so the source is asked for no byte past the word that failed.
    bool next(Word& word);

private:
    int get();

    const ByteSource& source;
    char kept[1024];
    char chunk[4096];
    std::size_t position = 0;
    std::size_t filled = 0;
    std::size_t consumed = 0;
    bool ended = false;
    bool stopped = false;
};

// The rule of the name-cache reload: true when the first three blank-separated words are
// the server's address, its name and #PRE, bytes exact. A word of 1024 bytes or more never
// matches, and nothing is asked of the source once a word has failed, the third matched or
// the source has ended.
bool beginsWithPreloadEntry(const ByteSource& source);
bool beginsWithPreloadEntry(std::string_view bytes);

} // namespace preload
