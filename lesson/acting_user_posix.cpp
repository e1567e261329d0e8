#include "acting_user.h"

#include "acting_user_posix.h"
#include "messages.h"
#include "posix_paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How long one folder's work may take: far beyond any lesson folder's, and beyond the wait
// for another launcher's lock. A slower child is ended and the teacher told.
constexpr int kFolderSeconds = 15;
// How often a child that has not answered yet is looked at (stopped, or past its time).
constexpr int kLookMs = 100;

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
// could if it were wholly theirs. Every capability goes, for good, so nothing brings root's
// rights back.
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

std::string signalName(int number)
{
    const char* name = ::sigabbrev_np(number);
    return name ? "SIG" + std::string(name) : std::to_string(number);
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
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kFolderSeconds);
    int report[2] = {1, 0};
    std::size_t got = 0;
    int waitStatus = 0;
    bool reaped = false;
    // Where the system gives a descriptor for the child itself, this process sleeps once per
    // folder, until the child's end, and then finds the report in the pipe; watching the
    // pipe alone wakes it twice, for the report and for the pipe's end.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    const int watched = ended >= 0 ? ended : fd;
    for (;;) {
        pollfd watch{watched, POLLIN, 0};
        const int ready = ::poll(&watch, 1, kLookMs);
        if (ready > 0 && (watched == ended || readReport(fd, report, got))) break;
        if (ready > 0) continue;
        if (ready < 0 && errno != EINTR) break;
        const pid_t seen = ::waitpid(child, &waitStatus, WNOHANG | WUNTRACED);
        if (seen == child && WIFSTOPPED(waitStatus)) {
            unfinished = "il processo che lavorava sulla cartella è stato fermato dal segnale " +
                         signalName(WSTOPSIG(waitStatus));
            break;
        }
        if (seen == child) {
            reaped = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            unfinished = "dopo " + std::to_string(kFolderSeconds) +
                         " secondi non aveva ancora "
                         "finito, e l'ho fermato";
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
        unfinished = WIFSIGNALED(waitStatus)
                         ? "il processo che lavorava sulla cartella è stato chiuso dal segnale " +
                               signalName(WTERMSIG(waitStatus))
                         : "il processo che lavorava sulla cartella si è chiuso senza finire";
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

// The rights a worker takes: those of the folder's controller as it is opened now.
struct WorkerRights {
    uid_t uid = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
    bool known = false; // the account database lists the user: its home and login go along
    std::string home;
    std::string login;
    std::string shownName;
};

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

// The part of the folder's path that was opened, which the work must meet again.
struct OpenedPart {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool set = false;
};

// Whose the folder is comes from what is opened now, and the work must meet that same
// folder (or the same part above one still to be made) when it opens the path again.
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

// The socket between the launcher and the process that starts the workers, as this process
// holds it (in either), while WorkerStarter lives. No worker keeps it.
int workerSocket = -1;
pid_t workerStarter = -1;
// How much longer than a worker's time the starter may take to answer.
constexpr int kStarterSlack = 5;
// The starter's answers: at most this many statuses, and at least every few seconds.
constexpr std::size_t kAnswerBatch = 64;
constexpr int kAnswerSeconds = 2;

// The processors this process may use, while it keeps off the starter's.
cpu_set_t launcherProcessors;
bool keptApart = false;

// The starter and its workers take turns and never run at once: on one processor each
// hand-over is a switch there, where across processors it would wake another one up, which
// costs more than the switch itself. The launcher, which opens the next folders meanwhile,
// keeps to the other processors, where there are any.
void keepApart(pid_t starter)
{
    const int processor = ::sched_getcpu();
    if (processor < 0 ||
        ::sched_getaffinity(0, sizeof launcherProcessors, &launcherProcessors) != 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    if (::sched_setaffinity(starter, sizeof one, &one) != 0) return;
    cpu_set_t others = launcherProcessors;
    CPU_CLR(processor, &others);
    keptApart = CPU_COUNT(&others) > 0 && ::sched_setaffinity(0, sizeof others, &others) == 0;
}

// Ends the starter (with `signal`, or by closing its socket when 0) and waits for its end.
void stopStarter(int signal)
{
    if (workerSocket < 0) return;
    if (signal != 0) ::kill(workerStarter, signal);
    ::close(workerSocket);
    workerSocket = -1;
    while (::waitpid(workerStarter, nullptr, 0) < 0 && errno == EINTR) {
    }
    workerStarter = -1;
    if (keptApart) ::sched_setaffinity(0, sizeof launcherProcessors, &launcherProcessors);
    keptApart = false;
}

// In a worker, whose rights it has.
std::optional<ActingUser> worker;

// In the worker: the user's rights, then the work, then its report on `fd`.
[[noreturn]] void beWorker(const WorkerRights& rights, WorkerEnvironment* environment, int fd,
                           const std::function<int()>& work)
{
    // What works as the user must not reach the process that starts workers as root.
    if (workerSocket >= 0) ::close(workerSocket);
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

// Starts a worker with the user's rights and waits for it: its status, or 1 with
// `unfinished` saying why; `lost` gets the errno of its lost output.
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

// A request to the starter, and its answer, as words in one message: each word its length,
// then its bytes. Far more than any path and a row's words.
constexpr std::size_t kLongestMessage = 256 * 1024;

bool sendWords(int socket, const std::vector<std::string>& words)
{
    std::string message;
    for (const std::string& word : words) {
        const std::uint32_t length = static_cast<std::uint32_t>(word.size());
        message.append(reinterpret_cast<const char*>(&length), sizeof length);
        message += word;
    }
    if (message.size() > kLongestMessage) return false;
    ssize_t sent;
    do
        sent = ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(message.size());
}

std::optional<std::vector<std::string>> receiveWords(int socket)
{
    // Left as it is: only the pages that a message fills are touched, and copied by a fork.
    static const std::unique_ptr<char[]> buffer(new char[kLongestMessage]);
    ssize_t got;
    do
        got = ::recv(socket, buffer.get(), kLongestMessage, 0);
    while (got < 0 && errno == EINTR);
    if (got <= 0) return std::nullopt;
    std::vector<std::string> words;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        std::uint32_t length = 0;
        if (static_cast<std::size_t>(got) - at < sizeof length) return std::nullopt;
        std::memcpy(&length, buffer.get() + at, sizeof length);
        at += sizeof length;
        if (static_cast<std::size_t>(got) - at < length) return std::nullopt;
        words.emplace_back(buffer.get() + at, length);
        at += length;
    }
    return words;
}

std::uint64_t number(const std::string& word)
{
    return std::strtoull(word.c_str(), nullptr, 10);
}

// The words of a request: the work's functions, the opened part, the rights and the reader,
// then the work's own words.
enum Field {
    kFunction,
    kUnfinishedLine,
    kPinPath,
    kPinDevice,
    kPinInode,
    kPinSet,
    kUid,
    kGroup,
    kGroups,
    kKnown,
    kHome,
    kLogin,
    kShownName,
    kLearner,
    kLinePrefix,
    kWorkWords
};

std::vector<std::string> requestFor(const FolderWork& folderWork, const OpenedPart& opened,
                                    const WorkerRights& rights)
{
    const PlainWork& work = folderWork.work;
    std::string groups;
    for (const gid_t group : rights.groups)
        groups += std::to_string(group) + ",";
    std::vector<std::string> words{
        std::to_string(reinterpret_cast<std::uintptr_t>(work.run)),
        std::to_string(reinterpret_cast<std::uintptr_t>(folderWork.unfinishedLine)),
        opened.path,
        std::to_string(opened.device),
        std::to_string(opened.inode),
        opened.set ? "1" : "0",
        std::to_string(rights.uid),
        std::to_string(rights.group),
        groups,
        rights.known ? "1" : "0",
        rights.home,
        rights.login,
        rights.shownName,
        folderWork.reader.learner,
        folderWork.reader.linePrefix};
    words.insert(words.end(), work.words.begin(), work.words.end());
    return words;
}

// The process that starts the workers: one request at a time, in order, until the launcher
// closes the socket. The answers (the errno of lost output, then the statuses) go in
// batches: when no request waits, after kAnswerBatch, or a few seconds after the last batch,
// so the launcher is seldom woken. The line of a work that could not end is written here,
// in its place.
[[noreturn]] void serveWorkers(int socket)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    workerSocket = socket;
    int lost = 0;
    // Standard output gets its buffer here once, so that no worker looks at it again.
    static char outputBuffer[BUFSIZ];
    std::setvbuf(stdout, outputBuffer, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF,
                 sizeof outputBuffer);
    std::vector<std::string> answer{"0"};
    auto answered = std::chrono::steady_clock::now();
    const auto sendAnswer = [&] {
        answer.front() = std::to_string(lost);
        if (!sendWords(socket, answer)) std::_Exit(0);
        answer.resize(1);
        answered = std::chrono::steady_clock::now();
    };
    for (;;) {
        const std::optional<std::vector<std::string>> request = receiveWords(socket);
        if (!request || request->size() < kWorkWords) {
            if (answer.size() > 1) sendAnswer();
            std::_Exit(0);
        }
        const std::vector<std::string>& words = *request;
        pollfd next{socket, POLLIN, 0};
        const auto answerIfDue = [&] {
            if (answer.size() > kAnswerBatch || lost != 0 || ::poll(&next, 1, 0) == 0 ||
                std::chrono::steady_clock::now() - answered >= std::chrono::seconds(kAnswerSeconds))
                sendAnswer();
        };
        // Once the output is lost, nobody reads what the rest would write.
        if (lost != 0) {
            answer.push_back("1");
            answerIfDue();
            continue;
        }
        const auto run = reinterpret_cast<int (*)(const std::vector<std::string>&)>(
            static_cast<std::uintptr_t>(number(words[kFunction])));
        const auto unfinishedLine =
            reinterpret_cast<void (*)(const std::vector<std::string>&, const std::string&)>(
                static_cast<std::uintptr_t>(number(words[kUnfinishedLine])));
        const std::vector<std::string> workWords(words.begin() + kWorkWords, words.end());
        if (words[kPinSet] == "1") {
            pinFolder(words[kPinPath], static_cast<dev_t>(number(words[kPinDevice])),
                      static_cast<ino_t>(number(words[kPinInode])));
        }
        WorkerRights rights{static_cast<uid_t>(number(words[kUid])),
                            static_cast<gid_t>(number(words[kGroup])),
                            {},
                            words[kKnown] == "1",
                            words[kHome],
                            words[kLogin],
                            words[kShownName]};
        for (std::size_t at = 0; at < words[kGroups].size();) {
            const std::size_t end = words[kGroups].find(',', at);
            rights.groups.push_back(
                static_cast<gid_t>(number(words[kGroups].substr(at, end - at))));
            at = end + 1;
        }
        const ReaderScope scope({words[kLearner], words[kLinePrefix]});
        std::string unfinished;
        const int status = startWorker(
            rights, [&] { return run(workWords); }, unfinished, lost);
        if (!unfinished.empty()) unfinishedLine(workWords, unfinished);
        if (lost == 0) lost = outputLostReason();
        answer.push_back(std::to_string(status));
        answerIfDue();
    }
}

} // namespace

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

std::vector<int> runEachAs(std::size_t count, const std::function<FolderWork(std::size_t)>& workFor)
{
    std::vector<int> statuses(count, 1);
    // Here, one after the other: without a starter, and for a folder that root controls.
    const auto workHere = [&](std::size_t i, const OpenedPart* opened) {
        const FolderWork folderWork = workFor(i);
        const ReaderScope scope(folderWork.reader);
        if (opened) {
            if (opened->set) pinFolder(opened->path, opened->device, opened->inode);
            statuses[i] = folderWork.work.run(folderWork.work.words);
            return;
        }
        std::string unfinished;
        statuses[i] = runAs(
            folderWork.folder, [&] { return folderWork.work.run(folderWork.work.words); },
            unfinished);
        if (!unfinished.empty()) folderWork.unfinishedLine(folderWork.work.words, unfinished);
    };
    // Folders are handed on ahead, each as it is opened, while the starter works through
    // them; its answers come in the same order.
    std::size_t sent = 0;
    std::size_t answered = 0;
    std::optional<OpenedPart> rootsNext; // the next folder is root's: done here in its turn
    bool stop = outputLost();
    while (answered < count && !(stop && answered == sent)) {
        if (workerSocket < 0) {
            for (; answered < count && !outputLost(); ++answered)
                workHere(answered, nullptr);
            break;
        }
        if (rootsNext && answered == sent) {
            workHere(sent, &*rootsNext);
            rootsNext.reset();
            answered = ++sent;
            stop = outputLost();
            continue;
        }
        const bool maySend = sent < count && !rootsNext && !stop;
        pollfd watch{workerSocket, static_cast<short>(POLLIN | (maySend ? POLLOUT : 0)), 0};
        const int ready = ::poll(&watch, 1, (kFolderSeconds + kStarterSlack) * 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && (watch.revents & POLLIN)) {
            const std::optional<std::vector<std::string>> answer = receiveWords(workerSocket);
            if (answer && answer->size() > 1 && answer->size() - 1 <= sent - answered) {
                for (std::size_t i = 1; i < answer->size(); ++i)
                    statuses[answered++] = static_cast<int>(number((*answer)[i]));
                if (const int lost = static_cast<int>(number(answer->front())); lost != 0) {
                    noteOutputLost(lost);
                    stop = true;
                }
                continue;
            }
        } else if (ready > 0 && (watch.revents & POLLOUT)) {
            OpenedPart opened;
            const FolderWork folderWork = workFor(sent);
            const WorkerRights rights = rightsFor(folderWork.folder, opened);
            if (rights.uid == 0) {
                rootsNext = opened;
            } else {
                std::cout.flush();
                std::fflush(nullptr);
                if (sendWords(workerSocket, requestFor(folderWork, opened, rights)))
                    ++sent;
                else
                    stopStarter(SIGKILL);
            }
            continue;
        }
        // Only root could have stopped or ended the starter: the folders it had are not done,
        // and the rest are done from here.
        const std::string why = ready == 0
                                    ? "dopo " + std::to_string(kFolderSeconds + kStarterSlack) +
                                          " secondi non aveva ancora finito, e l'ho fermato"
                                    : "il processo che lavorava sulla cartella si è "
                                      "chiuso senza finire";
        stopStarter(SIGKILL);
        for (; answered < sent; ++answered) {
            const FolderWork folderWork = workFor(answered);
            const ReaderScope scope(folderWork.reader);
            folderWork.unfinishedLine(folderWork.work.words, why);
        }
    }
    return statuses;
}

WorkerStarter::WorkerStarter()
{
    if (::geteuid() != 0 || workerSocket >= 0) return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t starter = ::fork();
    if (starter == 0) {
        ::close(ends[0]);
        serveWorkers(ends[1]);
    }
    ::close(ends[1]);
    if (starter < 0) {
        ::close(ends[0]);
        return;
    }
    workerSocket = ends[0];
    workerStarter = starter;
    keepApart(starter);
}

WorkerStarter::~WorkerStarter()
{
    stopStarter(0);
}
