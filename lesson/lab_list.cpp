/*
 * Turns a text file naming a lab's computers into a list of names fit to hand to an SSH client,
 * each with its line number. readLabList loads the file in one bounded read, cuts it into lines,
 * strips comments and blanks, and passes what is left to isComputerName. The first bad or repeated
 * name ends the reading with a complaint, so a caller gets either the complete list or nothing.
 */
#include "lab_list.h"

#include "messages.h"

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Far more than any lab; a bigger file is not a list of computers.
constexpr std::size_t kLongestList = 1 << 20;
constexpr std::size_t kLongestName = 255;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// user@host, host, an alias or an address (IPv6 ones with ':'): never one that begins with
// '-', which the SSH client would read as an option.
bool isComputerName(std::string_view name)
{
    if (name.empty() || name.size() > kLongestName) return false;
    const std::size_t at = name.find('@');
    std::string_view user = at == std::string_view::npos ? std::string_view() : name.substr(0, at);
    std::string_view host = at == std::string_view::npos ? name : name.substr(at + 1);
    if (at != std::string_view::npos && user.empty()) return false;
    for (const std::string_view part : {user, host}) {
        if (part.starts_with('-')) return false;
        for (const char c : part) {
            // A colon passes only in the part that equals the host, so "anna@fe80::1" is accepted
            // and "an:na@pc1" is not. A second '@' falls in the host part and is refused here,
            // since it is no name byte.
            if (!isNameByte(c) && !(c == ':' && part == host)) return false;
        }
    }
    return !host.empty();
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::vector<LabComputer>> readLabList(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        complain("non riesco a leggere l'elenco dei computer " + shown(file) + ".");
        return std::nullopt;
    }
    // One byte more than the limit is asked for: a file of exactly 1048576 bytes fits, and a
    // longer one shows itself by filling the buffer.
    std::string bytes(kLongestList + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLongestList) {
        complain(shown(file) + " è troppo grande per essere un elenco di computer.");
        return std::nullopt;
    }
    std::vector<LabComputer> computers;
    std::map<std::string, std::size_t> seen;
    std::size_t lineNumber = 0;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Without a final newline, end is npos: the line is all that remains, and rest becomes
        // empty, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trimmed(line);
        if (line.empty()) continue;
        const std::string where = shown(file) + ", riga " + std::to_string(lineNumber) + ": ";
        if (!isComputerName(line)) {
            complain(where + "'" + shown(line) +
                     "' non è il nome di un computer (uno per riga: nome, utente@nome o un "
                     "alias della configurazione di ssh; i commenti cominciano con #).");
            return std::nullopt;
        }
        // emplace keeps the entry already there, so earlier leads to the line where the name first
        // stood. The comparison is exact: "PC1" and "pc1" are two names.
        const auto [earlier, fresh] = seen.emplace(std::string(line), lineNumber);
        if (!fresh) {
            complain(where + "il computer '" + std::string(line) + "' c'è già alla riga " +
                     std::to_string(earlier->second) + ".");
            return std::nullopt;
        }
        computers.push_back({std::string(line), lineNumber});
    }
    if (computers.empty()) {
        complain("nell'elenco " + shown(file) + " non c'è nessun computer.");
        return std::nullopt;
    }
    return computers;
}
