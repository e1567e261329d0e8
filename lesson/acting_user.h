#pragma once

#include "messages.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
// above it. The path is opened part by part, and a link is followed only where nobody but
// root could have made it. On Windows: the owner of the folder or of the nearest part of its
// path that exists, for the teacher's lines only.
ActingUser controllerOf(const std::filesystem::path& folder);

// Runs the work with the rights of whoever controls the folder and returns its status. On
// POSIX systems, when this process is root, the controller is taken from the folder as it
// is opened now, and the work must find that same folder when it opens it again; when the
// controller is not root the work runs in a child process with the user's ids, groups and
// home for every file and permission check, and no capability at all, so that nothing
// planted in the user's folders reaches further than the user could reach themselves. That
// child keeps root's real and saved user ids, so the user cannot signal, trace or limit it,
// and it gets a deadline. Otherwise, and always on Windows, the work runs here.
// When the work could not end (its process stopped, killed or too slow), `unfinished` says
// why, to follow "non ho potuto finire: ", and the status is 1.
int runAs(const std::filesystem::path& folder, const std::function<int()>& work,
          std::string& unfinished);

// Inside the work given to runAs: the user whose rights it runs with, as taken from the
// folder, when runAs gave it that user's rights; nothing when it runs with the caller's own.
std::optional<ActingUser> workingFor();

// The same, saying why on stderr when the work could not end.
inline int runAs(const std::filesystem::path& folder, const std::function<int()>& work)
{
    std::string unfinished;
    const int status = runAs(folder, work, unfinished);
    if (!unfinished.empty()) {
        complain("non ho potuto finire il lavoro sulla cartella " + shown(folder) + ": " +
                 unfinished + ".");
    }
    return status;
}
