#include "acting_user.h"

#include "acting_user_posix.h"
#include "messages.h"
#include "posix_paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <malloc.h>
#include <map>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string signalName(int number)
{
    const char* name = ::sigabbrev_np(number);
    return name ? "SIG" + std::string(name) : std::to_string(number);
}

// What the account database says of a user, read once by the parent: a child reads none.
struct Identity {
    std::string name;
    gid_t group = 0;
    std::string home;
    std::vector<gid_t> groups;
};

std::map<uid_t, Identity> readAccounts()
{
    std::map<uid_t, Identity> table;
    std::map<std::string, uid_t> byName;
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        if (!table
                 .emplace(entry->pw_uid,
                          Identity{entry->pw_name, entry->pw_gid, entry->pw_dir, {entry->pw_gid}})
                 .second)
            continue;
        byName.emplace(entry->pw_name, entry->pw_uid);
    }
    ::endpwent();
    ::setgrent();
    while (const group* entry = ::getgrent()) {
        for (char** member = entry->gr_mem; member && *member; ++member) {
            const auto found = byName.find(*member);
            if (found == byName.end()) continue;
            std::vector<gid_t>& groups = table[found->second].groups;
            if (std::find(groups.begin(), groups.end(), entry->gr_gid) == groups.end())
                groups.push_back(entry->gr_gid);
        }
    }
    ::endgrent();
    return table;
}

// The user's entry, from the whole database read once, or asked for alone when the
// database does not list it (a directory that does not enumerate its accounts).
const Identity* identityOf(uid_t uid)
{
    static std::map<uid_t, Identity> known = readAccounts();
    if (const auto found = known.find(uid); found != known.end()) return &found->second;
    const passwd* entry = ::getpwuid(uid);
    if (!entry) return nullptr;
    Identity identity{entry->pw_name, entry->pw_gid, entry->pw_dir, std::vector<gid_t>(64)};
    int count = static_cast<int>(identity.groups.size());
    if (::getgrouplist(entry->pw_name, entry->pw_gid, identity.groups.data(), &count) < 0) {
        identity.groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(entry->pw_name, entry->pw_gid, identity.groups.data(), &count);
    }
    identity.groups.resize(static_cast<std::size_t>(count));
    return &known.emplace(uid, std::move(identity)).first->second;
}

// Takes the user's ids for every file and permission check, keeping root's real and saved
// user ids: so the user may not signal, trace, limit or look into this process, which they
// could if it were wholly theirs. Every capability goes, for good. What keeps the work to
// the user's reach is our own code, which never takes back the effective id 0 that root's
// saved id would allow.
bool actAs(uid_t uid, gid_t group, const std::vector<gid_t>& groups)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::setgroups(groups.size(), groups.data()) == 0 &&
           ::setresgid(group, group, group) == 0 &&
           ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) == 0 &&
           ::setresuid(0, uid, 0) == 0 && ::syscall(SYS_capset, &header, none) == 0 &&
           ::prctl(PR_SET_DUMPABLE, 0) == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::geteuid() == uid;
}

// Reads what the child's report on `fd` holds so far into `report`; true once the pipe has
// ended or failed. Past the report only the end can come.
bool readReport(int fd, int (&report)[2], std::size_t& got)
{
    char beyond = 0;
    const ssize_t read =
        got < sizeof report ? ::read(fd, reinterpret_cast<char*>(report) + got, sizeof report - got)
                            : ::read(fd, &beyond, 1);
    if (read > 0 && got < sizeof report) got += static_cast<std::size_t>(read);
    return read == 0 || (read < 0 && errno != EINTR);
}

