// Interruptions, a full disk, two launchers at once, odd names and a lost standard output:
// the learner's files stay whole and the teacher is told.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Expected texts are read from the kit's own files and not written out here, so rewording
// LEGGIMI.txt or lmhosts in the kit needs no change in these tests.
const fs::path kKitData = KIT_DATA_FOLDER;

TEST(Prepara, TwoAtOnceBothSucceedAndLeaveOneLesson)
{
    // The first state has no lesson folder, so both processes race to make it. The second has an
    // edited LEGGIMI.txt, so both race to set the same file aside.
    for (bool edited : {false, true}) {
        // A race shows itself only in some interleavings, hence 20 fresh pairs for each state, 40
        // in all. The assertions end the test at the first pair that goes wrong.
        for (int pair = 0; pair < 20; ++pair) {
            ScratchFolder scratch;
            const fs::path folder = scratch.path() / "lezione";
            if (edited) {
                fs::create_directories(folder / "comandi");
                writeFile(folder / "comandi" / "LEGGIMI.txt", "i miei appunti\n");
            }
            // Both processes must be started before either finish() is called; waiting for the
            // first one here would run them in turn and test no overlap.
            ToolProcess first(LAUNCHER_PATH, {"prepara", folder.string()}, scratch.path());
            ToolProcess second(LAUNCHER_PATH, {"prepara", folder.string()}, scratch.path());
            const ToolResult one = first.finish();
            const ToolResult other = second.finish();
            ASSERT_EQ(one.status, 0) << one.err;
            ASSERT_EQ(other.status, 0) << other.err;
            // The whole listing is compared, so a scratch file left behind, or a second kept copy
            // made by the slower process, fails the test.
            std::vector<std::string> expected{"lezione", "lezione/comandi",
                                              "lezione/comandi/LEGGIMI.txt", "lezione/windows",
                                              "lezione/windows/lmhosts"};
            // Position 2 is just before comandi/LEGGIMI.txt: the list is in byte order and '-'
            // (0x2D) comes before '.' (0x2E), so LEGGIMI-vecchio.txt sorts ahead of LEGGIMI.txt.
            if (edited)
                expected.insert(expected.begin() + 2, "lezione/comandi/LEGGIMI-vecchio.txt");
            ASSERT_EQ(treeOf(scratch.path()), expected);
            ASSERT_EQ(readFile(folder / "comandi" / "LEGGIMI.txt"),
                      readFile(kKitData / "LEGGIMI.txt"));
        }
    }
}

TEST(Prepara, RemovesTheScratchFilesOfAnInterruptedRunOnly)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "lezione";
    fs::create_directories(folder / "windows");
    fs::create_directories(folder / "comandi");
    // These are the names the next run must clear away: .grix-nuovo- with any of these endings, in
    // both folders, and lmhosts.nuovo- followed by six characters.
    for (const char* leftover :
         {"windows/.grix-nuovo-a1b2c3d4", "windows/lmhosts.nuovo-Xy12Zw", "comandi/.grix-nuovo-q"})
        writeFile(folder / leftover, "");
    // Near misses that must stay: the first has a six-character ending but another file's name in
    // front, the second has lmhosts in front but an ending of only three characters.
    for (const char* learners : {"windows/appunti.nuovo-abcdef", "windows/lmhosts.nuovo-mio"})
        writeFile(folder / learners, "mio\n");
    ASSERT_EQ(runLauncher({{"prepara", folder.string()}}).status, 0);
    EXPECT_EQ(treeOf(folder),
              (std::vector<std::string>{"comandi", "comandi/LEGGIMI.txt", "windows",
                                        "windows/appunti.nuovo-abcdef", "windows/lmhosts",
                                        "windows/lmhosts.nuovo-mio"}));
}

// The learner's edited files, and whether each is still whole somewhere in its folder.
bool keptWhole(const fs::path& folder, const std::string& bytes)
{
    // The search goes by content because a replaced file lives on under another name. Whole
    // contents are compared, so a copy cut short does not count.
    for (const auto& entry : fs::directory_iterator(folder))
        if (readFile(entry.path()) == bytes) return true;
    return false;
}

