#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What a finished tool left behind.
struct ToolResult {
    std::string out;
    std::string err;
    int status = -1;   // the exit status, or -1 when a signal ended the tool
    bool hung = false; // still running at the time limit, so it was killed
    std::chrono::milliseconds elapsed{};
};

// How a tool is started besides its arguments: the ways a hostile caller may differ.
enum class Start {
    Normally,       // argv[0] is the tool's path, stdout is read to the end
    WithEmptyArgv,  // argc == 0: no argv[0] at all (the arguments must be empty)
    WithReaderGone, // stdout is a pipe whose reader has already closed it
};

// The rest of what a caller may choose for a start.
struct StartOptions {
    Start start = Start::Normally;
    int stdinFd = -1; // stdin; /dev/null when none is given
    // When set, stdin is instead a new terminal on which these bytes have been typed.
    std::optional<std::string> terminalInput = std::nullopt;
    std::vector<std::string> environment = {}; // NAME=VALUE set, or NAME removed
    // When set, the program runs with this user and group number and no other groups, as
    // another user would (only root can ask for it).
    std::optional<uid_t> asUser = std::nullopt;
};

// A program started in a working folder with its stdout and stderr on pipes, SIGPIPE at its
// default, and stdin on /dev/null unless the options say otherwise.
class ToolProcess {
public:
    ToolProcess(const std::filesystem::path& tool, const std::vector<std::string>& args,
                const std::filesystem::path& workingFolder, const StartOptions& options);
    ToolProcess(const std::filesystem::path& tool, const std::vector<std::string>& args,
                const std::filesystem::path& workingFolder, Start start = Start::Normally,
                int stdinFd = -1)
        : ToolProcess(tool, args, workingFolder, StartOptions{start, stdinFd})
    {
    }
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Collects stdout until it holds at least `bytes` bytes, the tool closes it, or the
    // timeout passes; returns everything collected so far.
    std::string readOutput(std::size_t bytes, std::chrono::milliseconds timeout);
    bool running();
    void signal(int number);
    pid_t pid() const { return child; }
    // Reads both pipes to their end and waits for the tool; kills it once `limit` has
    // passed since its start.
    ToolResult finish(std::chrono::milliseconds limit = std::chrono::hours(24));

private:
    bool drain(int timeoutMs);

    pid_t child = -1;
    int outFd = -1;
    int errFd = -1;
    int terminalFd = -1; // the typing side of the terminal on stdin, if there is one
    bool exited = false;
    int waitStatus = 0;
    std::string out;
    std::string err;
    std::chrono::steady_clock::time_point started;
};

ToolResult runTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder, Start start = Start::Normally,
                   std::chrono::milliseconds limit = std::chrono::hours(24));
