#include "worker_starter.h"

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
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The socket between the launcher and the process that starts the workers, as this process
// holds it (in either), while WorkerStarter lives. No worker keeps it.
int workerSocket = -1;
pid_t workerStarter = -1;
// How long the starter may stay stopped before the launcher does the rest itself.
constexpr int kStarterSlack = 5;
// The starter's answers: at most this many statuses, and at least every few seconds.
constexpr std::size_t kAnswerBatch = 64;
constexpr int kAnswerSeconds = 2;

// The processors this process may use, while it keeps off the starter's.
cpu_set_t launcherProcessors;
bool keptApart = false;

// The starter and the process that works on the folders take turns and never run at once: on
// one processor each hand-over is a switch there, where across processors it would wake
// another one up, which costs more than the switch itself. Both keep to the processor the
// launcher was on when it started them (the starter takes it before it starts the other); the
// launcher, which opens the next folders meanwhile, keeps to the others, where there are any.
void keepTo(int processor)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ::sched_setaffinity(0, sizeof one, &one);
}

void keepOff(int processor)
{
    if (::sched_getaffinity(0, sizeof launcherProcessors, &launcherProcessors) != 0) return;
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

// A request to the starter or the server, and an answer, as words in one message: each word
// its length, then its bytes. Far more than any path, a row's words and what a folder's work
// writes.
constexpr std::size_t kLongestMessage = 256 * 1024;
// What one folder's work may write, on each stream: far more than its line.
constexpr std::size_t kLongestWritten = 64 * 1024;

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

WorkerRights rightsIn(const std::vector<std::string>& words)
{
    WorkerRights rights{static_cast<uid_t>(number(words[kUid])),
                        static_cast<gid_t>(number(words[kGroup])),
                        {},
                        words[kKnown] == "1",
                        words[kHome],
                        words[kLogin],
                        words[kShownName]};
    for (std::size_t at = 0; at < words[kGroups].size();) {
        const std::size_t end = words[kGroups].find(',', at);
        rights.groups.push_back(static_cast<gid_t>(number(words[kGroups].substr(at, end - at))));
        at = end + 1;
    }
    return rights;
}

// What a learner whose effective id a process has may change of its scheduling, which would
// then hold for every learner after them: its priority, which it could not raise again, its
// policy and its processors.
struct Scheduling {
    int priority = 0;
    int policy = 0;
    cpu_set_t processors{};

    bool operator==(const Scheduling& other) const
    {
        return priority == other.priority && policy == other.policy &&
               CPU_EQUAL(&processors, &other.processors);
    }
};

Scheduling schedulingNow()
{
    Scheduling now;
    now.priority = ::getpriority(PRIO_PROCESS, 0);
    now.policy = ::sched_getscheduler(0);
    ::sched_getaffinity(0, sizeof now.processors, &now.processors);
    return now;
}

// What the work wrote since the last time, and nothing of it kept.
std::string takeWritten(int fd)
{
    std::string written;
    char chunk[4096];
    for (ssize_t got; written.size() < kLongestWritten &&
                      (got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(written.size()))) > 0;)
        written.append(chunk, static_cast<std::size_t>(got));
    written.resize(std::min(written.size(), kLongestWritten));
    ::ftruncate(fd, 0);
    return written;
}

