/*
 * Runs one command on many computers by starting an ssh client for each, at most kAtOnce together,
 * from a single thread. runOnComputers fills the free places through start(), sleeps in poll()
 * until output or the nearest deadline, then drains the pipes and collects the clients that ended.
 * Each Job carries the index of its computer, so an answer lands in its own place whatever the
 * order of ending. A client that runs late or says too much is killed and still waited for, so no
 * ended process is left behind.
 */
#include "remote_run.h"

#include "messages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The system's own client, never one found on the caller's PATH.
constexpr const char* kSshClient = "/usr/bin/ssh";
// With 40 computers, 16 clients start at once and each one that ends frees a place for the next.
constexpr std::size_t kAtOnce = 16;
// Far beyond the report of any lab computer's class.
constexpr std::size_t kLongestAnswer = 16 << 20;
// 64 KiB, against 16 MiB for the answer itself; passing either limit stops the client.
constexpr std::size_t kLongestErrors = 64 << 10;

// Holds its descriptors as plain numbers: copying a Job does not duplicate them and destroying it
// does not close them, so closeFd() must be called before it is dropped.
struct Job {
    std::size_t index = 0;
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    Clock::time_point deadline;
    std::optional<int> status; // once the client has ended
};

// The -1 left behind makes a second call harmless and keeps a closed pipe out of the next poll().
void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Starts one client with its output and errors on two pipes. When a pipe or the fork fails it
// gives nothing, and has closed whatever it had opened.
std::optional<Job> start(std::size_t index, const std::string& computer, std::string_view command,
                         int connectSeconds)
{
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    // These two strings must live until the fork, because argv only points into them; the command
    // is copied since a string_view need not end with a null.
    const std::string connect = "ConnectTimeout=" + std::to_string(connectSeconds);
    const std::string commandText(command);
    // The computer's name was checked not to begin with '-'; the command is the kit's own.
    const char* argv[] = {kSshClient,
                          "-o",
                          "BatchMode=yes",
                          "-o",
                          connect.c_str(),
                          "-o",
                          "ServerAliveInterval=5",
                          "-o",
                          "ServerAliveCountMax=2",
                          "-T",
                          "-x",
                          "-a",
                          computer.c_str(),
                          commandText.c_str(),
                          nullptr};
    // Emptied before the fork, so that the child does not start with a copy of unwritten text.
    std::cout.flush();
    std::cerr.flush();
    // Both sides call setpgid, so the group exists before stop() may signal it, whichever process
    // runs first.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own process group, so a stop at the deadline reaches whatever it started.
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        // The client reads end of file instead of the caller's terminal. The dup2 copies survive
        // execv, while the originals close by O_CLOEXEC. Status 126 means the redirection failed,
        // 127 that the client could not be run.
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
            ::_exit(126);
        ::execv(kSshClient, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The write ends are already closed above, so only the read ends remain to release.
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return std::nullopt;
    }
    ::setpgid(pid, pid);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    // The deadline counts from the start, connection included: with connectSeconds 10 it falls 15
    // seconds from now.
    return Job{index,
               pid,
               out[0],
               err[0],
               Clock::now() + std::chrono::seconds(connectSeconds + kAnswerSeconds),
               std::nullopt};
}

// Reads what is there; false once the far end closed it.
bool drain(int fd, std::string& into, std::size_t limit, bool& tooLong)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // The piece that would pass the limit is dropped whole, so `into` never grows beyond
            // it.
            if (into.size() + static_cast<std::size_t>(got) > limit) {
                tooLong = true;
                return false;
            }
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // An empty pipe that is still open gives EAGAIN, hence true; end of file (0) and other
        // errors give false, and the caller closes the descriptor.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void stop(Job& job)
{
    ::kill(-job.pid, SIGKILL);
    ::kill(job.pid, SIGKILL);
}

