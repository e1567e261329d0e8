/*
 * Runs the launcher as a child process for the tests, and gives them scratch folders and file
 * helpers to set up and compare what it touches. A call's fields become the options of the
 * process, whose run is bounded by one timeout. A call for another user first goes through a
 * shared copy of the program, itself kept in a scratch folder.
 */
#include "launcher_run.h"
#include "lesson_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A launcher that hangs fails its test in seconds.
constexpr std::chrono::seconds kTimeout{30};

// The launcher and its data copied where any user can reach them: the build tree may lie in a
// home that is closed to other users.
fs::path launcherForOthers(const fs::path& launcher)
{
    // Static, so the first call makes the copy, later calls reuse it, and it is removed when the
    // process exits.
    static const ScratchFolder kit;
    const fs::path copy = kit.path() / "bin" / launcher.filename();
    if (!fs::exists(copy)) {
        // Keeps the data at the same place relative to the launcher: if it lies at ../share from
        // the program's folder, the copy goes to share in the kit.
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

bool mountNamespacesWork()
{
    static const bool works =
        runningAsRoot() &&
        ToolProcess("/usr/bin/unshare", {"-m", "/bin/true"}, "/").finish().status == 0;
    return works;
}

LauncherResult runLauncher(const LauncherCall& call)
{
    const fs::path program = call.asUser ? launcherForOthers(call.program) : call.program;
    StartOptions options;
    options.terminalInput = call.terminalInput;
    options.environment = call.environment;
    options.asUser = call.asUser;
    options.start = call.start;
    return ToolProcess(program, call.args, call.workingFolder, options).finish(kTimeout);
}

ScratchFolder::ScratchFolder()
{
    root = newScratchFolder("grix-lezione-XXXXXX");
    // Open to the user nobody, whom some tests run the launcher as.
    fs::permissions(root, fs::perms(0755));
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // A folder closed to its owner would stop remove_all for a user who is not root, so the rights
    // are added first; the iterator enters a folder only after its turn in the loop. Links are
    // passed over because permissions would change their target.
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
    // A missing folder gives an empty list, as the loop then has nothing to visit.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        paths.push_back(fs::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}
