#pragma once

#include "folder.h"
#include "kit_data.h"

#include <grix/scenario.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The names of a learner's lesson folder.
struct LessonPaths {
    static constexpr std::string_view kCommands = "comandi"; // where the learner types
    static constexpr std::string_view kWindows = grix::HostsFolderName;
    static constexpr std::string_view kReadme = "LEGGIMI.txt";
    static constexpr std::string_view kHosts = grix::HostsFileName;

    explicit LessonPaths(const std::filesystem::path& folder)
        : folder(folder), commands(folder / kCommands), windows(folder / kWindows),
          readme(commands / kReadme), hosts(windows / kHosts)
    {
    }
    std::filesystem::path folder;
    std::filesystem::path commands;
    std::filesystem::path windows;
    std::filesystem::path readme;
    std::filesystem::path hosts;
};

// The lesson folder and its two folders, open for changing them.
struct OpenLesson {
    Folder root;
    Folder commands;
    Folder windows;
};

// Opens the lesson's folders, making what is missing when asked. Each must be a real
// folder (never a link) of the user who runs this, and writable. Says why on stderr when
// not.
std::optional<OpenLesson> openForChange(const std::filesystem::path& folder, bool makeMissing);

// Lays out comandi/LEGGIMI.txt and windows/lmhosts, keeping a learner's edited lmhosts (and
// an edited LEGGIMI.txt under another name). Says on stdout what it did, on stderr why it
// could not; false then.
bool prepareLesson(const std::filesystem::path& folder, const KitData& kit);

// Whether the path is the folder or lies inside it, as written.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// Asks the question on the terminal, with [s/N]; true for a yes.
bool confirmedOnTerminal(const std::string& question);

// Puts the starter lmhosts back, keeping the one there before beside it; asks first unless
// `confirmed`. Returns the exit status.
int resetHosts(const std::filesystem::path& folder, const KitData& kit, bool confirmed);
