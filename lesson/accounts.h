#pragma once

#include "acting_user.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A person's account on this machine.
struct Account {
    std::string name;
    ActingUser user;
    std::filesystem::path home;
    bool hasHome = true;   // the home folder exists
    bool isCaller = false; // whoever runs the launcher (through sudo: whoever ran sudo)
    // Why the system's list names it but it is no learner's (on Windows a group member with
    // no profile on this computer, or a group whose members could not be read); empty for
    // any account that may be one.
    std::string apartBecause;
};

// Every person's account, each once. On POSIX systems from the account database (network
// accounts too): the user numbers that the system gives people (UID_MIN to UID_MAX of
// /etc/login.defs). On Windows from the system's list of profiles: those of people's
// accounts, each by its security identifier (the one that runs the launcher is the caller).
std::vector<Account> peopleAccounts();

// The accounts of a group's members, those whose main group it is and those listed in it,
// whatever their user numbers (root's excepted); nothing, after saying why on stderr, when
// the system knows no such group. On Windows the members of a local group (or a domain's
// group), a domain's group among them read for its accounts where the domain answers, each
// matched to its profile by its security identifier.
std::optional<std::vector<Account>> groupAccounts(std::string_view group);

// The accounts below the numbers that the system gives people (root's excepted), where a
// learner made by hand may end up; none on Windows.
std::vector<Account> accountsBelowPeople();
