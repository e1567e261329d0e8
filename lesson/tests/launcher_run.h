#pragma once

#include "tool_runner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What a finished launcher left behind.
using LauncherResult = ToolResult;

inline constexpr uid_t kNobody = 65534;

struct LauncherCall {
    std::vector<std::string> args;
    std::filesystem::path workingFolder = std::filesystem::temp_directory_path();
    std::vector<std::string> environment = {}; // NAME=VALUE set, or NAME removed
    // When set, stdin is a terminal that receives these bytes; otherwise /dev/null.
    std::optional<std::string> terminalInput = std::nullopt;
    // When set, the launcher runs as this user number (the test must be root).
    std::optional<uid_t> asUser = std::nullopt;
    std::filesystem::path program = LAUNCHER_PATH;
    Start start = Start::Normally;
};

LauncherResult runLauncher(const LauncherCall& call);

bool runningAsRoot();

// Whether this process may start programs in a mount namespace of their own (root, and not
// in a chroot, whose / is no mount point of its own).
bool mountNamespacesWork();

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
