#pragma once

#include "acting_user.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the launcher does differently on each system, outside files and users: its command
// line, its standard streams, paths as text, and the few words of its messages that name
// the system's own ways. One implementation per system (platform_posix.cpp,
// platform_windows.cpp).

// The command line after the program's name, as UTF-8.
std::vector<std::string> programArguments(int argc, char* argv[]);

// Gets the standard streams ready: a failed write must be seen as one, and on a Windows
// console accented letters must show as they are.
void setUpStandardStreams();

bool inputIsTerminal();

// The status to end with, once the user has seen why it failed: on Windows a launcher that
// had a console window of its own (a Start-menu entry) waits for Enter before the window
// closes with it.
int endingStatus(int status);

// The user's home (on Windows the profile folder) as the system knows it.
std::optional<std::filesystem::path> homeFolder();

// A path as UTF-8 text, and back.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(std::string_view text);

// A folder named on the command line as a full path without a last separator, in the form
// it was given: on Windows a share's path (\\server\share\...) or a \\?\ path stays one.
std::filesystem::path fullPath(std::string_view given);

// A full path's last name and the folder above it; nothing for a root (on Windows a drive's
// or a share's too, in whatever form it is written).
struct LastName {
    std::filesystem::path above;
    std::string name;
};
std::optional<LastName> lastNameOf(const std::filesystem::path& path);

// A path as the system's command line needs it: plain, or quoted so that it stays one word
// (on POSIX systems as $'...' with \xHH escapes when it holds bytes that `shown` escapes; on
// Windows as the command prompt takes it, %NAME% left alone).
std::string commandQuoted(const std::filesystem::path& path);

// Who started the launcher, as its texts need it (asked once, before any switch of user):
// whether they have every right (root; an administrator), and the words that start the
// launcher in their shell (on POSIX systems with sudo when it was started with sudo; on
// Windows by its full path, since the kit does not put it on PATH).
bool hasEveryRight();
std::string launcherCommand();
// The same words for another command that needs every right.
std::string withEveryRight(std::string_view command);

// Whether the work on this user's folder runs with the user's rights rather than the
// caller's (root switched to a learner's ids): then its lines name the learner, not "you".
bool worksAsAnother(const ActingUser& user);

// A command that renames a file, for a hint.
std::string renameCommand(const std::filesystem::path& from, const std::filesystem::path& to);

// The line that points to the check of every learner.
std::string wholeClassHint();

// Words of the messages that differ.
struct PlatformTexts {
    std::string_view openTerminal;     // what to open to begin, after "Per cominciare"
    std::string_view homeFolder;       // the default lesson folder, as a user writes it
    std::string_view openHelp;         // what apri does, in the help
    std::string_view rightsNote;       // how the launcher treats someone else's folder, in the help
    std::string_view askAdministrator; // before a command that checks with every right
};
extern const PlatformTexts kPlatformTexts;

// The launcher's own file; nothing, after saying why on stderr, when the system does not tell.
std::optional<std::filesystem::path> launcherFile();

// The kit's programs that every lesson folder gets a copy of in comandi/, from the
// launcher's folder: on Windows, where the prompt finds a program in its own folder before
// PATH, the three tools and the game window (when the kit has it); none elsewhere, where
// they are on PATH.
struct KitProgramName {
    std::string_view name;
    bool required;
};
std::vector<KitProgramName> programsForLessonFolders();
