/*
 * Produces the launcher's terminal output and holds the state that output depends on. A
 * ReaderScope swaps theReader for the work on one folder, and complain and tell look there for the
 * prefix and the stream; rememberCaller fills theCaller, which the hints read later, so it has to
 * run first. Error codes become short Italian phrases, and bytes unfit for a terminal become
 * escapes. The first failed write to standard output is kept in lostOutput, which
 * withOutputChecked turns into the exit status.
 */
#include "messages.h"

#include "caller.h"
#include "command_quoting.h"
#include "path_text.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

Reader theReader;

// Who started the launcher, kept from before any switch to a learner's ids.
struct Caller {
    bool everyRight = false;
    std::string launcher = "grix-lezione";
    // On POSIX systems either empty or "sudo " with its space, because rootHint joins it to the
    // command with nothing between.
    std::string sudo; // what goes before a command that only root may run
};
Caller theCaller;

void appendEscaped(std::string& into, std::string_view bytes)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Unsigned, so that a byte from 0x80 up gives an index from 0 to 15 and not a negative one.
    for (unsigned char c : bytes) {
        into += "\\x";
        into += kDigits[c >> 4];
        into += kDigits[c & 0xF];
    }
}

// The length of the well-formed UTF-8 character at the start of `bytes` and its code
// point, or 0 when the bytes there are not one.
std::size_t utf8Character(std::string_view bytes, char32_t& point)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; the loop in `shown` calls this only while some are left.
    const unsigned char lead = byte(0);
    // C0 and C1 could only start overlong forms, and F5 and above only points past U+10FFFF, so
    // they count as broken, as does a stray continuation byte.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || length > bytes.size()) return 0;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // "È" is C3 88: 0x03, then (0x03 << 6) | 0x08 = 0xC8.
    point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Smallest point that needs each length, indexed by length. E0 80 80 decodes to 0, below
    // 0x800, so it is refused as overlong; surrogates are refused too.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// Characters a terminal acts on instead of showing: controls, line separators and the
// marks that turn the direction of the text.
bool actsOnTerminal(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

} // namespace

const Reader& reader()
{
    return theReader;
}

// The old reader moves into `previous` in the same step that installs the new one. Scopes may
// nest, provided they end in reverse order.
ReaderScope::ReaderScope(Reader reader) : previous(std::exchange(theReader, std::move(reader))) {}

ReaderScope::~ReaderScope()
{
    theReader = std::move(previous);
}

void complain(std::string_view text)
{
    if (!theReader.linePrefix.empty())
        tell(text);
    else
        std::cerr << "grix-lezione: " << text << '\n';
}

void tell(std::string_view line)
{
    std::string text(line);
    // "Ho rimesso" follows the prefix as "ho rimesso"; a name such as LEGGIMI.txt stays.
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    // The second letter tells a sentence from a name in capitals. Only ASCII letters change: a
    // first "È" is two bytes and stays.
    if (!theReader.linePrefix.empty() && text.size() > 1 && isUpper(text[0]) && isLower(text[1]))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    std::cout << theReader.linePrefix << text << '\n';
}

void rememberCaller()
{
    // All three answers depend on the ids the process has now, so a later call could describe the
    // learner instead. The empty command leaves just the words that go in front.
    theCaller = {hasEveryRight(), launcherCommand(), withEveryRight("")};
}

bool callerHasEveryRight()
{
    return theCaller.everyRight;
}

std::string launcherHint(std::string_view verb, const std::filesystem::path& folder)
{
    return theCaller.launcher + " " + std::string(verb) + " " + commandQuoted(folder);
}

std::string rootHint(std::string_view command)
{
    return theCaller.sudo + std::string(command);
}

