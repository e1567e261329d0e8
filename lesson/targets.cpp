/*
 * Works out which lesson folders a command acts on and with which user's rights. Folders given by
 * hand are paired with whoever controls them; a class is built from the accounts, each of which
 * becomes either a learner or an entry, with its reason, in the line of those set apart. The other
 * functions answer questions about a single folder: whether it is there, whose it is, and whether
 * it lies in a home that is missing.
 */
#include "targets.h"

#include "accounts.h"
#include "lesson_layout.h"
#include "messages.h"
#include "name_order.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolderName = "lezione-grix";

bool hasLessonFolder(const Account& account)
{
    // An empty home is ruled out first, as the joined path would then be relative to the current
    // folder.
    return account.hasHome && !account.home.empty() && mayBeThere(account.home / kFolderName);
}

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

std::optional<ClassList> classTargets(const std::optional<std::string>& group)
{
    // Without a group the optional always holds a list, so only groupAccounts can lead to the
    // nullopt below.
    std::optional<std::vector<Account>> accounts =
        group ? groupAccounts(*group) : std::optional(peopleAccounts());
    if (!accounts) return std::nullopt;
    // Taken before the low-numbered accounts are appended: with 40 people, index 40 and up marks
    // the appended ones.
    const std::size_t people = accounts->size();
    if (!group) {
        // Named, not counted: below UID_MIN live the system's own accounts too.
        for (Account& account : accountsBelowPeople())
            if (hasLessonFolder(account)) accounts->push_back(std::move(account));
    }
    std::vector<std::pair<Account, std::string>> sorted; // and why it is set apart
    for (std::size_t i = 0; i < accounts->size(); ++i) {
        Account& account = (*accounts)[i];
        // The first reason that fits wins, so the caller's own account is named as such whatever
        // else holds. The reason is stored beside the account because sorting makes the index
        // meaningless.
        const std::string why = account.isCaller                ? "il tuo account"
                                : !account.apartBecause.empty() ? account.apartBecause
                                : !account.hasHome              ? "senza cartella home"
                                : i >= people
                                    ? "numero utente " + std::to_string(account.user.uid) +
                                          " sotto UID_MIN, contato solo con --classe GRUPPO"
                                    : "";
        sorted.emplace_back(std::move(account), why);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return comesBefore(a.first.name, b.first.name); });

    ClassList list;
    for (const auto& [account, why] : sorted) {
        const std::string name = shown(account.name);
        // A learner is listed even when the lesson folder does not exist; mayBeThere can tell that
        // later.
        if (why.empty())
            list.learners.push_back({name, account.home / kFolderName, account.user});
        else
            list.setApart += (list.setApart.empty() ? "" : ", ") + name + " (" + why + ")";
    }
    if (!list.setApart.empty()) list.setApart = "Non contati come studenti: " + list.setApart + ".";
    return list;
}

bool mayBeThere(const fs::path& folder)
{
    std::error_code error;
    // Only a definite "not found" gives false: a dangling link, or a folder that may not be looked
    // at, counts as there.
    return fs::symlink_status(folder, error).type() != fs::file_type::not_found;
}

bool isLearnersOwn(const Target& target)
{
    // Root's own folders are worked on as root, for whoever.
    const std::uint32_t controller = controllerOf(target.folder).uid;
    // In a class, if the home of user 1001 is a folder controlled by user 1002, this gives false.
    return controller == 0 || controller == target.user.uid;
}

std::optional<Account> accountWithMissingHome(const fs::path& folder)
{
    for (Account& account : peopleAccounts()) {
        // A home of "/" is left out because it would hold any absolute folder.
        if (!account.hasHome && !account.home.empty() && account.home.is_absolute() &&
            account.home != account.home.root_path() && isWithin(folder, account.home))
            return std::move(account);
    }
    return std::nullopt;
}
