/*
 * Answers the launcher's system questions on POSIX: who is running it, where the home and the
 * program are, and how paths and commands must be spelled for a shell. Rights are read from the
 * effective user id at each call, so answers change once the process switches user.
 * launcherCommand and withEveryRight share one sudo test, and commandQuoted relies on `shown` to
 * find and escape the bytes a terminal would act on.
 */
#include "platform.h"

#include "messages.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Filled by position, so the order must follow the fields of PlatformTexts.
const PlatformTexts kPlatformTexts = {
    "apri un terminale",
    "~/",
    "prepara se serve e apre un terminale in comandi/",
    "Lanciato da root sulla cartella di uno studente, lavora con i diritti\n"
    "dello studente. ",
    "Controlla come root, per esempio: sudo ",
};

std::vector<std::string> programArguments(int argc, char* argv[])
{
    // With argc 0 both ends are argv itself, which gives an empty list instead of a range that
    // runs backwards.
    return {argv + std::min(argc, 1), argv + argc};
}

void setUpStandardStreams()
{
    // A closed pipe is an error to report, not a reason to die in silence.
    std::signal(SIGPIPE, SIG_IGN);
}

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO);
}

int endingStatus(int status)
{
    return status;
}

std::optional<fs::path> homeFolder()
{
    const char* home = std::getenv("HOME");
    // An empty or relative HOME is passed over in favour of the user database.
    if (home && *home == '/') return fs::path(home);
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}

std::string pathText(const fs::path& path)
{
    return path.native();
}

fs::path pathFromText(std::string_view text)
{
    return fs::path(text);
}

fs::path fullPath(std::string_view given)
{
    std::error_code error;
    fs::path folder = fs::absolute(pathFromText(given), error).lexically_normal();
    // After normalising, "/a/b/" still ends in a separator and has no last name; its parent is
    // "/a/b". The root has none either, but must stay.
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    return folder;
}

std::optional<LastName> lastNameOf(const fs::path& path)
{
    if (!path.has_relative_path() || !path.has_filename()) return std::nullopt;
    return LastName{path.parent_path(), path.filename().native()};
}

std::string wholeClassHint()
{
    return "Per controllare tutta la classe: sudo grix-lezione controlla --classe";
}

std::string commandQuoted(const fs::path& path)
{
    const std::string& text = path.native();
    constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789/._-+";
    // An empty path is not plain: unquoted it would vanish from the command, so it becomes ''.
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
    if (shown(text) == text) {
        std::string quoted = "'";
        for (char c : text) {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: l'aula becomes 'l'\''aula'.
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (char c : text) {
        // Has to happen before `shown` adds its own backslashes, which the shell must read as
        // escapes. A name made of a, a newline and b ends as $'a\x0Ab'.
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // Escapes the rest: every byte the terminal would act on becomes \xHH.
    return shown(std::string_view(quoted)) + "'";
}

bool hasEveryRight()
{
    return ::geteuid() == 0;
}

namespace {

// A root shell gets the launcher's name alone; a teacher's shell that ran it through sudo
// needs sudo again.
bool startedWithSudo()
{
    // sudo sets SUDO_UID for the command it runs; a root login normally lacks it.
    return ::geteuid() == 0 && std::getenv("SUDO_UID") != nullptr;
}

} // namespace

std::string launcherCommand()
{
    return withEveryRight("grix-lezione");
}

std::string withEveryRight(std::string_view command)
{
    return (startedWithSudo() ? "sudo " : "") + std::string(command);
}

bool worksAsAnother(const ActingUser& user)
{
    return ::geteuid() == 0 && user.uid != 0;
}

std::string renameCommand(const fs::path& from, const fs::path& to)
{
    return "mv " + commandQuoted(from) + " " + commandQuoted(to);
}

std::optional<fs::path> launcherFile()
{
    std::error_code error;
    // On Linux this link leads to the running executable, however it was started.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) return program;
    complain("non trovo la cartella del programma stesso (/proc/self/exe: " + reasonText(error) +
             ").");
    return std::nullopt;
}

std::vector<KitProgramName> programsForLessonFolders()
{
    return {};
}