// The process that works on the folders, one request at a time, each with its user's rights
// (workHereAs), answering each with its status and what the work wrote. One process for all of
// them: a process started per folder would cost far more than the folder's work. It writes to
// files of its own, never to root's output: the starter writes that, with no learner's time
// running, so a reader that keeps the teacher's output waiting costs no learner their line.
[[noreturn]] void serveFolders(int socket)
{
    // What works as a user must not reach the launcher through the starter's socket.
    ::close(workerSocket);
    workerSocket = -1;
    const int written[2] = {static_cast<int>(::memfd_create("grix-uscita", MFD_CLOEXEC)),
                            static_cast<int>(::memfd_create("grix-errori", MFD_CLOEXEC))};
    for (int stream = 0; stream < 2; ++stream) {
        if (written[stream] < 0 || ::fcntl(written[stream], F_SETFL, O_APPEND) != 0 ||
            ::dup2(written[stream], STDOUT_FILENO + stream) < 0)
            std::_Exit(1);
    }
    const pid_t starter = ::getppid();
    const bool kept = keepOnlyIdChanges();
    const int refused = errno;
    const Scheduling scheduling = schedulingNow();
    for (;;) {
        // A change of ids takes the signal away each time; the starter may be gone already.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::optional<std::vector<std::string>> request =
            ::getppid() == starter ? receiveWords(socket) : std::nullopt;
        if (!request || request->size() < kWorkWords) std::_Exit(0);
        const std::vector<std::string>& words = *request;
        const auto run = reinterpret_cast<int (*)(const std::vector<std::string>&)>(
            static_cast<std::uintptr_t>(number(words[kFunction])));
        const std::vector<std::string> workWords(words.begin() + kWorkWords, words.end());
        if (words[kPinSet] == "1") {
            pinFolder(words[kPinPath], static_cast<dev_t>(number(words[kPinDevice])),
                      static_cast<ino_t>(number(words[kPinInode])));
        }
        const ReaderScope scope({words[kLearner], words[kLinePrefix]});
        int status = 1;
        if (kept) {
            status = workHereAs(rightsIn(words), [&] { return run(workWords); });
        } else {
            complain("non riesco a diventare l'utente " + words[kShownName] + " (" +
                     reasonText(refused) + ").");
        }
        std::cout.flush();
        std::fflush(nullptr);
        // What a learner changed of its scheduling would reach every learner after them: then
        // another process takes the rest.
        const bool goesOn = schedulingNow() == scheduling;
        if (!sendWords(socket, {std::to_string(status), takeWritten(written[0]),
                                takeWritten(written[1]), goesOn ? "1" : "0"}) ||
            !goesOn)
            std::_Exit(0);
    }
}

// The process that works on the folders, as the starter holds it.
struct FolderServer {
    pid_t pid = -1;
    int socket = -1;
};

FolderServer startServer()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {};
    std::fflush(nullptr);
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(ends[0]);
        serveFolders(ends[1]);
    }
    ::close(ends[1]);
    if (server < 0) {
        ::close(ends[0]);
        return {};
    }
    return {server, ends[0]};
}

// Ends the server and forgets it: its wait status.
int endServer(FolderServer& server)
{
    ::kill(server.pid, SIGKILL);
    ::close(server.socket);
    int waitStatus = 0;
    while (::waitpid(server.pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    server = {};
    return waitStatus;
}

// What the server said of a folder: its status and what its work wrote on each stream, and
// whether it takes the next one.
struct Answer {
    int status = 1;
    std::string output;
    std::string errors;
    bool goesOn = false;
};

// The server's answer to the folder just sent, when there is one to read now.
std::optional<Answer> answerOf(const FolderServer& server)
{
    pollfd watch{server.socket, POLLIN, 0};
    if (::poll(&watch, 1, 0) <= 0) return std::nullopt;
    const std::optional<std::vector<std::string>> words = receiveWords(server.socket);
    if (!words || words->size() != 4) return std::nullopt;
    return Answer{static_cast<int>(number((*words)[0])), (*words)[1], (*words)[2],
                  (*words)[3] == "1"};
}

// Waits for the server's answer to the folder just sent, for a folder's time at most: that
// is, as many looks as fit in it, so that time spent stopped with the whole job (Ctrl-Z)
// counts once. Without an answer, `unfinished` says why, and the server is ended (stopped,
// ended, too slow).
Answer awaitAnswer(FolderServer& server, std::string& unfinished)
{
    for (int looks = 0;;) {
        pollfd watch{server.socket, POLLIN, 0};
        const int ready = ::poll(&watch, 1, kLookMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            if (std::optional<Answer> answer = answerOf(server)) return std::move(*answer);
            // The server closes its end only as it ends; no other answer is one of its own.
            unfinished = endedWhy(endServer(server));
            return {};
        }
        int waitStatus = 0;
        const pid_t seen = ::waitpid(server.pid, &waitStatus, WNOHANG | WUNTRACED);
        if (seen == server.pid && isJobStop(waitStatus)) continue;
        // An answer sent just before the server ended or was stopped still counts.
        std::optional<Answer> answer = seen == server.pid ? answerOf(server) : std::nullopt;
        if (seen == server.pid && !WIFSTOPPED(waitStatus)) {
            // Already reaped: its number may be another process's by now.
            ::close(server.socket);
            server = {};
            if (answer) return std::move(*answer);
            unfinished = endedWhy(waitStatus);
            return {};
        }
        if (answer) {
            endServer(server);
            return std::move(*answer);
        }
        if (seen == server.pid || ready < 0 || ++looks * kLookMs >= kFolderSeconds * 1000) {
            unfinished = seen == server.pid ? stoppedWhy(waitStatus) : tooSlowWhy(kFolderSeconds);
            endServer(server);
            return {};
        }
    }
}

// The process that starts the workers: one request at a time, in order, until the launcher
// closes the socket, each handed to the server and waited for. The answers (the errno of lost
// output, then the statuses) go in batches: when no request waits, after kAnswerBatch, or a
// few seconds after the last batch, so the launcher is seldom woken. The line of a work that
// could not end is written here, in its place.
[[noreturn]] void serveWorkers(int socket)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    workerSocket = socket;
    int lost = 0;
    // Standard output gets its buffer here once, so that no worker looks at it again.
    static char outputBuffer[BUFSIZ];
    std::setvbuf(stdout, outputBuffer, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF,
                 sizeof outputBuffer);
    // Started now, while no folder waits for it.
    FolderServer server = startServer();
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
        // A server that root ended between two folders had none of them: another takes this one.
        bool sent = server.pid >= 0 && sendWords(server.socket, words);
        if (!sent) {
            if (server.pid >= 0) endServer(server);
            server = startServer();
            sent = server.pid >= 0 && sendWords(server.socket, words);
        }
        std::string unfinished;
        Answer done;
        if (sent) {
            done = awaitAnswer(server, unfinished);
            if (server.pid >= 0 && !done.goesOn) endServer(server);
            std::fwrite(done.output.data(), 1, done.output.size(), stdout);
            // Written out before the errors that follow it, keeping why it could not be.
            lost = outputLostReason();
            std::fwrite(done.errors.data(), 1, done.errors.size(), stderr);
        } else {
            const ReaderScope scope({words[kLearner], words[kLinePrefix]});
            complain("non riesco a creare un processo per l'utente " + words[kShownName] + " (" +
                     reasonText(errno) + ").");
        }
        if (!unfinished.empty()) {
            const auto unfinishedLine =
                reinterpret_cast<void (*)(const std::vector<std::string>&, const std::string&)>(
                    static_cast<std::uintptr_t>(number(words[kUnfinishedLine])));
            const ReaderScope scope({words[kLearner], words[kLinePrefix]});
            unfinishedLine({words.begin() + kWorkWords, words.end()}, unfinished);
        }
        if (lost == 0) lost = outputLostReason();
        answer.push_back(std::to_string(done.status));
        answerIfDue();
    }
}

