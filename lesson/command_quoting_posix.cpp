/*
 * Builds shell words from paths, choosing the lightest quoting that keeps each path one word; the
 * rename hint quotes both its paths this way.
 */
#include "command_quoting.h"

#include "messages.h"

namespace fs = std::filesystem;

std::string commandQuoted(const fs::path& path)
{
    const std::string& text = path.native();
    constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789/._-+";
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
    // Nothing here needs escaping for the terminal, so single quotes do, and a quote inside
    // closes, escapes and reopens them: it's becomes 'it'\''s'.
    if (shown(text) == text) {
        std::string quoted = "'";
        for (char c : text) {
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (char c : text) {
        // Inside $'...' a backslash starts an escape, so the path's own are doubled before `shown`
        // adds its \xHH.
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // Escapes the rest: every byte the terminal would act on becomes \xHH.
    return shown(std::string_view(quoted)) + "'";
}

std::string renameCommand(const fs::path& from, const fs::path& to)
{
    return "mv " + commandQuoted(from) + " " + commandQuoted(to);
}
