#include "program_arguments.h"

#include "windows_support.h"

#include <shellapi.h>

std::vector<std::string> programArguments(int, char*[])
{
    // The C runtime's own arguments are in the ANSI code page: accented letters of a
    // folder's name would be lost. The program's own name is read as any other argument
    // (after a stand-in), not by the shorter rule for the first one, so that it may be
    // written in several quoted parts, as the hints write a path with % in it.
    const std::wstring line = L"grix " + std::wstring(GetCommandLineW());
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> args;
    for (int i = 2; wide && i < count; ++i)
        args.push_back(narrowed(wide[i]));
    if (wide) LocalFree(wide);
    return args;
}
