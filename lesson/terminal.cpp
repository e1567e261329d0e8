/*
 * Turns the running process into a terminal window opened in the lesson folder. openTerminalIn
 * checks for a display, looks for the terminal on PATH, adds the kit's programs to PATH, enters
 * the folder and calls execv. It returns only when one of these steps fails, after printing how to
 * go on by hand.
 */
#include "terminal.h"

#include "messages.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTerminal = "x-terminal-emulator";

std::vector<std::string> pathFolders()
{
    std::vector<std::string> folders;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        // An empty entry means the current folder: "/usr/bin::/bin" gives "/usr/bin", "." and
        // "/bin", and an unset PATH gives just ".".
        folders.emplace_back(folder.empty() ? "." : folder);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

std::optional<fs::path> findProgram(std::string_view name)
{
    for (const std::string& folder : pathFolders()) {
        fs::path candidate = fs::path(folder) / name;
        std::error_code error;
        // A folder can pass the X_OK test too, hence the check for a regular file. The first match
        // in PATH order wins.
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// The lesson's programs lie beside the launcher, in the build tree as much as installed.
void putOnPath(const fs::path& programFolder)
{
    for (const std::string& folder : pathFolders()) {
        std::error_code error;
        // Compares the folders themselves, not their spelling, so a link to the programs' folder
        // counts as already present. An entry that does not exist gives an error and false.
        if (fs::equivalent(folder, programFolder, error)) return;
    }
    const char* path = std::getenv("PATH");
    std::string value = programFolder.string();
    // No colon is added to an empty PATH, since the empty entry after it would mean the current
    // folder.
    if (path && *path) value += std::string(":") + path;
    ::setenv("PATH", value.c_str(), 1);
}

void sayWhatToDo(const fs::path& folder)
{
    std::cout << "Apri tu un terminale, scrivi  cd " << shellQuoted(folder)
              << "  e leggi LEGGIMI.txt (per esempio con: less LEGGIMI.txt).\n";
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (value && *value) return true;
    }
    return false;
}

} // namespace

void openTerminalIn(const fs::path& folder, const fs::path& programFolder)
{
    // Over a remote text session a terminal window has nowhere to open.
    if (!hasDisplay()) {
        std::cout << "Non c'è uno schermo grafico su cui aprire un terminale.\n";
        sayWhatToDo(folder);
        return;
    }
    const std::optional<fs::path> terminal = findProgram(kTerminal);
    if (!terminal) {
        std::cout << "Non trovo un terminale da aprire (" << kTerminal << ").\n";
        sayWhatToDo(folder);
        return;
    }
    // Has to come before execv, which hands the current environment on to the terminal.
    putOnPath(programFolder);
    // The terminal inherits the working folder, so the process moves there first.
    if (::chdir(folder.c_str()) == 0) {
        char* const argv[] = {const_cast<char*>(kTerminal), nullptr};
        ::execv(terminal->c_str(), argv);
    }
    // Reached only if chdir or execv failed, because a successful execv does not return.
    std::cout << "Non riesco ad aprire il terminale " << terminal->string() << " ("
              << reasonText(errno) << ").\n";
    sayWhatToDo(folder);
}
