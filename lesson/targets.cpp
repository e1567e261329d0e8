#include "targets.h"

#include "accounts.h"
#include "messages.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolderName = "lezione-grix";

} // namespace

std::vector<Target> folderTargets(const std::vector<fs::path>& folders)
{
    std::vector<Target> targets;
    for (const fs::path& folder : folders) {
        const ActingUser user = controllerOf(folder);
        targets.push_back({user.name, folder, user});
    }
    return targets;
}

std::vector<Target> classTargets()
{
    std::vector<Target> targets;
    for (const Account& account : peopleAccounts())
        targets.push_back({shown(account.name), account.home / kFolderName, account.user});
    return targets;
}