// Waits for the child to end and for its report on `fd` ({status, errno of lost output}),
// for its time at most; ends a child that is stopped or too slow. Returns the status, 1
// with `unfinished` saying why when there is no report; `lost` gets the errno.
int awaitReport(pid_t child, int fd, std::string& unfinished, int& lost)
{
    int report[2] = {1, 0};
    std::size_t got = 0;
    int waitStatus = 0;
    bool reaped = false;
    // Where the system gives a descriptor for the child itself, this process sleeps once per
    // folder, until the child's end, and then finds the report in the pipe; watching the
    // pipe alone wakes it twice, for the report and for the pipe's end.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    const int watched = ended >= 0 ? ended : fd;
    // The child's time is counted in looks, so that a stop of the whole run (Ctrl-Z) counts
    // once.
    for (int looks = 0;;) {
        pollfd watch{watched, POLLIN, 0};
        const int ready = ::poll(&watch, 1, kLookMs);
        if (ready > 0 && (watched == ended || readReport(fd, report, got))) break;
        if (ready > 0) continue;
        if (ready < 0 && errno != EINTR) break;
        const pid_t seen = ::waitpid(child, &waitStatus, WNOHANG | WUNTRACED);
        if (seen == child && isJobStop(waitStatus)) continue;
        if (seen == child && WIFSTOPPED(waitStatus)) {
            unfinished = stoppedWhy(waitStatus);
            break;
        }
        if (seen == child) {
            reaped = true;
            break;
        }
        if (ready == 0 && ++looks * kLookMs >= kFolderSeconds * 1000) {
            unfinished = tooSlowWhy(kFolderSeconds);
            break;
        }
    }
    if (ended >= 0) {
        ::close(ended);
        // The child is over, so what it wrote is all there: nothing here waits for a writer
        // that the child may have left behind.
        if (::fcntl(fd, F_SETFL, O_NONBLOCK) == 0) {
            while (got < sizeof report && !readReport(fd, report, got)) {
            }
        }
    }
    ::close(fd);
    if (!unfinished.empty()) ::kill(child, SIGKILL);
    if (!reaped) {
        while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    if (unfinished.empty() && got == sizeof report) {
        lost = report[1];
        return report[0];
    }
    if (unfinished.empty()) {
        unfinished = endedWhy(waitStatus);
    }
    return 1;
}

// A child's first large allocation would otherwise gather the parent's freed small blocks,
// touching (and so copying) every page of a heap that grows with the class. Freed blocks
// are gathered once here, and from now on at once.
void keepHeapStill()
{
    static const bool once = [] {
        ::mallopt(M_MXFAST, 0);
        ::malloc_trim(0);
        return true;
    }();
    (void)once;
}

// The environment a worker gets: this process's, with the user's home and names. It is
// made before the fork: in the worker, setenv would take new memory all over a heap that
// was the launcher's, each page of it copied.
struct WorkerEnvironment {
    std::vector<std::string> user; // the user's entries
    std::vector<char*> pointers;   // ends with nullptr
};

WorkerEnvironment environmentFor(const WorkerRights& rights)
{
    // The rest is this process's, which does not change.
    static std::vector<std::string> others = [] {
        std::vector<std::string> entries;
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string_view text = *entry;
            if (!text.starts_with("HOME=") && !text.starts_with("USER=") &&
                !text.starts_with("LOGNAME="))
                entries.emplace_back(text);
        }
        return entries;
    }();
    WorkerEnvironment environment{
        {"HOME=" + rights.home, "USER=" + rights.login, "LOGNAME=" + rights.login}, {}};
    for (std::string& entry : others)
        environment.pointers.push_back(entry.data());
    for (std::string& entry : environment.user)
        environment.pointers.push_back(entry.data());
    environment.pointers.push_back(nullptr);
    return environment;
}

// In a worker, whose rights it has.
std::optional<ActingUser> worker;

// For one folder's work in a process that keeps root's real and saved user ids and only the
// rights to change ids: the user's ids for every file and permission check, with no
// capability in effect (the system takes them all away from a process whose effective user
// is not root), and not dumpable again, which a change of ids undoes (as it undoes the
// parent's death signal). With fs.suid_dumpable = 1, a debugging setting, the process is
// the user's to look into between the change and the call that follows it.
bool takeRightsFor(const WorkerRights& rights)
{
    return rights.uid != 0 && ::setgroups(rights.groups.size(), rights.groups.data()) == 0 &&
           ::setresgid(rights.group, rights.group, rights.group) == 0 &&
           ::setresuid(0, rights.uid, 0) == 0 && ::prctl(PR_SET_DUMPABLE, 0) == 0 &&
           ::geteuid() == rights.uid;
}

// In the worker: the user's rights, then the work, then its report on `fd`.
[[noreturn]] void beWorker(const WorkerRights& rights, WorkerEnvironment* environment, int fd,
                           const std::function<int()>& work)
{
    // What works as the user must not reach the process that starts workers as root.
    if (const int socket = workerStarterSocket(); socket >= 0) ::close(socket);
    int report[2] = {1, 0};
    if (!actAs(rights.uid, rights.group, rights.groups)) {
        complain("non riesco a diventare l'utente " + rights.shownName + " (" + reasonText(errno) +
                 ").");
    } else {
        worker = ActingUser{rights.uid, rights.group, rights.shownName};
        if (environment) environ = environment->pointers.data();
        // Root's working folder may be closed to the user; every path is absolute by now.
        if (::chdir("/") == 0) report[0] = work();
        report[1] = outputLostReason();
    }
    std::cerr.flush();
    if (::write(fd, report, sizeof report) != sizeof report) std::_Exit(1);
    std::_Exit(0);
}

} // namespace

WorkerRights rightsFor(const fs::path& folder, OpenedPart& opened)
{
    const PathReach reach = reachPath(folder);
    if (reach.fd >= 0) {
        opened = {reach.reached.native(), reach.device, reach.inode, true};
        ::close(reach.fd);
    }
    WorkerRights rights{reach.controller, reach.controllerGroup, {}, false, {}, {}, {}};
    if (reach.controller == 0) return rights;
    rights.shownName = userName(reach.controller);
    if (const Identity* identity = identityOf(reach.controller)) {
        rights.group = identity->group;
        rights.groups = identity->groups;
        rights.known = true;
        rights.home = identity->home;
        rights.login = identity->name;
    }
    return rights;
}

