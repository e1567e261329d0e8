#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Whether step 2 of the lesson is done in a folder, and if not what is wrong.
struct Verdict {
    bool done = false;
    bool prepared = true; // false when the lesson folder is not there at all
    std::string what;     // why not, to follow "Passo 2 non ancora fatto: "
    std::string hint;     // what to do about it; may be empty
    std::size_t line = 0; // the hosts file's line that `what` is about; 0 for none
};

// Looks at the folder with the rights of whoever runs it.
Verdict checkLesson(const std::filesystem::path& folder);
