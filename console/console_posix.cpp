#include "console.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace console {

namespace {

// A reader that goes away must not end the tool: with SIGPIPE ignored the write fails with
// EPIPE instead, and the tool carries on to its own pause and status.
bool ignoreBrokenPipes()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

} // namespace

void write(std::string_view text)
{
    static const bool brokenPipesIgnored = ignoreBrokenPipes();
    (void)brokenPipesIgnored;
    while (!text.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output may have been left non-blocking by whoever holds it.
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            return; // Nobody is reading any more; the tool goes on without its output.
        }
    }
}

void pause(int milliseconds)
{
    // write() hands every byte to the kernel before it returns, so nothing is held back
    // here. The deadline is absolute so an interrupted sleep resumes for the rest only.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
    if (deadline.tv_nsec >= 1'000'000'000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

InputFile::InputFile(std::string_view path)
{
    // Non-blocking open, so a named pipe with no writer does not hang the open itself;
    // reads block again, so a pipe's writer is waited for like any file's data.
    int fd = ::open(std::string(path).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    handle = fd;
}

InputFile::~InputFile()
{
    close();
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size)
{
    if (!isOpen()) return -1;
    ssize_t got;
    do {
        got = ::read(static_cast<int>(handle), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

void InputFile::close()
{
    if (isOpen()) ::close(static_cast<int>(handle));
    handle = kClosed;
}

} // namespace console
