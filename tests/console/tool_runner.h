#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// What a finished tool left behind.
struct ToolResult {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when a signal ended the tool
    std::chrono::milliseconds elapsed{};
};

// A tool started in a working folder with its stdout and stderr on pipes.
class ToolProcess {
public:
    ToolProcess(const std::filesystem::path& tool, const std::vector<std::string>& args,
                const std::filesystem::path& workingFolder);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Collects stdout until it holds at least `bytes` bytes, the tool closes it, or the
    // timeout passes; returns everything collected so far.
    std::string readOutput(std::size_t bytes, std::chrono::milliseconds timeout);
    bool running();
    void signal(int number);
    pid_t pid() const { return child; }
    // Reads both pipes to their end and waits for the tool.
    ToolResult finish();

private:
    bool drain(int timeoutMs);

    pid_t child = -1;
    int outFd = -1;
    int errFd = -1;
    bool exited = false;
    int waitStatus = 0;
    std::string out;
    std::string err;
    std::chrono::steady_clock::time_point started;
};

ToolResult runTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder);
