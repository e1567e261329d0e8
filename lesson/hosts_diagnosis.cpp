// Only explains; whether the entry is in place is the reload tool's own rule.
#include "hosts_diagnosis.h"

#include "messages.h"
#include "preload_entry.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

using preload::isBlank;
using preload::kPreloadEntry;
constexpr std::string_view kAddress = kPreloadEntry[0];
constexpr std::string_view kName = kPreloadEntry[1];
constexpr std::string_view kPre = kPreloadEntry[2];

constexpr std::string_view kMoveToTop =
    "Deve stare proprio all'inizio del file, prima di ogni commento: Grixnbtstat legge solo "
    "le prime tre parole.";

// The sizes are compared first because std::equal walks as many characters as `a` has and would
// read past a shorter `b`. The casts keep toupper defined for bytes of 0x80 and above, which may
// be negative as char.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool startsIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A view into the bytes being examined, so it is valid only as long as they are; nothing is
// copied.
struct Word {
    // Sliced from the file's bytes, with their case and any odd byte intact.
    std::string_view text;
    // Counted from the start of the whole bytes, so it can go straight to lineNumber.
    std::size_t offset;
};

// Up to `count` words from `from` on, split as the reload tool splits them. A word too long
// for the reload tool is its beginning, and the last.
std::vector<Word> wordsFrom(std::string_view bytes, std::size_t from, std::size_t count)
{
    std::vector<Word> words;
    const preload::ByteSource source = preload::sourceOf(bytes.substr(from));
    preload::WordReader reader(source);
    preload::Word word;
    while (words.size() < count && reader.next(word)) {
        // The reader was given only the part after `from`, so its offsets start there: with `from`
        // 20, a word it finds at 3 is at 23 in the file.
        const std::size_t at = from + word.offset;
        words.push_back({bytes.substr(at, word.text.size()), at});
    }
    return words;
}

// Where each line begins; "\r\n", "\n" and a lone "\r" end a line.
std::vector<std::size_t> lineStarts(std::string_view bytes)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // Steps onto the '\n' of a "\r\n" pair so that the pair ends one line, not two.
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        if (bytes[at] == '\n' || bytes[at] == '\r') starts.push_back(at + 1);
    }
    return starts;
}

std::size_t lineNumber(const std::vector<std::size_t>& starts, std::size_t offset)
{
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                    starts.begin());
}

// `number` must be from 1 to starts.size(). The trimmed result is still a view into `bytes`;
// diagnoseHosts relies on that to work out where the line's text begins in the file.
std::string_view lineText(std::string_view bytes, const std::vector<std::size_t>& starts,
                          std::size_t number)
{
    std::size_t begin = starts[number - 1];
    std::size_t end = number < starts.size() ? starts[number] : bytes.size();
    std::string_view line = bytes.substr(begin, end - begin);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

// The length of the invisible character at `at` (a control byte, an unusual blank, a zero
// width mark, a BOM), or 0.
std::size_t invisibleAt(std::string_view bytes, std::size_t at)
{
    // Past the end this gives 0, which matches none of the later bytes tested below, so a sequence
    // cut off at the end of a word is not taken for a whole one. `at` itself must be inside
    // `bytes`.
    auto byte = [&](std::size_t i) {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
    };
    if ((byte(0) < 0x20 && !isBlank(bytes[at])) || byte(0) == 0x7F) return 1;
    if (byte(0) == 0xC2 && (byte(1) == 0xA0 || byte(1) == 0xAD)) return 2;
    // These are U+2000 to U+200F and U+2028 to U+202F in UTF-8. A zero width space, U+200B, is E2
    // 80 8B: the third byte is between 80 and 8F, so the length is 3.
    if (byte(0) == 0xE2 && byte(1) == 0x80 &&
        ((byte(2) >= 0x80 && byte(2) <= 0x8F) || (byte(2) >= 0xA8 && byte(2) <= 0xAF)))
        return 3;
    if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) == 0xA0) return 3;
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return 3;
    if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;
    return 0;
}

