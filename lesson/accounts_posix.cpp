#include "accounts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>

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
        if (error != std::errc() || end != value.data() + value.size()) continue;
        if (key == "UID_MIN") range.first = number;
        if (key == "UID_MAX") range.last = number;
    }
    return range;
}

} // namespace

std::vector<Account> peopleAccounts()
{
    const UidRange range = personUids();
    std::vector<Account> accounts;
    std::set<std::string> seen;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        if (entry->pw_uid < range.first || entry->pw_uid > range.last) continue;
        if (!seen.insert(entry->pw_name).second) continue;
        accounts.push_back(
            {entry->pw_name, {entry->pw_uid, entry->pw_gid, entry->pw_name}, entry->pw_dir});
    }
    ::endpwent();
    std::sort(accounts.begin(), accounts.end(),
              [](const Account& a, const Account& b) { return a.name < b.name; });
    return accounts;
}
