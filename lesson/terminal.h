#pragma once

#include <filesystem>

// Starts a terminal window in `folder`, with the kit's programs on its PATH and a line that
// points the learner to LEGGIMI.txt: Debian's chosen terminal first, then the usual ones.
// True once one runs. When none starts, says on stdout how to go on by hand, and in a
// message on the desktop too when stdout is no terminal (the launcher started from a menu).
bool openTerminalIn(const std::filesystem::path& folder,
                    const std::filesystem::path& programFolder);

// Whether the lesson in `folder` may be opened here: on Windows not in another person's
// folder (an administrator's apri on a learner's), since a prompt there would run what that
// person put in it with this user's rights; says why on stderr. Elsewhere apri works with
// the folder's owner's rights, so always.
bool mayOpenTerminalIn(const std::filesystem::path& folder);
