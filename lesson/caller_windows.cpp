#include "caller.h"

#include "command_quoting.h"
#include "windows_support.h"

namespace fs = std::filesystem;

std::string launcherCommand()
{
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
    if (length == 0 || length >= 32768) return "grix-lezione.exe";
    return commandQuoted(fs::path(std::wstring(buffer, length)));
}

// The administrator works with its own rights (acting_user_windows.cpp), so the texts that
// speak to whoever runs the launcher are true as they stand.
bool hasEveryRight()
{
    return false;
}

std::string withEveryRight(std::string_view command)
{
    return std::string(command);
}

bool worksAsAnother(const ActingUser&)
{
    return false;
}
