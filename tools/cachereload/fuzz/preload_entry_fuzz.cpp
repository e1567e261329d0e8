// libFuzzer target for the preload rule: every input is checked against a plain model of
// the rule, with the file handed over in chunks whose sizes the input chooses, so that
// words straddle the reads. Any difference aborts.
//
// Input: one plan byte, then the file. The plan's low two bits choose the cut (one byte
// at a time, up to 16, up to 5000, or all that is asked for), bits 2 to 6 seed the sizes,
// and the top bit ends the file with a read error instead of an end of file.
#include "preload_entry.h"

#include <grix/scenario.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t kLongestWord = 1023;

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "preload rule: %s\n", what);
    std::abort();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the rule must answer, and how much of the file it may look at to find out.
struct Verdict {
    bool matches = false;
    std::size_t mayRead = 0; // bytes up to the one that settles the answer
    bool byEnd = false;      // settled by the end of the file, which it may ask for once
};

Verdict model(std::string_view file)
{
    const std::string_view expected[] = {grix::ServerAddress, grix::ServerName, "#PRE"};
    std::size_t at = 0;
    Verdict verdict;
    for (std::string_view want : expected) {
        while (at < file.size() && isBlank(file[at]))
            ++at;
        std::size_t start = at;
        while (at < file.size() && !isBlank(file[at]))
            ++at;
        std::string_view word = file.substr(start, at - start);
        verdict.byEnd = at == file.size();
        verdict.mayRead = verdict.byEnd ? at : at + 1; // the blank that ends the word
        if (word.empty() || word.size() > kLongestWord || word != want) return verdict;
    }
    verdict.matches = true;
    return verdict;
}

class ChunkedFile {
public:
    ChunkedFile(std::string_view file, std::uint8_t plan, const Verdict& verdict)
        : file(file), cut(plan & 3u), state(((plan >> 2) & 31u) * 2654435761u + 1u),
          endWithError((plan & 0x80u) != 0), verdict(verdict)
    {
    }

    std::ptrdiff_t read(char* buffer, std::size_t size)
    {
        if (size == 0) fault("asked for no bytes, which reads as the end");
        if (ended) fault("asked again after the end of the file");
        if (given >= verdict.mayRead && !(verdict.byEnd && given == file.size())) {
            fault("asked for more after the answer was settled");
        }
        if (given == file.size()) {
            ended = true;
            return endWithError ? -1 : 0;
        }
        std::size_t chunk = std::min({size, nextChunkSize(), file.size() - given});
        file.copy(buffer, chunk, given);
        given += chunk;
        return static_cast<std::ptrdiff_t>(chunk);
    }

private:
    std::size_t nextChunkSize()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        switch (cut) {
        case 0:
            return 1;
        case 1:
            return 1 + state % 16;
        case 2:
            return 1 + state % 5000;
        default:
            return SIZE_MAX;
        }
    }

    std::string_view file;
    unsigned cut;
    std::uint32_t state;
    bool endWithError;
    const Verdict& verdict;
    std::size_t given = 0;
    bool ended = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    Verdict verdict = model(file);
    ChunkedFile chunks(file, data[0], verdict);
    bool matches = preload::beginsWithPreloadEntry(
        [&chunks](char* buffer, std::size_t wanted) { return chunks.read(buffer, wanted); });
    if (matches != verdict.matches) {
        fault(verdict.matches ? "missed the entry" : "took a file without the entry");
    }
    return 0;
}