TEST(Launcher, KilledAtAnyMomentLeavesEveryFileWholeAndTheNextRunClean)
{
    const std::string readme = readFile(kKitData / "LEGGIMI.txt");
    const std::string starter = readFile(kKitData / "lmhosts");
    // The fixed seed gives the same row of delays each time. The point the launcher has reached
    // when the signal arrives still varies with the machine.
    std::mt19937 random(20261224);
    for (int run = 0; run < 60; ++run) {
        ScratchFolder scratch;
        const fs::path folder = scratch.path() / "lezione";
        fs::create_directories(folder / "comandi");
        fs::create_directories(folder / "windows");
        writeFile(folder / "comandi" / "LEGGIMI.txt", "appunti\n");
        writeFile(folder / "windows" / "lmhosts", "prova\n");
        // Even runs interrupt prepara, which has an edited LEGGIMI.txt to set aside; odd runs
        // interrupt azzera, which has an edited lmhosts to replace.
        const std::vector<std::string> args =
            run % 2 == 0 ? std::vector<std::string>{"prepara", folder.string()}
                         : std::vector<std::string>{"azzera", "--si", folder.string()};
        ToolProcess launcher(LAUNCHER_PATH, args, scratch.path());
        // The wait is 0 to 2999 microseconds, so the signal may come before any file is touched,
        // in the middle, or after the end. The checks below must hold in all three cases.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        launcher.signal(SIGKILL);
        // Waiting here makes sure the launcher is gone before its files are read. The result is
        // dropped, since a killed run and one that ended in time are both fine.
        launcher.finish();

        // Under its usual name each file must be entirely the old text or entirely the kit's. A
        // launcher that wrote in place could be caught with half a file, which equals neither.
        const std::string hosts = readFile(folder / "windows" / "lmhosts");
        const std::string text = readFile(folder / "comandi" / "LEGGIMI.txt");
        EXPECT_TRUE(hosts == "prova\n" || hosts == starter) << run;
        EXPECT_TRUE(text == "appunti\n" || text == readme) << run;
        // The learner's text must exist somewhere even when the usual name already holds the
        // kit's, so the old file has to be kept before it is replaced.
        EXPECT_TRUE(keptWhole(folder / "windows", "prova\n")) << run;
        EXPECT_TRUE(keptWhole(folder / "comandi", "appunti\n")) << run;
        // An ordinary prepara must work on whatever the killed run left, without any repair by
        // hand, and must clear that run's scratch files.
        ASSERT_EQ(runLauncher({{"prepara", folder.string()}}).status, 0);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".grix-nuovo-"))
                << entry.path();
    }
}

// What the verb printed and the files left, on a disk that is full once the lesson is laid
// out and the learner has edited both files. Root only: the disk is a small memory file
// system of a mount namespace of its own.
struct FullDisk {
    // On return err holds only what came before the "stato" line. The status is that of the whole
    // script; the verb's own is the number the script prints after "stato".
    ToolResult result;
    // This and the two fields below stay empty when the script stopped before printing its report,
    // so the comparisons in the test then fail.
    std::string readme;
    std::string hosts;
    std::string names;
};

