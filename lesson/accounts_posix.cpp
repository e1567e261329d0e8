/*
 * Lists accounts by walking the account database once per call and keeping the entries that a test
 * accepts. Each public function supplies only its test, on the range of user numbers or on a
 * group's members, and the shared walk turns an accepted entry into an Account with its numbers,
 * home and caller mark. The walk uses the C library's single position in the database, so no test
 * may start another walk.
 */
#include "accounts.h"

#include "messages.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's defaults when login.defs does not say.
constexpr uid_t kFirstPersonUid = 1000;
constexpr uid_t kLastPersonUid = 60000;

struct UidRange {
    uid_t first = kFirstPersonUid;
    uid_t last = kLastPersonUid;
};

UidRange personUids()
{
    UidRange range;
    std::ifstream defs("/etc/login.defs");
    std::string line;
    while (std::getline(defs, line)) {
        std::istringstream words(line);
        std::string key;
        std::string value;
        if (!(words >> key >> value)) continue;
        uid_t number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole value must be a decimal number: "60000" is taken, while "0x3E8" stops at the x
        // and leaves the limit as it was.
        if (error != std::errc() || end != value.data() + value.size()) continue;
        if (key == "UID_MIN") range.first = number;
        if (key == "UID_MAX") range.last = number;
    }
    return range;
}

// Who runs the launcher: through sudo, the teacher who ran sudo.
uid_t callerUid()
{
    // SUDO_UID is an ordinary variable that anyone can set, so it counts only with effective user
    // id 0; otherwise, or when it is no whole number, the real user id answers.
    if (const char* sudo = std::getenv("SUDO_UID"); sudo && ::geteuid() == 0) {
        uid_t number = 0;
        const std::string_view text = sudo;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size()) return number;
    }
    return ::getuid();
}

bool isFolder(const char* path)
{
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The accounts of the database that `wanted` takes, each name once.
std::vector<Account> accountsWhere(const std::function<bool(const passwd&)>& wanted)
{
    const uid_t caller = callerUid();
    std::vector<Account> accounts;
    std::set<std::string> seen;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        // The test comes first, so a rejected entry does not use up its name for a later one.
        if (!wanted(*entry) || !seen.insert(entry->pw_name).second) continue;
        accounts.push_back({entry->pw_name,
                            {entry->pw_uid, entry->pw_gid, entry->pw_name},
                            entry->pw_dir,
                            isFolder(entry->pw_dir),
                            entry->pw_uid == caller,
                            {}});
    }
    ::endpwent();
    return accounts;
}

} // namespace

std::vector<Account> peopleAccounts()
{
    const UidRange range = personUids();
    return accountsWhere([&](const passwd& entry) {
        return entry.pw_uid >= range.first && entry.pw_uid <= range.last;
    });
}

std::optional<std::vector<Account>> groupAccounts(std::string_view name)
{
    const ::group* entry = ::getgrnam(std::string(name).c_str());
    if (!entry) {
        complain("non trovo il gruppo '" + shown(name) + "' fra i gruppi del sistema.");
        return std::nullopt;
    }
    const gid_t number = entry->gr_gid;
    std::set<std::string> members;
    for (char** member = entry->gr_mem; member && *member; ++member)
        members.insert(*member);
    return accountsWhere([&](const passwd& account) {
        // A group's own list usually leaves out those whose main group it is, hence the test of
        // pw_gid beside the names.
        return account.pw_uid != 0 &&
               (account.pw_gid == number || members.count(account.pw_name) != 0);
    });
}

std::vector<Account> accountsBelowPeople()
{
    const UidRange range = personUids();
    // With first at 1000 this takes the numbers 1 to 999.
    return accountsWhere(
        [&](const passwd& entry) { return entry.pw_uid != 0 && entry.pw_uid < range.first; });
}
