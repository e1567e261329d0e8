#pragma once

#include "acting_user.h"

#include <string>
#include <string_view>

// Who started the launcher, as its texts need it (asked once, before any switch of user):
// whether they have every right (root; an administrator), and the words that start the
// launcher in their shell (on POSIX systems with sudo when it was started with sudo; on
// Windows by its full path, since the kit does not put it on PATH). One implementation per
// system (caller_posix.cpp, caller_windows.cpp).
bool hasEveryRight();
std::string launcherCommand();
// The same words for another command that needs every right.
std::string withEveryRight(std::string_view command);

// Whether the work on this user's folder runs with the user's rights rather than the
// caller's (root switched to a learner's ids): then its lines name the learner, not "you".
bool worksAsAnother(const ActingUser& user);
