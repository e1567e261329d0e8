#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/types.h>

// Whose rights the launcher uses for a folder.
struct ActingUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Who controls the folder: the last user other than root to own a part of its path, the
// folder itself included (a link counts as the link's owner's), or root when nobody else
// owns any part. A folder still to be made belongs to whoever controls the part above it.
ActingUser controllerOf(const std::filesystem::path& folder);

// Runs the work with the user's rights and returns its status. When this process is root
// and the user is not, the work runs in a child process that has switched to the user's
// ids, groups and home for good, so that nothing planted in the user's folders reaches
// further than the user could reach themselves. Otherwise it runs here.
int runAs(const ActingUser& user, const std::function<int()>& work);
