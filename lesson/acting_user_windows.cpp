#include "acting_user.h"

#include "path_text.h"
#include "windows_support.h"

#include <aclapi.h>

// Windows has no switch to another user for a launcher to make: an administrator works on a
// learner's folder with its own rights. What keeps it inside that folder is the folder
// layer (folder_windows.cpp): every name opened inside a held folder, reparse points
// (junctions, symbolic links, others) refused, and files with other hard links never read.

ActingUser controllerOf(const std::filesystem::path& folder)
{
    ActingUser controller;
    // Up the path as the launcher takes it apart: fs::path knows no share's or \\?\ root.
    for (std::filesystem::path part = folder; controller.name.empty();) {
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetNamedSecurityInfoW(part.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
            controller.name = accountName(owner);
            LocalFree(descriptor);
            if (controller.name.empty()) break;
        }
        std::optional<LastName> last = lastNameOf(part);
        if (!last) break;
        part = std::move(last->above);
    }
    if (controller.name.empty()) controller.name = "sconosciuto";
    return controller;
}

int runAs(const std::filesystem::path&, const std::function<int()>& work, std::string& unfinished)
{
    unfinished.clear();
    return work();
}

std::optional<ActingUser> workingFor()
{
    return std::nullopt;
}
