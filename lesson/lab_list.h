#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A computer of the lab as the teacher's list names it for the SSH client: a host, user@host
// or an alias of the teacher's SSH configuration.
struct LabComputer {
    std::string name;
    std::size_t line;
};

// The computers of the list file, in its order: one a line, with blank lines and '#'
// comments. Anything else (a name that could be taken for an option, two words, a byte no
// host name has, a name twice) makes it nothing, after saying on stderr which line of the
// file is wrong.
std::optional<std::vector<LabComputer>> readLabList(const std::filesystem::path& file);
