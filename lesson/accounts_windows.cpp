#include "accounts.h"

#include "messages.h"
#include "windows_rules.h"
#include "windows_support.h"

#include <sddl.h>

namespace {

constexpr const wchar_t* kProfileList =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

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

ProfileName nameOf(const std::wstring& sid, const std::filesystem::path& home)
{
    ProfileName name{narrowed(sid), "", ""};
    PSID binary = nullptr;
    if (ConvertStringSidToSidW(sid.c_str(), &binary)) {
        name.name = accountName(binary, &name.domain);
        LocalFree(binary);
    }
    // An account removed or of a domain out of reach: the profile's folder still names it.
    if (name.name.empty()) {
        name.name = narrowed(home.filename().wstring());
        name.domain.clear();
    }
    return name;
}

// The account that runs the launcher, whose own profile is no learner's.
std::wstring ownSid()
{
    std::wstring sid;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
    unsigned char buffer[256];
    DWORD size = 0;
    LPWSTR text = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

} // namespace

std::vector<Account> peopleAccounts()
{
    std::vector<Account> accounts;
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, &list) !=
        ERROR_SUCCESS)
        return accounts;
    // Each profile once, by its security identifier: a local account and a domain's of the
    // same name are two people.
    const std::wstring own = ownSid();
    std::vector<ProfileName> names;
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof sid / sizeof sid[0];
        const LONG status =
            RegEnumKeyExW(list, index, sid, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || !isPersonSid(sid)) continue;
        const std::filesystem::path home = profileFolder(list, sid);
        if (home.empty()) continue;
        names.push_back(nameOf(sid, home));
        Account account;
        account.home = home;
        account.isCaller = _wcsicmp(sid, own.c_str()) == 0;
        // A profile whose folder is gone is listed apart, as an account without a home.
        const DWORD gone = GetFileAttributesW(home.c_str()) == INVALID_FILE_ATTRIBUTES
                               ? GetLastError()
                               : ERROR_SUCCESS;
        account.hasHome = gone != ERROR_FILE_NOT_FOUND && gone != ERROR_PATH_NOT_FOUND;
        accounts.push_back(std::move(account));
    }
    RegCloseKey(list);
    const std::vector<std::string> labels = profileLabels(names);
    for (std::size_t i = 0; i < accounts.size(); ++i)
        accounts[i].name = accounts[i].user.name = labels[i];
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
