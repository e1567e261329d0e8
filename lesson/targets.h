#pragma once

#include "acting_user.h"

#include <filesystem>
#include <string>
#include <vector>

// A lesson folder that a verb works on for someone, and whose rights it uses there.
struct Target {
    std::string owner; // as shown to the teacher
    std::filesystem::path folder;
    ActingUser user;
};

// The folders as given, each for whoever controls it.
std::vector<Target> folderTargets(const std::vector<std::filesystem::path>& folders);

// The lesson folder in every person's home, for that person, in name order.
std::vector<Target> classTargets();