std::string hexBytes(std::string_view bytes)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The unsigned loop variable keeps both halves between 0 and 15; a negative char would index
    // outside the digits. A no-break space comes out as "C2 A0".
    for (unsigned char c : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[c >> 4];
        text += kDigits[c & 0xF];
    }
    return text;
}

// A learner's text inside quotes, cut when long, and escaped so that it cannot act on the
// terminal.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    // The limit counts the learner's bytes before `shown` works on them. If a two-byte letter
    // takes bytes 39 and 40, text[40] is a continuation byte (10xxxxxx), so the cut moves back to
    // 39 and the letter is left out whole.
    std::size_t cut = std::min(text.size(), kLongest);
    // Never inside a UTF-8 character.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string result(1, '\'');
    result.append(shown(text.substr(0, cut)));
    if (cut < text.size()) result.append("...");
    result.push_back('\'');
    return result;
}

// Only the first byte counts, so this serves for a word and for a trimmed line alike. #PRE passes
// for a comment too, which is why diagnoseEntry makes an exception for it.
bool isComment(std::string_view word)
{
    return !word.empty() && word.front() == '#';
}

// The entry as a learner wrote it, from `start` on: the first thing wrong with its three
// words, or nothing when they are right.
std::optional<Diagnosis> diagnoseEntry(std::string_view bytes,
                                       const std::vector<std::size_t>& starts, std::size_t start)
{
    // `start` must be at a word, since words[0] is used without a check; diagnoseHosts passes the
    // first character of a line that is not empty after trimming.
    const std::vector<Word> words = wordsFrom(bytes, start, 3);
    const std::size_t line = lineNumber(starts, words[0].offset);
    // A comment on a later line is not the learner's second or third word.
    auto present = [&](std::size_t i) {
        return i < words.size() &&
               (lineNumber(starts, words[i].offset) == line || !isComment(words[i].text) ||
                sameIgnoringCase(words[i].text, kPreloadEntry[i]));
    };
    // How many words in a row belong to the entry, stopping at the first absent one. The address
    // is always there, so counting starts at 1.
    std::size_t onLine = 1;
    while (onLine < 3 && present(onLine))
        ++onLine;

    // Invisible characters are looked for before any comparison. Otherwise a word that looks right
    // on screen would be called wrong, with no way for the learner to see why.
    for (std::size_t i = 0; i < onLine; ++i) {
        std::string_view word = words[i].text;
        for (std::size_t at = 0; at < word.size(); ++at) {
            std::size_t length = invisibleAt(word, at);
            if (length == 0) continue;
            std::string bytesShown = hexBytes(word.substr(at, length));
            if (i == 0 && at == 0) {
                return Diagnosis{"prima dell'indirizzo ci sono caratteri invisibili (byte " +
                                     bytesShown + ")",
                                 "Cancella l'inizio della riga e riscrivi l'indirizzo a mano."};
            }
            return Diagnosis{"dentro la voce ci sono caratteri invisibili (byte " + bytesShown +
                                 ")",
                             "Riscrivi la riga a mano, con spazi normali tra le parole."};
        }
    }

    const std::string_view first = words[0].text;
    // A digit or a dot after the address makes it a different address, which is reported further
    // down as the wrong one; anything else, such as a letter, means that two words were joined.
    // The size test comes first so that the character after the address exists.
    const bool addressRunsOn = first.size() > kAddress.size() &&
                               first.substr(0, kAddress.size()) == kAddress &&
                               !std::isdigit(static_cast<unsigned char>(first[kAddress.size()])) &&
                               first[kAddress.size()] != '.';
    // Only a '#' straight after the name counts as joined words. The name followed by another
    // letter or digit is treated as a different name below.
    const bool nameRunsOn =
        first == kAddress && present(1) && words[1].text.size() > kName.size() &&
        startsIgnoringCase(words[1].text, kName) && words[1].text[kName.size()] == '#';
    // Any longer third word that begins with #PRE, in either case, lands here, so the comparison
    // with #PRE below sees only other mistakes.
    const bool preRunsOn = first == kAddress && present(1) && words[1].text == kName &&
                           present(2) && words[2].text.size() > kPre.size() &&
                           startsIgnoringCase(words[2].text, kPre);
    if (addressRunsOn || nameRunsOn || preRunsOn) {
        return Diagnosis{"alcune parole sono attaccate: " + quoted(lineText(bytes, starts, line)),
                         "Tra l'indirizzo, il nome e #PRE ci vuole almeno uno spazio, e dopo "
                         "#PRE uno spazio o un a capo."};
    }

    // From here the words are judged in order and every mismatch returns, so each check can take
    // the words before it as right.
    if (first != kAddress) {
        if (sameIgnoringCase(first, kName)) {
            return Diagnosis{"la voce comincia con il nome invece che con l'indirizzo",
                             "L'ordine è: l'indirizzo del server, il nome, #PRE."};
        }
        return Diagnosis{"l'indirizzo " + quoted(first) + " non è quello del server",
                         "Deve essere " + std::string(kAddress) +
                             ", scritto proprio così (come in LEGGIMI.txt)."};
    }

    if (!present(1)) {
        return Diagnosis{"dopo l'indirizzo manca il nome del server",
                         "Il nome è quello che Grixstat mostra al passo 1 (" + std::string(kName) +
                             "), sulla stessa riga dopo uno spazio."};
    }
    const std::string_view name = words[1].text;
    if (name != kName) {
        // The name must match exactly, so a difference in case alone is a mistake, but one that
        // gets its own hint.
        if (sameIgnoringCase(name, kName)) {
            return Diagnosis{"il nome " + quoted(name) + " non è tutto in maiuscolo",
                             "Scrivilo così: " + std::string(kName) + "."};
        }
        return Diagnosis{
            "la seconda parola è " + quoted(name) + ", ma deve essere il nome del server",
            "Il nome è quello che Grixstat mostra al passo 1 (" + std::string(kName) + ")."};
    }

    if (!present(2)) {
        return Diagnosis{"dopo il nome manca #PRE",
                         "Aggiungi #PRE sulla stessa riga, dopo uno spazio."};
    }
    const std::string_view pre = words[2].text;
    if (pre != kPre) {
        if (sameIgnoringCase(pre, kPre)) {
            return Diagnosis{quoted(pre) + " non è tutto in maiuscolo", "Scrivilo così: #PRE."};
        }
        // Compares with #PRE less its first character, so "PRE" and "pre" are both told about the
        // missing sign.
        if (sameIgnoringCase(pre, kPre.substr(1))) {
            return Diagnosis{"davanti a " + quoted(pre) + " manca il segno #",
                             "Scrivilo così: #PRE."};
        }
        return Diagnosis{"la terza parola è " + quoted(pre) + ", ma deve essere #PRE",
                         "Scrivi #PRE dopo il nome, sulla stessa riga."};
    }
    // The words themselves are right, so what remains wrong is where they stand; the caller
    // answers with notAtStart.
    return std::nullopt;
}

