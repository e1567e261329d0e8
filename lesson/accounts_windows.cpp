/*
 * Builds the account list from the registry's list of profiles, with security identifiers as the
 * key that joins everything. For people, the profiles are filtered by identifier; for a group, its
 * members are read through the network management calls and matched to the profiles. Both ways end
 * in the same step, which names the chosen profiles, checks their folders and marks the caller's.
 * Group members left without a profile, and groups that could not be read, are added after these
 * with a reason. User and group numbers stay at 0 here.
 */
#include "accounts.h"

#include "messages.h"
#include "windows_rules.h"
#include "windows_support.h"

#include <dsgetdc.h>
#include <lm.h>
#include <sddl.h>

namespace {

constexpr const wchar_t* kProfileList =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

std::wstring profileFolder(HKEY list, const std::wstring& sid)
{
    wchar_t raw[32768];
    // RegGetValueW counts in bytes, 65536 here, while ExpandEnvironmentStringsW below counts in
    // characters, 32768.
    DWORD size = sizeof raw;
    if (RegGetValueW(list, sid.c_str(), L"ProfileImagePath",
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, raw,
                     &size) != ERROR_SUCCESS)
        return {};
    wchar_t expanded[32768];
    const DWORD length = ExpandEnvironmentStringsW(raw, expanded, 32768);
    // The length includes the closing null; 0 is a failure and more than 32768 means the text did
    // not fit, and in both cases the unexpanded path serves.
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
        // Cleared as well, so that a folder's name is not joined to a domain left by the lookup.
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
    // Room for a TOKEN_USER and the identifier it points to, which lies in the same buffer: at
    // most 16 + 68 = 84 bytes on 64-bit Windows. The identifier must become text before the buffer
    // goes; when the token cannot be read the text stays empty and matches no profile.
    unsigned char buffer[256];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
        sid = sidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
    CloseHandle(token);
    return sid;
}

struct Profile {
    std::wstring sid; // the key of the system's list: a backup's ends in ".bak"
    std::filesystem::path home;
};

// Every profile of the system's list that names a folder.
std::vector<Profile> profiles()
{
    std::vector<Profile> found;
    HKEY list = nullptr;
    // KEY_WOW64_64KEY asks for the 64-bit view of the registry even from a 32-bit build, which
    // would otherwise start from the 32-bit one.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ | KEY_WOW64_64KEY, &list) !=
        ERROR_SUCCESS)
        return found;
    wchar_t sid[256];
    for (DWORD index = 0;; ++index) {
        // Reset on each round: the call replaces the buffer's size with the length of the name it
        // read, and a longer key after it would not fit.
        DWORD length = sizeof sid / sizeof sid[0];
        const LONG status =
            RegEnumKeyExW(list, index, sid, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        std::filesystem::path home = profileFolder(list, sid);
        if (!home.empty()) found.push_back({sid, std::move(home)});
    }
    RegCloseKey(list);
    return found;
}

// The profiles' accounts, each by its security identifier: a local account and a domain's of
// the same name are two people.
std::vector<Account> accountsOf(const std::vector<Profile>& chosen)
{
    const std::wstring own = ownSid();
    std::vector<Account> accounts;
    std::vector<ProfileName> names;
    for (const Profile& profile : chosen) {
        names.push_back(nameOf(profile.sid, profile.home));
        Account account;
        account.home = profile.home;
        // The whole key is compared, so a ".bak" copy of the caller's own profile is not marked.
        account.isCaller = _wcsicmp(profile.sid.c_str(), own.c_str()) == 0;
        // A profile whose folder is gone is listed apart, as an account without a home.
        const DWORD gone = GetFileAttributesW(profile.home.c_str()) == INVALID_FILE_ATTRIBUTES
                               ? GetLastError()
                               : ERROR_SUCCESS;
        // Only the two not-found errors make the home missing; a folder closed to this process,
        // with ERROR_ACCESS_DENIED, still counts as there.
        account.hasHome = gone != ERROR_FILE_NOT_FOUND && gone != ERROR_PATH_NOT_FOUND;
        accounts.push_back(std::move(account));
    }
    // Labels are made once every name is known; names and accounts grew side by side, so label i
    // goes to account i.
    const std::vector<std::string> labels = profileLabels(names);
    for (std::size_t i = 0; i < accounts.size(); ++i)
        accounts[i].name = accounts[i].user.name = labels[i];
    return accounts;
}

// The accounts of a domain's group (DOMAIN\name), from one of the domain's controllers;
// false when the domain does not answer.
bool domainGroupAccounts(const std::wstring& domainAndName, std::vector<GroupMember>& accounts)
{
    // "SCHOOL\class3" splits into the domain "SCHOOL" and the group "class3"; a name without a
    // backslash gives no domain to ask.
    const std::size_t slash = domainAndName.find(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring domain = domainAndName.substr(0, slash);
    const std::wstring group = domainAndName.substr(slash + 1);
    PDOMAIN_CONTROLLER_INFOW controller = nullptr;
    if (DsGetDcNameW(nullptr, domain.c_str(), nullptr, nullptr, 0, &controller) != ERROR_SUCCESS)
        return false;
    // Copied because the next line frees the memory that holds it.
    const std::wstring server = controller->DomainControllerName;
    NetApiBufferFree(controller);
    // What earlier pages added stays in the list when a later page fails and the answer is false.
    return forEachPage<GROUP_USERS_INFO_0>(
        [&](BYTE** buffer, DWORD* read, DWORD* total, DWORD_PTR* resume) {
            return NetGroupGetUsers(server.c_str(), group.c_str(), 0, buffer,
                                    MAX_PREFERRED_LENGTH, read, total, resume);
        },
        [&](const GROUP_USERS_INFO_0* users, DWORD read) {
            for (DWORD i = 0; i < read; ++i) {
                const std::wstring user = domain + L"\\" + users[i].grui0_name;
                unsigned char sid[SECURITY_MAX_SID_SIZE];
                DWORD sidSize = sizeof sid;
                wchar_t found[256];
                DWORD foundSize = sizeof found / sizeof found[0];
                SID_NAME_USE use;
                // Not found by its name: named, with no identifier to match a profile.
                const bool known = LookupAccountNameW(server.c_str(), user.c_str(), sid,
                                                      &sidSize, found, &foundSize, &use);
                accounts.push_back({known ? sidText(sid) : user, narrowed(user), true});
            }
            return true;
        }) == NERR_Success;
}

// The members of a local group, a domain's group among them read for its accounts.
NET_API_STATUS localGroupMembers(const std::wstring& group, std::vector<GroupMember>& members)
{
    return forEachPage<LOCALGROUP_MEMBERS_INFO_2>(
        [&](BYTE** buffer, DWORD* read, DWORD* total, DWORD_PTR* resume) {
            return NetLocalGroupGetMembers(nullptr, group.c_str(), 2, buffer,
                                           MAX_PREFERRED_LENGTH, read, total, resume);
        },
        [&](const LOCALGROUP_MEMBERS_INFO_2* listed, DWORD read) {
            for (DWORD i = 0; i < read; ++i) {
                const std::wstring sid = sidText(listed[i].lgrmi2_sid);
                const wchar_t* name = listed[i].lgrmi2_domainandname;
                const std::wstring shownName = name && *name ? name : sid;
                // Only a domain's group is opened. A well-known group, such as Everyone, and a
                // local group are entered themselves, marked false like a domain's group that
                // could not be read; the rest, deleted or unknown accounts included, are entered
                // as accounts, marked true.
                switch (listed[i].lgrmi2_sidusage) {
                case SidTypeGroup:
                    if (!domainGroupAccounts(shownName, members))
                        members.push_back({sid, narrowed(shownName), false});
                    break;
                case SidTypeWellKnownGroup:
                case SidTypeAlias:
                    members.push_back({sid, narrowed(shownName), false});
                    break;
                default:
                    members.push_back({sid, narrowed(shownName), true});
                }
            }
            return true;
        });
}

// The members of the group named: a local group's, or a domain's group's given by its name.
std::optional<std::vector<GroupMember>> groupMembers(std::string_view group)
{
    const std::wstring name = widened(group);
    std::vector<GroupMember> members;
    const NET_API_STATUS status = localGroupMembers(name, members);
    if (status == NERR_Success) return members;
    if (status == ERROR_ACCESS_DENIED) {
        complain("non ho il permesso di leggere i membri del gruppo '" + shown(group) +
                 "': rifai il comando da amministratore.");
        return std::nullopt;
    }
    // Only the two not-found answers lead on to the domain's groups; another failure ends here, so
    // that it is not reported as a missing group.
    if (status != NERR_GroupNotFound && status != ERROR_NO_SUCH_ALIAS) {
        complain("non riesco a leggere i membri del gruppo '" + shown(group) + "' (errore " +
                 std::to_string(status) + ").");
        return std::nullopt;
    }
    unsigned char sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    wchar_t domain[256];
    DWORD domainSize = sizeof domain / sizeof domain[0];
    SID_NAME_USE use;
    const std::size_t slash = name.find(L'\\');
    // The domain comes from the lookup and not from what was typed, so "class3" alone becomes
    // "SCHOOL\class3" when the system finds it in SCHOOL.
    const std::wstring bare = slash == std::wstring::npos ? name : name.substr(slash + 1);
    if (LookupAccountNameW(nullptr, name.c_str(), sid, &sidSize, domain, &domainSize, &use) &&
        use == SidTypeGroup) {
        if (domainGroupAccounts(std::wstring(domain) + L"\\" + bare, members)) return members;
        complain("il gruppo '" + shown(group) +
                 "' è di un dominio che ora non risponde: non posso leggerne i membri.");
        return std::nullopt;
    }
    complain("non trovo il gruppo '" + shown(group) + "' fra i gruppi del sistema.");
    return std::nullopt;
}

} // namespace

std::vector<Account> peopleAccounts()
{
    std::vector<Profile> people;
    for (Profile& profile : profiles())
        if (isPersonSid(profile.sid)) people.push_back(std::move(profile));
    return accountsOf(people);
}

std::optional<std::vector<Account>> groupAccounts(std::string_view group)
{
    const std::optional<std::vector<GroupMember>> members = groupMembers(group);
    if (!members) return std::nullopt;
    const std::vector<Profile> all = profiles();
    std::vector<std::wstring> sids;
    for (const Profile& profile : all)
        sids.push_back(profile.sid);
    // The indexes that come back refer to sids, which was filled in the order of all, so they
    // serve for all too.
    const GroupClass found = groupClass(sids, *members);
    std::vector<Profile> chosen;
    for (const std::size_t index : found.profiles)
        chosen.push_back(all[index]);
    std::vector<Account> accounts = accountsOf(chosen);
    // Such an entry has no home path, and hasHome must be cleared because it starts as true.
    const auto apart = [&accounts](const std::string& name, const char* why) {
        Account account;
        account.name = account.user.name = name;
        account.hasHome = false;
        account.apartBecause = why;
        accounts.push_back(std::move(account));
    };
    for (const std::string& name : found.withoutProfile)
        apart(name, "senza profilo su questo computer");
    for (const std::string& name : found.unread)
        apart(name, "gruppo di cui non posso leggere i membri");
    return accounts;
}

std::vector<Account> accountsBelowPeople()
{
    return {};
}
