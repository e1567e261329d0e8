#include "acting_user.h"

#include "messages.h"
#include "posix_users.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives up root for the user, or ends the process: it must never go on half switched.
void becomeUser(const ActingUser& user)
{
    const passwd* entry = ::getpwuid(user.uid);
    const gid_t group = entry ? entry->pw_gid : user.gid;
    const bool grouped =
        entry ? ::initgroups(entry->pw_name, group) == 0 : ::setgroups(0, nullptr) == 0;
    if (!grouped || ::setresgid(group, group, group) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0 || ::setuid(0) == 0) {
        complain("non riesco a diventare l'utente " + userName(user.uid) + " (" +
                 reasonText(errno) + ").");
        std::_Exit(1);
    }
    if (entry) {
        ::setenv("HOME", entry->pw_dir, 1);
        ::setenv("USER", entry->pw_name, 1);
        ::setenv("LOGNAME", entry->pw_name, 1);
    }
    // Root's working folder may be closed to the user; every path is absolute by now.
    if (::chdir("/") != 0) std::_Exit(1);
}

} // namespace

std::string userName(uid_t uid)
{
    if (const passwd* entry = ::getpwuid(uid)) return shown(std::string_view(entry->pw_name));
    return "utente " + std::to_string(uid);
}

ActingUser controllerOf(const fs::path& folder)
{
    ActingUser controller;
    int at = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const fs::path& part : folder.relative_path()) {
        if (at < 0 || part.empty()) break;
        struct stat info {};
        if (::fstatat(at, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) break;
        if (info.st_uid != 0) controller = {info.st_uid, info.st_gid, {}};
        int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    if (at >= 0) ::close(at);
    controller.name = userName(controller.uid);
    return controller;
}

int runAs(const ActingUser& user, const std::function<int()>& work)
{
    if (::geteuid() != 0 || user.uid == 0) return work();

    // What is buffered now would be written twice, by both processes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        complain("non riesco a creare un processo per l'utente " + userName(user.uid) + " (" +
                 reasonText(errno) + ").");
        return 1;
    }
    if (child == 0) {
        becomeUser(user);
        const int status = withOutputChecked(work());
        std::cerr.flush();
        std::_Exit(status);
    }
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1;
}