// The client's status once it has ended (-1 for one that was stopped); waits for it unless
// `now` only.
std::optional<int> ended(pid_t pid, bool now)
{
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, now ? WNOHANG : 0)) < 0 && errno == EINTR) {
    }
    // With WNOHANG, 0 means still running, hence nothing; a blocking wait that fails gives -1, so
    // its caller always has a value.
    if (got != pid) return now ? std::nullopt : std::optional<int>(-1);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void showProgress(std::size_t answered, std::size_t total)
{
    std::cerr << "\r" << answered << " computer su " << total << "..." << std::flush;
}

} // namespace

std::optional<std::vector<RemoteAnswer>> runOnComputers(const std::vector<std::string>& computers,
                                                        std::string_view command,
                                                        int connectSeconds)
{
    if (::access(kSshClient, X_OK) != 0) {
        complain(std::string("manca il client SSH (") + kSshClient +
                 "): installatelo con: sudo apt install openssh-client");
        return std::nullopt;
    }
    // A redirected stderr gets no progress line, whose carriage returns would clutter a file.
    const bool progress = ::isatty(2) == 1;
    // Sized in advance, so the references and indexes into it stay good while jobs end in any
    // order.
    std::vector<RemoteAnswer> answers(computers.size());
    std::vector<Job> running;
    std::size_t next = 0;
    std::size_t answered = 0;
    if (progress) showProgress(0, computers.size());
    while (next < computers.size() || !running.empty()) {
        while (next < computers.size() && running.size() < kAtOnce) {
            std::optional<Job> job = start(next, computers[next], command, connectSeconds);
            if (job) {
                running.push_back(*job);
            } else {
                // The status stays -1 and the computer counts as answered, so the progress can
                // still reach the total.
                answers[next].err = "non riesco ad avviare ssh: " + reasonText(errno);
                ++answered;
            }
            ++next;
        }
        // Empty here only when the last starts all failed; the outer condition then ends the loop.
        if (running.empty()) continue;
        std::vector<pollfd> watched;
        Clock::time_point soonest = Clock::time_point::max();
        for (const Job& job : running) {
            for (const int fd : {job.out, job.err}) {
                if (fd >= 0) watched.push_back({fd, POLLIN, 0});
            }
            soonest = std::min(soonest, job.deadline);
        }
        // The cast cuts to whole milliseconds, so one is added: 0.4 ms left waits 1 ms instead of
        // spinning at 0. The cap of one second lets the loop notice a client that ended while
        // another process keeps its pipes open, which poll() would not report.
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now());
        ::poll(watched.data(), watched.size(),
               static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1000)));
        const Clock::time_point now = Clock::now();
        for (auto job = running.begin(); job != running.end();) {
            RemoteAnswer& answer = answers[job->index];
            // A process the client started (a proxy command's, say) may still hold its
            // pipes: once the client has ended, what it wrote is all there is.
            if (!job->status) job->status = ended(job->pid, true);
            // Read after the status was asked for: once the client is known to have ended, this
            // still picks up its last words.
            if (job->out >= 0 && !drain(job->out, answer.out, kLongestAnswer, answer.tooLong))
                closeFd(job->out);
            if (job->err >= 0 && !drain(job->err, answer.err, kLongestErrors, answer.tooLong))
                closeFd(job->err);
            const bool late = now >= job->deadline;
            // Still open means the client has not ended and at least one pipe may bring more.
            const bool open = !job->status && (job->out >= 0 || job->err >= 0);
            if (open && !late && !answer.tooLong) {
                ++job;
                continue;
            }
            if (open || answer.tooLong) {
                answer.stalled = !answer.tooLong;
                // Not signalled once its status was collected, since the system may have given its
                // number to another process.
                if (!job->status) stop(*job);
            }
            closeFd(job->out);
            closeFd(job->err);
            // After a stop this wait is short and collects the killed client.
            answer.status = job->status ? *job->status : *ended(job->pid, false);
            // Also replaces the real status of a client that ended by itself after saying too
            // much.
            if (answer.stalled || answer.tooLong) answer.status = -1;
            job = running.erase(job);
            ++answered;
            if (progress) showProgress(answered, computers.size());
        }
    }
    // Returns to the start of the line and erases the progress text.
    if (progress) std::cerr << "\r\033[K" << std::flush;
    return answers;
}