std::string reasonText(const std::error_code& error)
{
    // The first match wins. Some conditions carry a meaning of the launcher's own, such as
    // result_out_of_range for the old copies, so an error that reaches this table with such a code
    // gets that special text.
    static const std::pair<std::errc, std::string_view> kReasons[] = {
        {std::errc::permission_denied, "permesso negato"},
        {std::errc::operation_not_permitted, "operazione non permessa"},
        {std::errc::no_such_file_or_directory, "non esiste"},
        {std::errc::not_a_directory, "una parte del percorso non è una cartella"},
        {std::errc::is_a_directory, "è una cartella"},
        {std::errc::file_exists, "esiste già"},
        {std::errc::no_space_on_device, "il disco è pieno"},
        {std::errc::read_only_file_system, "il disco è in sola lettura"},
        {std::errc::filename_too_long, "il nome è troppo lungo"},
        {std::errc::too_many_symbolic_link_levels, "è un collegamento simbolico"},
        {std::errc::io_error, "errore del disco"},
        {std::errc::broken_pipe, "chi la leggeva l'ha chiusa"},
        {std::errc::file_too_large, "il file è troppo grande"},
        {std::errc::invalid_argument, "non è un file normale"},
        {std::errc::device_or_resource_busy, "è in uso da un altro programma"},
        {std::errc::too_many_links, "è un collegamento fisico, con più di un nome"},
        {std::errc::value_too_large,
         "è molto più grande di qualsiasi file della lezione (più di 1 MiB) e non lo copio"},
        {std::errc::result_out_of_range,
         "accanto ci sono già 1000 copie vecchie: cancellane qualcuna e riprova"},
        {std::errc::resource_unavailable_try_again, "è cambiata mentre la aprivo"},
    };
    for (const auto& [code, text] : kReasons) {
        if (error == code) return std::string(text);
    }
    return "errore di sistema (" + error.message() + ")";
}

std::string reasonText(int errnoValue)
{
    // errno values belong to the generic category, the one std::errc is compared in.
    return reasonText(std::error_code(errnoValue, std::generic_category()));
}

std::string shown(std::string_view bytes)
{
    std::string text;
    while (!bytes.empty()) {
        char32_t point = 0;
        std::size_t length = utf8Character(bytes, point);
        if (length == 0) {
            // Only one byte is given up, so decoding resumes at the very next one: C3 41 becomes
            // \xC3 followed by a plain A.
            appendEscaped(text, bytes.substr(0, 1));
            bytes.remove_prefix(1);
            continue;
        }
        // The whole character is escaped, byte by byte: U+202E comes out as \xE2\x80\xAE.
        if (actsOnTerminal(point))
            appendEscaped(text, bytes.substr(0, length));
        else
            text.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return text;
}

// A std::string converts equally well to a string_view and to a path; without this overload the
// call would be ambiguous.
std::string shown(const std::string& bytes)
{
    return shown(std::string_view(bytes));
}

std::string shown(const char* bytes)
{
    return shown(std::string_view(bytes));
}

std::string shown(const std::filesystem::path& path)
{
    return shown(std::string_view(pathText(path)));
}

namespace {

// The reason of the first write to standard output that failed, once one has.
int lostOutput = 0;

} // namespace

void noteOutputLost(int errnoValue)
{
    // An error met by an earlier write has lost its reason by now: -1.
    if (lostOutput == 0) lostOutput = errnoValue > 0 ? errnoValue : -1;
}

int outputLostReason()
{
    // Cleared first, so that an errno left by some unrelated call is not reported as the reason.
    errno = 0;
    std::cout.flush();
    // The error flags of stdout and std::cout stay set after an earlier failure, so that one is
    // caught here even when this flush succeeds; errno is then still 0 and is noted as -1.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) noteOutputLost(errno);
    return lostOutput;
}

bool outputLost()
{
    return outputLostReason() != 0;
}

int withOutputChecked(int status)
{
    const int reason = outputLostReason();
    if (reason == 0) return status;
    // A negative reason means the cause is unknown, so the sentence ends without one.
    complain("non riesco a scrivere sull'uscita standard" +
             (reason > 0 ? ": " + reasonText(reason) : std::string()) + ".");
    return 1;
}
