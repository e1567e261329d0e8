/*
 * Asks Windows for the launcher's path and lists the programs that loadKitData reads from beside
 * it.
 */
#include "kit_programs.h"

#include "messages.h"
#include "windows_support.h"

namespace fs = std::filesystem;

std::optional<fs::path> launcherFile()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length means a whole path; otherwise the buffer doubles, 260 to 520.
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
    complain("non trovo la cartella del programma stesso (" + reasonText(lastWindowsError()) +
             ").");
    return std::nullopt;
}

std::vector<KitProgramName> programsForLessonFolders()
{
    return {{"Grixstat.exe", true},
            {"Grixnbtstat.exe", true},
            {"Grixnet.exe", true},
            {"Grixrete.exe", false}};
}
