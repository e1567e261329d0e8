#include "launcher_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kNobody = 65534;
constexpr int kTimeoutMs = 30000;

// Reads what is there; false once the descriptor is at its end.
bool readSome(int fd, std::string* into)
{
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    if (into) into->append(buffer, static_cast<std::size_t>(got));
    return true;
}

// The launcher and its data copied where nobody can reach them: the build tree may lie in a
// home that is closed to other users.
fs::path launcherForNobody(const fs::path& launcher)
{
    static const ScratchFolder kit;
    const fs::path copy = kit.path() / "bin" / launcher.filename();
    if (!fs::exists(copy)) {
        const fs::path data =
            (copy.parent_path() / fs::relative(KIT_DATA_FOLDER, launcher.parent_path()))
                .lexically_normal();
        fs::create_directories(copy.parent_path());
        fs::create_directories(data);
        fs::copy_file(launcher, copy);
        fs::copy(KIT_DATA_FOLDER, data);
        for (const auto& entry : fs::recursive_directory_iterator(kit.path()))
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
    }
    return copy;
}

} // namespace

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

LauncherResult runLauncher(const LauncherCall& call)
{
    if (call.asNobody && !runningAsRoot()) throw std::logic_error("only root can run as nobody");
    std::vector<std::string> argvStrings;
    if (call.asNobody) {
        argvStrings = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
                       "--regid=" + std::to_string(kNobody), "--clear-groups", "--"};
    }
    argvStrings.push_back(call.asNobody ? launcherForNobody(call.program).string()
                                        : call.program.string());
    argvStrings.insert(argvStrings.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int master = -1;
    int slave = -1;
    if (call.terminalInput) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            throw std::runtime_error("no pseudo terminal");
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) throw std::runtime_error("cannot open the pseudo terminal");
    }

    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::setsid();
        int input = slave >= 0 ? slave : ::open("/dev/null", O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        for (const std::string& setting : call.environment) {
            if (setting.find('=') == std::string::npos)
                ::unsetenv(setting.c_str());
            else
                ::putenv(const_cast<char*>(setting.c_str()));
        }
        if (::chdir(call.workingFolder.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (slave >= 0) ::close(slave);
    if (master >= 0) {
        const std::string& input = *call.terminalInput;
        if (::write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            throw std::runtime_error("cannot type on the pseudo terminal");
    }

    LauncherResult result;
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {master, POLLIN, 0}};
        if (::poll(fds, master >= 0 ? 3 : 2, kTimeoutMs) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        if (fds[0].revents && !readSome(outFd, &result.out)) {
            ::close(outFd);
            outFd = -1;
        }
        if (fds[1].revents && !readSome(errFd, &result.err)) {
            ::close(errFd);
            errFd = -1;
        }
        // The terminal's echo, read away so it never fills up.
        if (master >= 0 && fds[2].revents && !readSome(master, nullptr)) {
            ::close(master);
            master = -1;
        }
    }
    for (int fd : {outFd, errFd, master}) {
        if (fd >= 0) ::close(fd);
    }
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return result;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "grix-lezione-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    // Open to the user nobody, whom some tests run the launcher as.
    fs::permissions(root, fs::perms(0755));
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root, ignored);
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> treeOf(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        paths.push_back(fs::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}