// The arguments after the script become $0 "sh", $1 the disk and $2 the launcher that prepares the
// lesson. After shift 2, "$@" is the launcher again, with the verb and the lesson folder.
FullDisk onAFullDisk(const std::vector<std::string>& verb)
{
    ScratchFolder scratch;
    // With set -e a failed mount or prepara ends the script before the verb is tried. The edits
    // come before dd, which fills the disk and fails by doing so, hence its "|| true". Then set +e
    // lets the report be printed although the verb fails. The report goes to stderr, which leaves
    // stdout to the verb.
    const std::string script = R"(set -e
disk=$1
mount -t tmpfs -o size=256k grix "$disk"
"$2" prepara "$disk/lezione" >/dev/null
echo appunti > "$disk/lezione/comandi/LEGGIMI.txt"
echo prova > "$disk/lezione/windows/lmhosts"
dd if=/dev/zero of="$disk/pieno" bs=4k 2>/dev/null || true
shift 2
set +e
"$@"
echo "stato $?" >&2
{ cat "$disk/lezione/comandi/LEGGIMI.txt"; echo ==; cat "$disk/lezione/windows/lmhosts"; echo ==;
  cd "$disk/lezione" && ls -A comandi windows; } >&2
)";
    std::vector<std::string> args{
        "-m", "sh", "-c", script, "sh", scratch.path().string(), LAUNCHER_PATH, LAUNCHER_PATH};
    args.insert(args.end(), verb.begin(), verb.end());
    args.push_back(scratch.path().string() + "/lezione");
    FullDisk seen;
    seen.result =
        ToolProcess("/usr/bin/unshare", args, scratch.path()).finish(std::chrono::seconds(30));
    // This is a reference to the string that the last assignment shortens, so the three pieces
    // must be cut out before that.
    const std::string& err = seen.result.err;
    const std::size_t state = err.find("stato ");
    const std::size_t first = err.find("\n==\n", state);
    // The 4 skips the marker just found. If there was none, the sum wraps round to 3, which does
    // no harm because the next check still refuses the missing marker.
    const std::size_t second = err.find("\n==\n", first + 4);
    if (state == std::string::npos || first == std::string::npos || second == std::string::npos)
        return seen;
    const std::size_t readmeStart = err.find('\n', state) + 1;
    // The marker's first newline belongs to the file, hence the + 1. With "stato 1\nappunti\n==\n"
    // and state at 0, readmeStart is 8 and first is 15, so 8 bytes are taken: "appunti\n".
    seen.readme = err.substr(readmeStart, first - readmeStart + 1);
    seen.hosts = err.substr(first + 4, second - first - 3);
    seen.names = err.substr(second + 4);
    seen.result.err = err.substr(0, state);
    return seen;
}

TEST(FullDisk, LeavesTheLearnersFilesWholeAndSaysNothingChanged)
{
    if (!mountNamespacesWork()) {
        GTEST_SKIP() << "needs root and a mount namespace (unshare -m), to mount a small disk";
    }
    // Each verb would need room for something new here: prepara for the kit's LEGGIMI.txt beside
    // the edited one, azzera for the starter lmhosts.
    for (const std::vector<std::string>& verb :
         {std::vector<std::string>{"prepara"}, std::vector<std::string>{"azzera", "--si"}}) {
        const FullDisk seen = onAFullDisk(verb);
        EXPECT_NE(seen.result.err.find("il disco è pieno; non ho cambiato niente."),
                  std::string::npos)
            << verb[0] << ": " << seen.result.err << seen.result.out;
        EXPECT_EQ(seen.readme, "appunti\n") << verb[0];
        EXPECT_EQ(seen.hosts, "prova\n") << verb[0];
        // ls -A shows names with a leading dot too, so a scratch file left on the full disk would
        // appear in this listing.
        EXPECT_EQ(seen.names, "comandi:\nLEGGIMI.txt\n\nwindows:\nlmhosts\n") << verb[0];
    }
}

struct LostOutput {
    std::string name;
    // An argument that is exactly "@" is replaced by a lesson folder inside the test's scratch
    // folder.
    std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages
// instead of the raw bytes of the struct.
inline void PrintTo(const LostOutput& row, std::ostream* os)
{
    *os << row.name;
}

class LostOutputs : public testing::TestWithParam<LostOutput> {};

TEST_P(LostOutputs, AreAnErrorOnStderr)
{
    ScratchFolder scratch;
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "@") arg = (scratch.path() / "lezione").string();
    // sh takes the first argument after the command as $0, here the launcher, and the rest as
    // "$@". Every write to /dev/full fails as on a full disk, though opening it works.
    const std::string run = "\"$0\" \"$@\" >/dev/full";
    args.insert(args.begin(), {"-c", run, LAUNCHER_PATH});
    const ToolResult full = ToolProcess("/bin/sh", args, scratch.path()).finish();
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "grix-lezione: non riesco a scrivere sull'uscita standard: il disco è "
                        "pieno.\n");

    // Takes off "-c", the command and the launcher's path again, so that the direct start below
    // gets the launcher's arguments alone.
    args.erase(args.begin(), args.begin() + 3);
    const ToolResult closed =
        ToolProcess(LAUNCHER_PATH, args, scratch.path(), Start::WithReaderGone).finish();
    EXPECT_EQ(closed.status, 1);
    // Only the start of the line is compared, because the reason that follows is not the full disk
    // of the first half.
    EXPECT_TRUE(closed.err.starts_with("grix-lezione: non riesco a scrivere sull'uscita standard"))
        << closed.err;
}

