#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Whose rights the launcher uses for a folder (acting_user_posix.cpp,
// acting_user_windows.cpp).
struct ActingUser {
    std::uint32_t uid = 0; // the user and group numbers on POSIX systems
    std::uint32_t gid = 0;
    std::string name; // as shown to the teacher
};

// Who controls the folder. On POSIX systems: the last user other than root to own a part of
// its path, the folder itself included (a link counts as the link's owner's), or root when
// nobody else owns any part; a folder still to be made belongs to whoever controls the part
// above it. On Windows: the owner of the folder or of the nearest part of its path that
// exists, for the teacher's lines only.
ActingUser controllerOf(const std::filesystem::path& folder);

// Runs the work with the user's rights and returns its status. On POSIX systems, when this
// process is root and the user is not, the work runs in a child process that has switched
// to the user's ids, groups and home for good, so that nothing planted in the user's
// folders reaches further than the user could reach themselves. Otherwise, and always on
// Windows, it runs here.
int runAs(const ActingUser& user, const std::function<int()>& work);
