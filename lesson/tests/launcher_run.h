#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a finished launcher left behind.
struct LauncherResult {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when a signal ended it
};

struct LauncherCall {
    std::vector<std::string> args;
    std::filesystem::path workingFolder = std::filesystem::temp_directory_path();
    std::vector<std::string> environment = {}; // NAME=VALUE set, or NAME removed
    // When set, stdin is a terminal that receives these bytes; otherwise /dev/null.
    std::optional<std::string> terminalInput = std::nullopt;
    bool asNobody = false; // run as the user nobody (the test must be root)
    std::filesystem::path program = LAUNCHER_PATH;
};

LauncherResult runLauncher(const LauncherCall& call);

bool runningAsRoot();

// A fresh empty folder, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Every path below the folder, relative to it, sorted.
std::vector<std::string> treeOf(const std::filesystem::path& folder);