// Where a line stands among the others, for a right entry that is not at the start.
std::string placeOf(std::string_view bytes, const std::vector<std::size_t>& starts,
                    std::size_t line)
{
    bool onlyCommentsAbove = true;
    for (std::size_t above = 1; above < line; ++above) {
        std::string_view text = lineText(bytes, starts, above);
        if (!text.empty() && !isComment(text)) onlyCommentsAbove = false;
    }
    bool lastLine = true;
    for (std::size_t below = line + 1; below <= starts.size(); ++below) {
        if (!lineText(bytes, starts, below).empty()) lastLine = false;
    }
    if (!onlyCommentsAbove) return "dopo altre righe";
    return lastLine ? "in fondo al file, sotto i commenti" : "sotto i commenti";
}

Diagnosis notAtStart(std::string_view bytes, const std::vector<std::size_t>& starts,
                     std::size_t line)
{
    return {"la voce giusta c'è, ma alla riga " + std::to_string(line) + ", " +
                placeOf(bytes, starts, line),
            std::string(kMoveToTop), line};
}

} // namespace

// The checks run from the most certain cause to the vaguest, and the first that fits is the
// answer: encoding marks, a right entry lower down, no words at all, a wrong attempt, an entry
// behind '#', and last a file of comments only.
Diagnosis diagnoseHosts(std::string_view bytes, bool whole)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return {"all'inizio del file c'è un BOM (byte EF BB BF), un segno invisibile che alcuni "
                "editor aggiungono",
                "Salva il file come testo semplice, in UTF-8 senza BOM.", 1};
    }
    // UTF-16 is recognised only by its byte order mark, in either byte order.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return {"il file è salvato in UTF-16 (Unicode), con byte invisibili all'inizio",
                "Salva il file come testo semplice, in UTF-8 senza BOM.", 1};
    }
    const std::vector<std::size_t> starts = lineStarts(bytes);

    // The right entry on a line of its own, below other lines.
    for (std::size_t line = 1; line <= starts.size(); ++line) {
        if (preload::beginsWithPreloadEntry(lineText(bytes, starts, line)))
            return notAtStart(bytes, starts, line);
    }

    const std::vector<Word> first = wordsFrom(bytes, 0, 1);
    // No word was found, but more of the file follows the bytes in hand, so it cannot be called
    // empty. The size given is that of the part examined: 65536 bytes are shown as 64 KiB.
    if (first.empty() && !whole) {
        return {"il file comincia con più di " + std::to_string(bytes.size() / 1024) +
                    " KiB di spazi e righe vuote",
                "Cancella le righe vuote in cima e scrivi sulla prima riga l'indirizzo del "
                "server, il suo nome e #PRE."};
    }
    if (first.empty()) {
        return {"il file è vuoto",
                "Scrivi sulla prima riga l'indirizzo del server, il suo nome e #PRE."};
    }
    // The learner's attempt: the first line that holds more than a comment.
    for (std::size_t line = 1; line <= starts.size(); ++line) {
        std::string_view text = lineText(bytes, starts, line);
        if (text.empty() || isComment(text)) continue;
        // The line's text is a view into `bytes`, so the distance between the two pointers is its
        // offset in the file.
        const std::size_t start = static_cast<std::size_t>(text.data() - bytes.data());
        std::optional<Diagnosis> found = diagnoseEntry(bytes, starts, start);
        // No single line held the right entry, yet its three words can still be right when they
        // are spread over lines, as with #PRE on the line after the name.
        if (!found) return notAtStart(bytes, starts, line);
        // The attempt is not the first thing in the file, so mending its words alone would not be
        // enough; the hint adds the move.
        if (start != first[0].offset) found->hint += " Poi sposta la voce all'inizio del file.";
        // diagnoseEntry leaves the line at 0, so it is filled in here.
        found->line = line;
        return *found;
    }
    // An entry written over the starter file's example keeps the example's '#'.
    for (std::size_t line = 1; line <= starts.size(); ++line) {
        std::string_view text = lineText(bytes, starts, line);
        // Strips signs and blanks in any mixture, so "#", "##" and "# #" before the address all
        // lead to it. Each line that is not blank is a comment by now, since the loop above
        // returns at the first one that is not.
        while (!text.empty() && (text.front() == '#' || isBlank(text.front())))
            text.remove_prefix(1);
        std::vector<Word> words = wordsFrom(text, 0, 1);
        if (!words.empty() && words[0].text == kAddress) {
            return {"la voce alla riga " + std::to_string(line) +
                        " comincia con #, quindi è un commento",
                    "Togli il # all'inizio della riga e porta la voce in cima al file, prima dei "
                    "commenti.",
                    line};
        }
    }
    return {"nel file ci sono solo commenti e manca la voce del server",
            "Scrivi sulla prima riga, prima dei commenti, l'indirizzo del server, il suo nome e "
            "#PRE."};
}
