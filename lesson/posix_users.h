#pragma once

#include <string>
#include <sys/types.h>

// The login name of a user, or their number when the system knows no name for it.
std::string userName(uid_t uid);