int startWorker(const WorkerRights& rights, const std::function<int()>& work,
                std::string& unfinished, int& lost)
{
    std::optional<WorkerEnvironment> environment;
    if (rights.known) environment = environmentFor(rights);
    // What is buffered now would be written twice, by both processes.
    std::cerr.flush();
    std::fflush(nullptr);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        complain("non riesco a creare un processo per l'utente " + rights.shownName + " (" +
                 reasonText(errno) + ").");
        return 1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        complain("non riesco a creare un processo per l'utente " + rights.shownName + " (" +
                 reasonText(errno) + ").");
        ::close(channel[0]);
        ::close(channel[1]);
        return 1;
    }
    if (child == 0) {
        ::close(channel[0]);
        beWorker(rights, environment ? &*environment : nullptr, channel[1], work);
    }
    ::close(channel[1]);
    return awaitReport(child, channel[0], unfinished, lost);
}

std::string stoppedWhy(int waitStatus)
{
    return "il processo che lavorava sulla cartella è stato fermato dal segnale " +
           signalName(WSTOPSIG(waitStatus));
}

bool isJobStop(int waitStatus)
{
    const int signal = WSTOPSIG(waitStatus);
    return WIFSTOPPED(waitStatus) && (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU);
}

std::string endedWhy(int waitStatus)
{
    return WIFSIGNALED(waitStatus)
               ? "il processo che lavorava sulla cartella è stato chiuso dal segnale " +
                     signalName(WTERMSIG(waitStatus))
               : "il processo che lavorava sulla cartella si è chiuso senza finire";
}

std::string tooSlowWhy(int seconds)
{
    return "dopo " + std::to_string(seconds) + " secondi non aveva ancora finito, e l'ho fermato";
}

bool keepOnlyIdChanges()
{
    for (int capability = 0; ::prctl(PR_CAPBSET_READ, capability) >= 0; ++capability) {
        if (capability != CAP_SETUID && capability != CAP_SETGID &&
            ::prctl(PR_CAPBSET_DROP, capability) != 0)
            return false;
    }
    constexpr std::uint32_t kIdChanges = (1u << CAP_SETUID) | (1u << CAP_SETGID);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept[_LINUX_CAPABILITY_U32S_3] = {{kIdChanges, kIdChanges, 0}};
    return ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) == 0 &&
           ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0 &&
           ::syscall(SYS_capset, &header, kept) == 0 && ::prctl(PR_SET_DUMPABLE, 0) == 0 &&
           ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::chdir("/") == 0;
}

int workHereAs(const WorkerRights& rights, const std::function<int()>& work)
{
    std::optional<WorkerEnvironment> environment;
    if (rights.known) environment = environmentFor(rights);
    char** const own = environ;
    int status = 1;
    if (!takeRightsFor(rights)) {
        complain("non riesco a diventare l'utente " + rights.shownName + " (" +
                 reasonText(errno) + ").");
    } else {
        worker = ActingUser{rights.uid, rights.group, rights.shownName};
        if (environment) environ = environment->pointers.data();
        status = work();
        environ = own;
        worker.reset();
    }
    std::cout.flush();
    std::fflush(nullptr);
    // Root's effective id again, and with it the two capabilities kept, for the next user.
    if (::setresuid(0, 0, 0) != 0 || ::geteuid() != 0) std::_Exit(1);
    return status;
}

std::string userName(uid_t uid)
{
    if (const Identity* identity = identityOf(uid)) return shown(identity->name);
    return "utente " + std::to_string(uid);
}

void leaveRootForGood()
{
    const uid_t user = ::geteuid();
    if (::getuid() == 0 && user != 0 && ::setresuid(user, user, user) != 0) std::_Exit(127);
}

std::optional<ActingUser> workingFor()
{
    return worker;
}

ActingUser controllerOf(const fs::path& folder)
{
    const PathReach reach = reachPath(folder);
    if (reach.fd >= 0) ::close(reach.fd);
    return {reach.controller, reach.controllerGroup, userName(reach.controller)};
}

int runAs(const fs::path& folder, const std::function<int()>& work, std::string& unfinished)
{
    unfinished.clear();
    if (::geteuid() != 0) return work();
    OpenedPart opened;
    const WorkerRights rights = rightsFor(folder, opened);
    if (opened.set) pinFolder(opened.path, opened.device, opened.inode);
    if (rights.uid == 0) return work();
    // Once the output is lost there is nobody to work for.
    if (outputLost()) return 1;
    keepHeapStill();
    int lost = 0;
    const int status = startWorker(rights, work, unfinished, lost);
    if (lost != 0) noteOutputLost(lost);
    return status;
}
