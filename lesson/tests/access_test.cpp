// A folder the learner may not change gets a message naming it, and nothing is touched.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

void giveToNobody(const fs::path& path)
{
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

struct Setting {
    fs::path folder; // what the launcher is given
    bool asNobody = false;
    std::string complaint; // a part of the stderr line; @ stands for the scratch folder
};

struct AccessCase {
    std::string name;
    std::vector<std::string> verb;
    bool rootOnly;
    // Lays out the scratch folder and says how the launcher is to be run.
    std::function<Setting(const fs::path& scratch)> setUp;
};

inline void PrintTo(const AccessCase& row, std::ostream* os)
{
    *os << row.name;
}

class Access : public testing::TestWithParam<AccessCase> {};

TEST_P(Access, IsRefusedWithAMessageNamingThePath)
{
    const AccessCase& row = GetParam();
    if (row.rootOnly && !runningAsRoot()) GTEST_SKIP() << "only root can give files to nobody";
    ScratchFolder scratch;
    const Setting setting = row.setUp(scratch.path());
    const std::vector<std::string> before = treeOf(scratch.path());

    std::vector<std::string> args = row.verb;
    args.push_back(setting.folder.string());
    const LauncherResult result =
        runLauncher({args, scratch.path(), {}, std::nullopt, setting.asNobody});

    std::string complaint = setting.complaint;
    for (auto at = complaint.find('@'); at != std::string::npos; at = complaint.find('@', at))
        complaint.replace(at, 1, scratch.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("grix-lezione: ")) << result.err;
    EXPECT_NE(result.err.find(complaint), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(treeOf(scratch.path()), before);
}

// Root runs as nobody so that a folder can be closed to the launcher; anyone else is closed
// out by the mode alone.
Setting closedFolder(const fs::path& folder)
{
    fs::create_directory(folder);
    if (runningAsRoot()) giveToNobody(folder);
    fs::permissions(folder, fs::perms(0555));
    return {folder, runningAsRoot(), ""};
}

const AccessCase kCases[] = {
    {"FolderOfAnotherUser",
     {"prepara"},
     false,
     [](const fs::path& scratch) {
         if (!runningAsRoot()) {
             return Setting{"/usr", false, "la cartella /usr appartiene all'utente root"};
         }
         fs::create_directory(scratch / "lezione");
         giveToNobody(scratch / "lezione");
         return Setting{scratch / "lezione", false,
                        "la cartella @/lezione appartiene all'utente nobody: lancia il comando "
                        "come nobody, per esempio: runuser -u nobody -- grix-lezione prepara "
                        "@/lezione"};
     }},
    {"FolderNotWritable",
     {"prepara"},
     false,
     [](const fs::path& scratch) {
         Setting setting = closedFolder(scratch / "lezione");
         setting.complaint = "non hai il permesso di scrivere nella cartella @/lezione.";
         return setting;
     }},
    {"NewFolderWhereNothingMayBeMade",
     {"apri"},
     false,
     [](const fs::path& scratch) {
         Setting setting = closedFolder(scratch / "chiusa");
         setting.folder = scratch / "chiusa" / "lezione";
         setting.complaint = "non hai il permesso di creare la cartella @/chiusa/lezione dentro "
                             "@/chiusa.";
         return setting;
     }},
    {"RootIntoSomeoneElsesHome",
     {"prepara"},
     true,
     [](const fs::path& scratch) {
         fs::create_directory(scratch / "casa");
         giveToNobody(scratch / "casa");
         return Setting{scratch / "casa" / "lezione-grix", false,
                        "la cartella @/casa appartiene all'utente nobody: lancia il comando come "
                        "nobody"};
     }},
    {"HostsFileOfAnotherUser",
     {"azzera", "--si"},
     true,
     [](const fs::path& scratch) {
         for (const char* part : {"lezione", "lezione/comandi", "lezione/windows"})
             fs::create_directory(scratch / part);
         writeFile(scratch / "lezione/windows/lmhosts", "della maestra\n");
         giveToNobody(scratch / "lezione/windows/lmhosts");
         return Setting{scratch / "lezione", false,
                        "il file @/lezione/windows/lmhosts appartiene all'utente nobody"};
     }},
};

INSTANTIATE_TEST_SUITE_P(Launcher, Access, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
