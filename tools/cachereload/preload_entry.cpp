/*
 * Decides whether a byte source starts with the expected words by pulling chunks from it,
 * splitting them at blanks and comparing word by word. get() refills the chunk once it is used up
 * and hands out single bytes, which next() gathers into a buffer. A word's text points into that
 * buffer, so it holds only until the following next() call.
 */
#include "preload_entry.h"

#include <algorithm>

namespace preload {

bool WordReader::next(Word& word)
{
    if (stopped) return false;
    int c = get();
    while (c >= 0 && isBlank(c))
        c = get();
    std::size_t length = 0;
    // get() has already counted the byte in c: for " ab" the a makes consumed 2, so the offset is
    // 1.
    word.offset = c >= 0 ? consumed - 1 : consumed;
    word.cut = false;
    while (c >= 0 && !isBlank(c)) {
        // A blank after 1023 bytes still ends the word normally; only another non-blank byte cuts
        // it.
        if (length == sizeof kept - 1) {
            word.cut = stopped = true;
            break;
        }
        kept[length++] = static_cast<char>(c);
        c = get();
    }
    word.text = std::string_view(kept, length);
    return length > 0;
}

int WordReader::get()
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
    ++consumed;
    // The cast keeps byte 0xFF at 255, apart from the -1 that means the end.
    return static_cast<unsigned char>(chunk[position++]);
}

bool beginsWithPreloadEntry(const ByteSource& source)
{
    WordReader words(source);
    for (std::string_view expected : kPreloadEntry) {
        Word word;
        if (!words.next(word) || word.cut || word.text != expected) return false;
    }
    return true;
}

ByteSource sourceOf(std::string_view bytes)
{
    // The captured view shrinks with each call, hence mutable; once it is empty the lambda returns
    // 0, the end.
    return [bytes](char* buffer, std::size_t size) mutable {
        const std::size_t given = std::min(size, bytes.size());
        bytes.copy(buffer, given);
        bytes.remove_prefix(given);
        return static_cast<std::ptrdiff_t>(given);
    };
}

bool beginsWithPreloadEntry(std::string_view bytes)
{
    return beginsWithPreloadEntry(sourceOf(bytes));
}

} // namespace preload
