#pragma once

#include <string>
#include <vector>

// The command line after the program's name, as UTF-8 (program_arguments_posix.cpp,
// program_arguments_windows.cpp).
std::vector<std::string> programArguments(int argc, char* argv[]);
