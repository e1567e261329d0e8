#include "preload_entry.h"

#include <algorithm>

namespace preload {
namespace {

// One word at a time; a word never outgrows riga.
class Words {
public:
    explicit Words(const ByteSource& source) : source(source) {}

    // The next word, or false at the end, on a read error or for a word too long for riga.
    bool next(std::string_view& word)
    {
        int c = get();
        while (c >= 0 && isBlank(c))
            c = get();
        std::size_t length = 0;
        while (c >= 0 && !isBlank(c)) {
            if (length == sizeof riga - 1) return false;
            riga[length++] = static_cast<char>(c);
            c = get();
        }
        word = std::string_view(riga, length);
        return length > 0;
    }

private:
    int get()
    {
        if (position == filled) {
            // Once ended, never asked again: a terminal or a pipe may give more after its end.
            if (ended) return -1;
            std::ptrdiff_t got = source(chunk, sizeof chunk);
            if (got <= 0) {
                ended = true;
                return -1;
            }
            position = 0;
            filled = static_cast<std::size_t>(got);
        }
        return static_cast<unsigned char>(chunk[position++]);
    }

    const ByteSource& source;
    char riga[1024];
    char chunk[4096];
    std::size_t position = 0;
    std::size_t filled = 0;
    bool ended = false;
};

} // namespace

bool beginsWithPreloadEntry(const ByteSource& source)
{
    Words words(source);
    for (std::string_view expected : kPreloadEntry) {
        std::string_view word;
        if (!words.next(word) || word != expected) return false;
    }
    return true;
}

bool beginsWithPreloadEntry(std::string_view bytes)
{
    return beginsWithPreloadEntry([&bytes](char* buffer, std::size_t size) {
        const std::size_t given = std::min(size, bytes.size());
        bytes.copy(buffer, given);
        bytes.remove_prefix(given);
        return static_cast<std::ptrdiff_t>(given);
    });
}

} // namespace preload
