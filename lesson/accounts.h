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

// Every person's account, from the system's account database (network accounts too): the
// user numbers that the system gives people (UID_MIN to UID_MAX of /etc/login.defs), each
// name once, in name order.
std::vector<Account> peopleAccounts();
