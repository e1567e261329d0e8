// A folder the user may not change gets a message naming it, and nothing is touched.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives the launcher folders it has to refuse, and checks that it ends with status 1, prints one
// complaint line on stderr and leaves the scratch folder as it was. A row's setUp prepares the
// obstacle and returns a Setting, which the single test body turns into a launcher call and an
// expected message. Root is not held back by ownership or mode bits, so the rows that rest on them
// run the launcher as nobody when the tests themselves run as root.
struct Setting {
    fs::path folder; // what the launcher is given
    std::optional<uid_t> asUser = std::nullopt;
    std::string complaint; // a part of the stderr line; @ stands for the scratch folder
};

// setUp is a function and not ready data because the scratch folder exists only once the test
// runs, long after the table is built.
struct AccessCase {
    std::string name;
    std::vector<std::string> verb;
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
    ScratchFolder scratch;
    const Setting setting = row.setUp(scratch.path());
    // Taken after setUp, so the folders and links that a row lays out are part of the state that
    // must survive the run.
    const std::vector<std::string> before = treeOf(scratch.path());

    std::vector<std::string> args = row.verb;
    args.push_back(setting.folder.string());
    const LauncherResult result =
        runLauncher({args, scratch.path(), {}, std::nullopt, setting.asUser});

    std::string complaint = setting.complaint;
    // A complaint may hold more than one @: with /tmp/x as scratch folder, "@/chiusa/lezione
    // dentro @/chiusa." becomes "/tmp/x/chiusa/lezione dentro /tmp/x/chiusa."
    for (auto at = complaint.find('@'); at != std::string::npos; at = complaint.find('@', at))
        complaint.replace(at, 1, scratch.path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("grix-lezione: ")) << result.err;
    EXPECT_NE(result.err.find(complaint), std::string::npos) << result.err;
    // The first newline must be the last character. Empty output would pass here too, since npos
    // equals size() - 1 when the size is 0, so the prefix check above has to stay.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(treeOf(scratch.path()), before);
}

// Root runs the launcher as nobody, so that the mode of a folder counts.
std::optional<uid_t> notRoot()
{
    return runningAsRoot() ? std::optional<uid_t>(kNobody) : std::nullopt;
}

// The folder belongs to the user the launcher runs as, so only its mode, 0555, stands in the way:
// it can be read and entered, but nothing can be made in it. The caller fills in the complaint.
Setting closedFolder(const fs::path& folder)
{
    fs::create_directory(folder);
    if (runningAsRoot()) {
        EXPECT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0) << folder;
    }
    fs::permissions(folder, fs::perms(0555));
    return {folder, notRoot(), ""};
}

const AccessCase kCases[] = {
    {"FolderOfAnotherUser",
     {"prepara"},
     [](const fs::path& scratch) {
         // Without root no folder can be given to another user, so a system folder of root's
         // stands in.
         if (!runningAsRoot()) {
             return Setting{"/usr", std::nullopt,
                            "la cartella /usr appartiene all'utente root, non a te"};
         }
         fs::create_directory(scratch / "lezione");
         return Setting{scratch / "lezione", kNobody,
                        "la cartella @/lezione appartiene all'utente root, non a te: scegli una "
                        "cartella tua"};
     }},
    {"FolderNotWritable",
     {"prepara"},
     [](const fs::path& scratch) {
         Setting setting = closedFolder(scratch / "lezione");
         setting.complaint = "non hai il permesso di scrivere nella cartella @/lezione.";
         return setting;
     }},
    {"NewFolderWhereNothingMayBeMade",
     {"apri"},
     [](const fs::path& scratch) {
         Setting setting = closedFolder(scratch / "chiusa");
         setting.folder = scratch / "chiusa" / "lezione";
         setting.complaint = "non hai il permesso di creare la cartella @/chiusa/lezione dentro "
                             "@/chiusa.";
         return setting;
     }},
    {"HomeThatIsNotThere",
     {"prepara"},
     [](const fs::path& scratch) {
         Setting setting = closedFolder(scratch / "chiusa");
         // Two levels are missing here, so the message must name the first missing one, manca, and
         // not lezione.
         setting.folder = scratch / "chiusa" / "manca" / "lezione";
         setting.complaint = "la cartella @/chiusa/manca non esiste, e non hai il permesso di "
                             "crearla dentro @/chiusa.";
         return setting;
     }},
    {"LessonFolderIsALink",
     {"azzera", "--si"},
     [](const fs::path& scratch) {
         fs::create_directories(scratch / "vera" / "windows");
         fs::create_directory_symlink(scratch / "vera", scratch / "lezione");
         return Setting{scratch / "lezione", std::nullopt,
                        "@/lezione è un collegamento simbolico: la lezione vuole una cartella "
                        "vera."};
     }},
    {"WindowsIsALink",
     {"prepara"},
     [](const fs::path& scratch) {
         fs::create_directories(scratch / "lezione" / "comandi");
         fs::create_directory(scratch / "altrove");
         fs::create_directory_symlink(scratch / "altrove", scratch / "lezione" / "windows");
         return Setting{scratch / "lezione", std::nullopt,
                        "@/lezione/windows è un collegamento simbolico"};
     }},
};

INSTANTIATE_TEST_SUITE_P(Launcher, Access, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
