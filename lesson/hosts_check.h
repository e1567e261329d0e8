#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Whether step 2 of the lesson is done in a folder, and if not what is wrong.
struct Verdict {
    bool done = false;
    std::string what; // why not, to follow "Passo 2 non ancora fatto: "
    std::string hint; // what to do about it; may be empty
};

Verdict checkLesson(const std::filesystem::path& folder);

// controlla: one folder in detail, or one line per folder and a count. Returns the exit
// status: 0 only when step 2 is done in every folder.
int reportChecks(const std::vector<std::filesystem::path>& folders);
