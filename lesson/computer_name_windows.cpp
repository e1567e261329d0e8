#include "computer_name.h"

#include "messages.h"
#include "windows_support.h"

std::string thisComputerName()
{
    // The host name as the network knows it, as on Linux, not the upper-case NetBIOS name.
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "localhost";
    return shown(narrowed(std::wstring_view(name, size)));
}
