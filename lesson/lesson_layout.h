#pragma once

#include "kit_data.h"

#include <filesystem>
#include <string_view>

// The parts of a learner's lesson folder.
struct LessonPaths {
    explicit LessonPaths(const std::filesystem::path& folder)
        : folder(folder), commands(folder / "comandi"), windows(folder / "windows"),
          readme(commands / "LEGGIMI.txt"), hosts(windows / "lmhosts")
    {
    }
    std::filesystem::path folder;
    std::filesystem::path commands; // where the learner types the commands
    std::filesystem::path windows;
    std::filesystem::path readme;
    std::filesystem::path hosts; // the file of step 2, ../windows/lmhosts seen from comandi/
};

// Lays out comandi/LEGGIMI.txt and windows/lmhosts, keeping a learner's edited lmhosts (and
// an edited LEGGIMI.txt under another name). Says on stdout what it did, on stderr why it
// could not; false then.
bool prepareLesson(const std::filesystem::path& folder, const KitData& kit, std::string_view verb);

// Puts the starter lmhosts back; asks first when stdin is a terminal and `confirmed` is
// false. Returns the exit status.
int resetHosts(const std::filesystem::path& folder, const KitData& kit, bool confirmed);
