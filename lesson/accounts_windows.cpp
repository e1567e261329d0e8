#include "accounts.h"

#include "messages.h"
#include "windows_support.h"

#include <algorithm>
#include <sddl.h>
#include <set>

namespace {

constexpr const wchar_t* kProfileList =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The system's own profiles: the local system, local service and network service.
bool isSystemSid(std::wstring_view sid)
{
    return sid == L"S-1-5-18" || sid == L"S-1-5-19" || sid == L"S-1-5-20";
}

std::wstring profileFolder(HKEY list, const std::wstring& sid)
{
    wchar_t raw[32768];
    DWORD size = sizeof raw;
    if (RegGetValueW(list, sid.c_str(), L"ProfileImagePath",
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, raw,
                     &size) != ERROR_SUCCESS)
        return {};
    wchar_t expanded[32768];
    const DWORD length = ExpandEnvironmentStringsW(raw, expanded, 32768);
    return length > 0 && length <= 32768 ? std::wstring(expanded) : std::wstring(raw);
}

std::string nameOf(const std::wstring& sid, const std::filesystem::path& home)
{
    PSID binary = nullptr;
    std::string name;
    if (ConvertStringSidToSidW(sid.c_str(), &binary)) {
        name = accountName(binary);
        LocalFree(binary);
    }
    // An account removed or of a domain out of reach: the profile's folder still names it.
    return name.empty() ? narrowed(home.filename().wstring()) : name;
}

} // namespace

std::vector<Account> peopleAccounts()
{
    std::vector<Account> accounts;
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, &list) !=
        ERROR_SUCCESS)
        return accounts;
    std::set<std::string> seen;
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof sid / sizeof sid[0];
        const LONG status =
            RegEnumKeyExW(list, index, sid, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || isSystemSid(sid)) continue;
        const std::filesystem::path home = profileFolder(list, sid);
        if (home.empty()) continue;
        std::string name = nameOf(sid, home);
        if (!seen.insert(name).second) continue;
        Account account;
        account.name = name;
        account.user.name = name;
        account.home = home;
        accounts.push_back(std::move(account));
    }
    RegCloseKey(list);
    std::sort(accounts.begin(), accounts.end(),
              [](const Account& a, const Account& b) { return a.name < b.name; });
    return accounts;
}

// Windows groups are not read yet: a class is every profile.
std::optional<std::vector<Account>> groupAccounts(std::string_view)
{
    complain("su Windows --classe non legge ancora i gruppi: usa --classe da solo.");
    return std::nullopt;
}

std::vector<Account> accountsBelowPeople()
{
    return {};
}
