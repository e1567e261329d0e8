#include "tool_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Appends what the pipe holds; false once it is at its end.
bool readSome(int& fd, std::string& into)
{
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && errno == EINTR) return true;
    closeFd(fd);
    return false;
}

// Opens a new pseudo terminal: the typing side, and the side a program reads.
std::pair<int, int> newTerminal()
{
    int typing = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (typing < 0 || ::grantpt(typing) != 0 || ::unlockpt(typing) != 0)
        throw std::runtime_error("no pseudo terminal");
    int reading = ::open(::ptsname(typing), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (reading < 0) throw std::runtime_error("cannot open the pseudo terminal");
    return {typing, reading};
}

// This process's environment with the changes made: NAME=VALUE sets, a bare NAME removes.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const std::string& c) { return nameOf(c) == name; });
        if (!changed) result.emplace_back(*entry);
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

// In the child: gives up root for good, as a user with no account would have.
void becomeUser(uid_t user)
{
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
        ::setresuid(user, user, user) != 0)
        ::_exit(126);
}

} // namespace

ToolProcess::ToolProcess(const std::filesystem::path& tool, const std::vector<std::string>& args,
                         const std::filesystem::path& workingFolder, const StartOptions& options)
{
    const Start start = options.start;
    if (options.asUser && ::geteuid() != 0) {
        throw std::logic_error("only root can run a program as another user");
    }
    if (start == Start::WithEmptyArgv && !args.empty()) {
        throw std::invalid_argument("an empty argument vector has no arguments");
    }
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (start == Start::WithReaderGone) {
        // Closed before the fork, so no process ever holds a reading end.
        ::close(outPipe[0]);
        outPipe[0] = -1;
    }
#ifdef TOOL_LAUNCHER
    // The Windows builds of the tools run under a launcher that takes the program first.
    std::vector<std::string> argvStrings{TOOL_LAUNCHER, tool.string()};
#else
    std::vector<std::string> argvStrings{tool.string()};
#endif
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    if (start != Start::WithEmptyArgv) {
        for (std::string& arg : argvStrings)
            argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string path = argvStrings.front();
    const std::string folder = workingFolder.string();

    // Kernels since 5.18 hand a program an empty argv[0] when it is started with no
    // arguments at all, so a preloaded start-up hook gives the tool's main argc == 0.
    std::vector<std::string> changes = options.environment;
    if (start == Start::WithEmptyArgv)
        changes.push_back(std::string("LD_PRELOAD=") + EMPTY_ARGV_HOOK);
    std::vector<std::string> environment = environmentWith(changes);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int terminalReading = -1;
    if (options.terminalInput) std::tie(terminalFd, terminalReading) = newTerminal();

    started = std::chrono::steady_clock::now();
    child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // A test runner may ignore or block SIGPIPE; the tool must meet the default.
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        int input = terminalReading >= 0   ? terminalReading
                    : options.stdinFd >= 0 ? options.stdinFd
                                           : ::open("/dev/null", O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        // Its own session: the terminal on stdin is no controlling terminal of the test's.
        if (terminalReading >= 0) ::setsid();
        if (options.asUser) becomeUser(*options.asUser);
        if (::chdir(folder.c_str()) == 0) ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    if (terminalReading >= 0) {
        ::close(terminalReading);
        const std::string& typed = *options.terminalInput;
        if (::write(terminalFd, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
            throw std::runtime_error("cannot type on the pseudo terminal");
    }
}

ToolProcess::~ToolProcess()
{
    if (running()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &waitStatus, 0);
    }
    closeFd(outFd);
    closeFd(errFd);
    closeFd(terminalFd);
}

bool ToolProcess::drain(int timeoutMs)
{
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {terminalFd, POLLIN, 0}};
    int ready = ::poll(fds, terminalFd >= 0 ? 3 : 2, timeoutMs);
    if (ready <= 0) return false;
    if (fds[0].revents != 0) readSome(outFd, out);
    if (fds[1].revents != 0) readSome(errFd, err);
    // The terminal's echo, read away so that it never fills up.
    std::string echo;
    if (fds[2].revents != 0) readSome(terminalFd, echo);
    return true;
}

std::string ToolProcess::readOutput(std::size_t bytes, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < bytes && outFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !drain(static_cast<int>(left.count()))) break;
    }
    return out;
}

bool ToolProcess::running()
{
    if (!exited && ::waitpid(child, &waitStatus, WNOHANG) == child) exited = true;
    return !exited;
}

void ToolProcess::signal(int number)
{
    ::kill(child, number);
}

ToolResult ToolProcess::finish(std::chrono::milliseconds limit)
{
    const auto deadline = started + limit;
    bool hung = false;
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!hung && left.count() <= 0) {
            ::kill(child, SIGKILL);
            hung = true;
        }
        drain(hung ? -1 : static_cast<int>(left.count()));
    }
    if (!exited) {
        while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
        }
        exited = true;
    }
    ToolResult result;
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    result.out = out;
    result.err = err;
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    result.hung = hung;
    return result;
}

ToolResult runTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder, Start start,
                   std::chrono::milliseconds limit)
{
    return ToolProcess(tool, args, workingFolder, start).finish(limit);
}