INSTANTIATE_TEST_SUITE_P(Launcher, LostOutputs,
                         testing::Values(LostOutput{"Help", {"--help"}},
                                         LostOutput{"Prepara", {"prepara", "@"}},
                                         LostOutput{"Controlla", {"controlla", "@", "@"}}),
                         [](const auto& info) { return info.param.name; });

TEST(Controlla, OddFolderNamesKeepToOneLineEachAndReachTheTerminalEscaped)
{
    ScratchFolder scratch;
    // The literal with 31mf is split in two because a C++ hex escape swallows every hex digit
    // after it: \x9B31 would be read as one number. The last name has an accent and must come out
    // unchanged.
    const std::vector<std::string> names = {"a\nb",
                                            "c\x1B[2Jd",
                                            "e\xC2\x9B"
                                            "31mf",
                                            "g\x9Bh",
                                            "\xE2\x80\xAEi",
                                            "\xE2\x80\x8Ej",
                                            "\xE2\x80\x8Fk",
                                            "\xD8\x9Cl",
                                            "è"};
    std::vector<std::string> args{"controlla"};
    for (const std::string& name : names) {
        fs::create_directories(scratch.path() / name / "windows");
        args.push_back((scratch.path() / name).string());
    }
    const ToolResult result = runLauncher({args});
    // Nine folders give ten lines, one each and one more. A newline printed as it stands from the
    // first name would make eleven.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'),
              static_cast<long>(names.size() + 1))
        << result.out;
    // The bytes are taken as unsigned because plain char may be signed; the bytes of "è" would
    // then be negative and fail the test against 0x20.
    for (unsigned char c : result.out)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && c != 0x9B)) << int(c);
    for (const char* escaped :
         {"a\\x0Ab", "c\\x1B[2Jd", "e\\xC2\\x9B31mf", "g\\x9Bh", "\\xE2\\x80\\xAEi",
          "\\xE2\\x80\\x8Ej", "\\xE2\\x80\\x8Fk", "\\xD8\\x9Cl", "/è)"})
        EXPECT_NE(result.out.find(escaped), std::string::npos) << escaped << "\n" << result.out;
}

// Parts of a path are at most 255 bytes; twenty of them pass the system's limit for one path.
fs::path veryLongPath(const fs::path& under)
{
    // The descent goes by folder descriptors, one part at a time, because a call given the whole
    // path would be refused once it passes the limit.
    int at = ::open(under.c_str(), O_RDONLY | O_DIRECTORY);
    fs::path path = under;
    // Twenty parts of 250 bytes, each with its slash, add 5020 bytes to the path, well over 4096.
    const std::string part(250, 'x');
    for (int depth = 0; depth < 20; ++depth) {
        ::mkdirat(at, part.c_str(), 0755);
        // The next folder is opened relative to the current one, so the current descriptor may be
        // closed only after this.
        int next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
        path /= part;
    }
    ::close(at);
    // The last part is not created here: making it is left to prepara.
    return path / "lezione";
}

TEST(Launcher, WorksInAFolderWhosePathIsLongerThanTheSystemsLimit)
{
    ScratchFolder scratch;
    const fs::path folder = veryLongPath(scratch.path());
    // Guards the test itself: with a shorter path the runs below would pass without showing
    // anything.
    ASSERT_GT(folder.native().size(), 4096u);
    const LauncherResult prepared = runLauncher({{"prepara", folder.string()}});
    EXPECT_EQ(prepared.status, 0) << prepared.err;
    const LauncherResult checked = runLauncher({{"controlla", folder.string()}});
    // The lesson has just been laid out and lmhosts not edited, so this answer shows that
    // controlla really read the file at the end of the long path.
    EXPECT_TRUE(checked.out.starts_with("Passo 2 non ancora fatto: nel file ci sono solo commenti"))
        << checked.out;
    // Too deep for the scratch folder's own removal, which goes by whole paths.
    ToolProcess("/bin/rm", {"-rf", (scratch.path() / std::string(250, 'x')).string()},
                scratch.path())
        .finish();
}

} // namespace
