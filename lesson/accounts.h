#pragma once

#include "acting_user.h"

#include <filesystem>
#include <string>
#include <vector>

// A person's account on this machine.
struct Account {
    std::string name;
    ActingUser user;
    std::filesystem::path home;
};

// Every person's account, each name once, in name order. On POSIX systems from the account
// database (network accounts too): the user numbers that the system gives people (UID_MIN
// to UID_MAX of /etc/login.defs). On Windows from the system's list of profiles: those of
// people's accounts, each by its security identifier, without the one that runs the launcher.
std::vector<Account> peopleAccounts();
