/*
 * Finds the launcher through the /proc/self/exe link and names no programs to copy, so loadKitData
 * leaves its program list empty here.
 */
#include "kit_programs.h"

#include "messages.h"

namespace fs = std::filesystem;

std::optional<fs::path> launcherFile()
{
    std::error_code error;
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
