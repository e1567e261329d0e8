#pragma once

#include "accounts.h"
#include "acting_user.h"

#include <filesystem>
#include <optional>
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

// A class: the lesson folder in each learner's home, for that learner, in name order; and
// the accounts that are not counted as learners, each with the reason, in one line.
struct ClassList {
    std::vector<Target> learners;
    std::string setApart; // empty when none is
};

// Every person's account, or with a group name every member of the group (nothing when
// the group is unknown). Whoever runs the launcher is no learner of their own class, nor is
// an account without a home; accounts below the people's user numbers that have a lesson
// folder are named in the line too, since only a group brings them in.
std::optional<ClassList> classTargets(const std::optional<std::string>& group);

// Whether something, of any kind, has the folder's name (as far as the caller may tell): a
// folder never prepared has not.
bool mayBeThere(const std::filesystem::path& folder);

// Whether the target's folder, as it is opened now, is its learner's (or root's): an account
// whose home is a classmate's has none of its own.
bool isLearnersOwn(const Target& target);

// The person whose home holds the folder, when that home does not exist.
std::optional<Account> accountWithMissingHome(const std::filesystem::path& folder);
