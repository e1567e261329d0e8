#pragma once

#include <string>
#include <sys/types.h>

// What acting_user_posix.cpp gives the other POSIX files of the launcher, beside what
// acting_user.h gives every system.

// The login name of a user, or their number when the system knows no name for it.
std::string userName(uid_t uid);

// Before starting another program from a process that works for a user with root's real
// user id: the user's ids wholly, for good, so the program gets no more than the user has.
void leaveRootForGood();
