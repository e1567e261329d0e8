#include "messages.h"

#include <iostream>
#include <pwd.h>
#include <utility>

void complain(std::string_view text)
{
    std::cerr << "grix-lezione: " << text << '\n';
}

std::string reasonText(const std::error_code& error)
{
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
        {std::errc::too_many_symbolic_link_levels, "troppi collegamenti simbolici"},
        {std::errc::io_error, "errore del disco"},
    };
    for (const auto& [code, text] : kReasons) {
        if (error == code) return std::string(text);
    }
    return "errore di sistema (" + error.message() + ")";
}

std::string reasonText(int errnoValue)
{
    return reasonText(std::error_code(errnoValue, std::generic_category()));
}

std::string userName(uid_t uid)
{
    if (const passwd* entry = ::getpwuid(uid)) return entry->pw_name;
    return "numero " + std::to_string(uid);
}

std::string shellQuoted(const std::filesystem::path& path)
{
    const std::string text = path.string();
    constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789/._-+";
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}
