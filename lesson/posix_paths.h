#pragma once

#include <filesystem>
#include <sys/types.h>
#include <system_error>

// How far a path opened part by part from / got (folder_posix.cpp): each part is opened
// without following a link, and a link is followed only where nobody but root (or the user
// who runs this) could have made or changed it: their own link, in a folder that no one
// else may change.
struct PathReach {
    int fd = -1;      // the deepest folder opened, for the caller to close
    dev_t device = 0; // and what it is
    ino_t inode = 0;
    std::filesystem::path reached; // its path, a leading part of the one asked for
    bool whole = false;            // the whole path, its last part a real folder
    std::error_code stop;          // why it stopped short
    // The last user other than root to own a part met on the way (a refused link counts as
    // its owner's), and that part's group; root when there was none.
    uid_t controller = 0;
    gid_t controllerGroup = 0;
};
PathReach reachPath(const std::filesystem::path& path);

// From now on in this process, opening `path` as a folder must give the folder with that
// device and inode (or fail with resource_unavailable_try_again): what was decided from it
// holds for it alone.
void pinFolder(const std::filesystem::path& path, dev_t device, ino_t inode);
