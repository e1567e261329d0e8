/*
 * Takes HOME when it is absolute, otherwise the effective user's password entry.
 */
#include "home_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<fs::path> homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home);
    // The entry sits in static storage, so its text is copied at once.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}
