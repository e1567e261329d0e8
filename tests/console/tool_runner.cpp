#include "tool_runner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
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

} // namespace

ToolProcess::ToolProcess(const std::filesystem::path& tool, const std::vector<std::string>& args,
                         const std::filesystem::path& workingFolder)
{
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
#ifdef TOOL_LAUNCHER
    // The Windows builds of the tools run under a launcher that takes the program first.
    std::vector<std::string> argvStrings{TOOL_LAUNCHER, tool.string()};
#else
    std::vector<std::string> argvStrings{tool.string()};
#endif
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string folder = workingFolder.string();

    started = std::chrono::steady_clock::now();
    child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
}

ToolProcess::~ToolProcess()
{
    if (running()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &waitStatus, 0);
    }
    closeFd(outFd);
    closeFd(errFd);
}

bool ToolProcess::drain(int timeoutMs)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready <= 0) return false;
    if (fds[0].revents != 0) readSome(outFd, out);
    if (fds[1].revents != 0) readSome(errFd, err);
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

ToolResult ToolProcess::finish()
{
    while (outFd >= 0 || errFd >= 0)
        drain(-1);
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
    return result;
}

ToolResult runTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder)
{
    return ToolProcess(tool, args, workingFolder).finish();
}
