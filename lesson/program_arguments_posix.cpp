/*
 * Copies the arguments after the program's name; argc 0 gives none.
 */
#include "program_arguments.h"

#include <algorithm>

std::vector<std::string> programArguments(int argc, char* argv[])
{
    return {argv + std::min(argc, 1), argv + argc};
}
