#include "terminal.h"

#include "acting_user_posix.h"
#include "command_quoting.h"
#include "messages.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A terminal and the option after which it runs a command with its arguments.
struct TerminalProgram {
    std::string_view name;
    std::string_view runOption;
};

constexpr TerminalProgram kTerminals[] = {
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},
    {"terminator", "-x"},
    {"xterm", "-e"},
};

// A program that says something on the desktop, and the options before the text.
struct DesktopMessage {
    std::string_view name;
    std::vector<std::string_view> options;
};

const DesktopMessage kDesktopMessages[] = {
    {"notify-send", {"--urgency=critical", "Grix"}},
    {"zenity", {"--error", "--title=Grix", "--text"}},
    {"kdialog", {"--title", "Grix", "--error"}},
    {"xmessage", {"-center"}},
};

// A program that fails at once (a broken terminal) does so within this time.
constexpr auto kStartWait = std::chrono::milliseconds(1500);
constexpr auto kStartPoll = std::chrono::milliseconds(20);

// Only absolute folders of PATH: a relative one would name a file in whatever folder the
// program is started in, which is the learner's comandi/.
std::optional<fs::path> findProgram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path folder(rest.substr(0, colon));
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        if (!folder.is_absolute()) continue;
        const fs::path candidate = folder / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::eaccess(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string pagerCommand()
{
    return findProgram("less") || !findProgram("more") ? "less LEGGIMI.txt" : "more LEGGIMI.txt";
}

// The lesson's programs lie beside the launcher, in the build tree as much as installed.
void putOnPath(const fs::path& programFolder)
{
    const char* path = std::getenv("PATH");
    std::string value = programFolder.string();
    if (path && *path) value += std::string(":") + path;
    ::setenv("PATH", value.c_str(), 1);
}

std::string loginShell()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_shell && *entry->pw_shell ? entry->pw_shell : "/bin/sh";
}

// Starts the program on its own, in the folder; true unless it fails within a moment.
bool started(const fs::path& program, std::vector<std::string> args, const fs::path& folder)
{
    args.insert(args.begin(), program.filename().string());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::cout.flush();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        leaveRootForGood();
        ::setsid();
        std::signal(SIGPIPE, SIG_DFL);
        if (::chdir(folder.c_str()) == 0) ::execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    const auto giveUp = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        // Some terminals hand the window to a server and end at once, successfully.
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return true;
        std::this_thread::sleep_for(kStartPoll);
    }
    return true;
}

void showOnDesktop(const std::string& text)
{
    for (const DesktopMessage& message : kDesktopMessages) {
        const std::optional<fs::path> program = findProgram(message.name);
        if (!program) continue;
        std::vector<std::string> args(message.options.begin(), message.options.end());
        args.push_back(text);
        if (started(*program, args, "/")) return;
    }
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

void sayWhatToDo(const std::string& why, const fs::path& folder)
{
    const std::string text = why + "\nApri tu un terminale, scrivi  cd " + commandQuoted(folder) +
                             "  e leggi LEGGIMI.txt (per esempio con: " + pagerCommand() + ").";
    std::cout << text << "\n";
    if (!::isatty(STDOUT_FILENO) && hasDisplay()) showOnDesktop(text);
}

} // namespace

bool mayOpenTerminalIn(const fs::path&)
{
    return true;
}

bool openTerminalIn(const fs::path& folder, const fs::path& programFolder)
{
    // Over a remote text session a terminal window has nowhere to open.
    if (!hasDisplay()) {
        sayWhatToDo("Non c'è uno schermo grafico su cui aprire un terminale.", folder);
        return false;
    }
    const std::string greeting = "Lezione Grix: sei nella cartella comandi. Leggi le istruzioni "
                                 "con: " +
                                 pagerCommand();
    putOnPath(programFolder);
    ::setenv("SHELL", loginShell().c_str(), 1);
    std::string tried;
    for (const TerminalProgram& terminal : kTerminals) {
        const std::optional<fs::path> program = findProgram(terminal.name);
        if (!program) continue;
        if (started(*program,
                    {std::string(terminal.runOption), "/bin/sh", "-c",
                     "printf '%s\\n\\n' \"$1\"; exec \"$SHELL\"", "grix-lezione", greeting},
                    folder))
            return true;
        tried += (tried.empty() ? "" : ", ") + std::string(terminal.name);
    }
    sayWhatToDo(tried.empty() ? "Non trovo un terminale da aprire (x-terminal-emulator)."
                              : "Non riesco ad aprire un terminale: non è partito " + tried + ".",
                folder);
    return false;
}
