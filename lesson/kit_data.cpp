/*
 * Gathers in memory what a lesson folder is filled with. It finds the launcher, goes from its
 * folder to the data folder, reads the two lesson files, then reads the programs that
 * programsForLessonFolders names. Any failure but an absent optional program ends with nothing, so
 * a caller never gets a half-filled KitData.
 */
#include "kit_data.h"

#include "folder.h"
#include "kit_place.h"
#include "kit_programs.h"
#include "lesson_layout.h"
#include "messages.h"
#include "path_text.h"

namespace fs = std::filesystem;

std::optional<KitData> loadKitData()
{
    const std::optional<fs::path> program = launcherFile();
    if (!program) return std::nullopt;
    KitData kit;
    kit.programFolder = program->parent_path();
    const fs::path data = fullPath(pathText(kit.programFolder / DataFromProgram));

    constexpr std::size_t kLargest = 1 << 20;
    std::error_code error;
    const std::optional<Folder> folder = openFolder(data, error);
    // Each read is tried only if the step before it worked, so `error` still holds the first
    // failure when the message below is built.
    std::optional<std::string> readme =
        folder ? readFileIn(*folder, LessonPaths::kReadme, true, kLargest, error) : std::nullopt;
    std::optional<std::string> hosts =
        readme ? readFileIn(*folder, LessonPaths::kHosts, true, kLargest, error) : std::nullopt;
    if (!readme || !hosts) {
        complain("mancano i file della lezione (" + std::string(LessonPaths::kReadme) + " e " +
                 std::string(LessonPaths::kHosts) + ") nella cartella " + shown(data) + " (" +
                 reasonText(error) + "): reinstalla il kit.");
        return std::nullopt;
    }
    kit.readme = std::move(*readme);
    kit.starterHosts = std::move(*hosts);

    const std::vector<KitProgramName> names = programsForLessonFolders();
    // With no programs to copy, the kit is already complete and the program folder is not opened.
    if (names.empty()) return kit;
    constexpr std::size_t kLargestProgram = 64 << 20;
    const std::optional<Folder> programs = openFolder(kit.programFolder, error);
    for (const KitProgramName& name : names) {
        std::optional<std::string> bytes =
            programs ? readFileIn(*programs, name.name, true, kLargestProgram, error)
                     : std::nullopt;
        if (bytes) {
            kit.programs.push_back({std::string(name.name), std::move(*bytes)});
        } else if (name.required || error != std::errc::no_such_file_or_directory) {
            // An optional program may be absent, but one that is there and cannot be read, for
            // instance for lack of permission, stops the loading as a required one does.
            complain("manca il programma " + std::string(name.name) + " nella cartella " +
                     shown(kit.programFolder) + " (" + reasonText(error) + "): reinstalla il kit.");
            return std::nullopt;
        }
    }
    return kit;
}