enum class StarterState { Running, Stopped, Ended };

// Whether the starter is at work, stopped or ended, as it is now (nothing is taken from its
// wait); `waitStatus` gets the stop or the end as waitpid would give it.
StarterState starterState(int& waitStatus)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(workerStarter), &info,
                 WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0)
        return StarterState::Ended;
    if (info.si_pid != workerStarter) return StarterState::Running;
    if (info.si_code == CLD_STOPPED) {
        waitStatus = (info.si_status << 8) | 0x7f;
        return StarterState::Stopped;
    }
    waitStatus = info.si_code == CLD_EXITED ? info.si_status << 8 : info.si_status;
    return StarterState::Ended;
}

} // namespace

int workerStarterSocket()
{
    return workerSocket;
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
    int stoppedLooks = 0;                // looks in a row that found the starter stopped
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
        const int ready = ::poll(&watch, 1, kLookMs);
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
        // The starter gives each folder its time, and may wait on the teacher's output as long
        // as that takes: only its end, or a stop that lasts (root's, not the whole job's), is
        // given up on. The folders it had are not done, and the rest are done from here.
        int waitStatus = 0;
        const StarterState state = ready == 0 ? starterState(waitStatus) : StarterState::Ended;
        if (state == StarterState::Running ||
            (state == StarterState::Stopped && ++stoppedLooks * kLookMs < kStarterSlack * 1000)) {
            if (state == StarterState::Running) stoppedLooks = 0;
            continue;
        }
        const std::string why =
            state == StarterState::Stopped ? stoppedWhy(waitStatus) : endedWhy(waitStatus);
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
    const int processor = ::sched_getcpu();
    const pid_t starter = ::fork();
    if (starter == 0) {
        ::close(ends[0]);
        if (processor >= 0) keepTo(processor);
        serveWorkers(ends[1]);
    }
    ::close(ends[1]);
    if (starter < 0) {
        ::close(ends[0]);
        return;
    }
    workerSocket = ends[0];
    workerStarter = starter;
    if (processor >= 0) keepOff(processor);
}

WorkerStarter::~WorkerStarter()
{
    stopStarter(0);
}
