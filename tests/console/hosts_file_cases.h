#pragma once

#include "lesson_folder.h"

#include <ostream>
#include <string>
#include <vector>

// What the name-cache reload makes of a hosts file.
enum class Reload { Preloads, Fails, CannotOpen };

// One hosts file of the reload's table; the lesson launcher's check must agree with it.
struct HostsFileCase {
    std::string name;
    Hosts hosts;
    Reload reload;
};

inline void PrintTo(const HostsFileCase& row, std::ostream* os)
{
    *os << row.name;
}

const std::vector<HostsFileCase>& hostsFileCases();

// The hosts file a new lesson folder starts with.
std::string starterHostsFile();
