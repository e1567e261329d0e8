#include "computer_name.h"

#include "messages.h"
#include "windows_support.h"

std::string thisComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return "localhost";
    return shown(narrowed(std::wstring_view(name, size)));
}
