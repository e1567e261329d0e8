#include "lesson_folder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A tool that never opens the pipe, or opens and leaves it at once, keeps the test only
// this long.
constexpr std::chrono::seconds kReaderTimeout{3};

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

std::filesystem::path newScratchFolder(const std::string& pattern)
{
    const char* chosen = std::getenv("GRIX_TEST_SCRATCH");
    const std::filesystem::path parent = chosen != nullptr && *chosen != '\0'
                                             ? std::filesystem::path(chosen)
                                             : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string path = (parent / pattern).string();
    if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return path;
}

LessonFolder::LessonFolder(const Hosts& hosts)
{
    root = newScratchFolder("grix-lesson-XXXXXX");
    work = root / "comandi";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(root / "windows");

    switch (hosts.kind) {
    case Hosts::Kind::Missing:
        break;
    case Hosts::Kind::File:
        std::ofstream(hostsPath(), std::ios::binary) << hosts.content;
        break;
    case Hosts::Kind::Directory:
        std::filesystem::create_directory(hostsPath());
        break;
    case Hosts::Kind::Link:
        std::filesystem::create_symlink(hosts.content, hostsPath());
        break;
    case Hosts::Kind::Fifo:
        if (::mkfifo(hostsPath().c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        break;
    case Hosts::Kind::FifoWrittenLate:
        if (::mkfifo(hostsPath().c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        startLateWriter(hosts.content);
        break;
    case Hosts::Kind::Terminal:
        terminalMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminalMaster < 0 || ::grantpt(terminalMaster) != 0 ||
            ::unlockpt(terminalMaster) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        std::filesystem::create_symlink(::ptsname(terminalMaster), hostsPath());
        writeAll(terminalMaster, hosts.content);
        break;
    }
}

void LessonFolder::startLateWriter(const std::string& bytes)
{
    // Opening for writing needs a reader; a reader of our own, closed at once, lets the
    // writer hold its end before the tool starts, as a shell redirection would.
    int reader = ::open(hostsPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int writer = ::open(hostsPath().c_str(), O_WRONLY | O_CLOEXEC);
    if (reader >= 0) ::close(reader);
    if (writer < 0) throw std::runtime_error("cannot open the pipe for writing");

    lateWriter = std::thread([writer, bytes] {
        // A tool gone before the write must not end the test with SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        // With no reader the writing end reports an error: wait until the tool opens.
        auto deadline = std::chrono::steady_clock::now() + kReaderTimeout;
        pollfd end{writer, POLLOUT, 0};
        while (::poll(&end, 1, 0) >= 0 && (end.revents & POLLERR) != 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(Hosts::kLateWriterDelay);
        writeAll(writer, bytes);
        ::close(writer);
    });
}

LessonFolder::~LessonFolder()
{
    if (lateWriter.joinable()) lateWriter.join();
    if (terminalMaster >= 0) ::close(terminalMaster);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
