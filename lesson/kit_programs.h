#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Where the kit's programs are (kit_programs_posix.cpp, kit_programs_windows.cpp).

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
