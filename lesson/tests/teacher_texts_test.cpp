// Root working on a learner's folder speaks to the teacher: every line names the learner
// instead of "you", asks for no root it already has, and gives hints that paste as they stand
// in the shell the launcher was started from. What it makes has the kit's own mode.
#include "launcher_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One row is one situation: plant spoils a lesson that was prepared properly, the verb runs on it,
// and out, err and status are what must come of it.
struct TeacherCase {
    std::string name;
    // The verb with its options only; the test adds the lesson folder at the end.
    std::vector<std::string> verb;
    // Changes the learner's prepared lesson folder.
    std::function<void(const fs::path& lesson)> plant;
    std::vector<std::string> environment;
    int status;
    std::string out; // @ stands for the lesson folder
    std::string err;
    bool asLearner = false; // the learner's own run, with the home as HOME
};

inline void PrintTo(const TeacherCase& row, std::ostream* os)
{
    *os << row.name;
}

std::string withFolder(std::string text, const fs::path& lesson)
{
    // The search goes on from the start of the path just put in, so the path of the lesson folder
    // must not contain an '@' itself.
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, lesson.string());
    return text;
}

mode_t modeOf(const fs::path& path)
{
    // The struct starts zeroed, so a path that cannot be examined gives mode 0. lstat does not
    // follow a link, and the mask keeps the set-user-ID, set-group-ID and sticky bits beside the
    // usual nine.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class TeacherTexts : public testing::TestWithParam<TeacherCase> {};

TEST_P(TeacherTexts, NameTheLearnerAndPasteAsTheyStand)
{
    if (!runningAsRoot()) GTEST_SKIP() << "only root can act for another user";
    const TeacherCase& row = GetParam();
    ScratchFolder scratch;
    const fs::path home = scratch.path() / "casa";
    const fs::path lesson = home / "lezione-grix";
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
    // The lesson is prepared as the learner, in a home that is the learner's, so its files belong
    // to the learner. Only then does plant change it, with root's rights.
    ASSERT_EQ(runLauncher({{"prepara", lesson.string()}, home, {}, std::nullopt, kNobody}).status,
              0);
    row.plant(lesson);

    std::vector<std::string> args = row.verb;
    args.push_back(lesson.string());
    std::vector<std::string> environment = row.environment;
    // With this HOME the lesson is the folder the launcher uses when none is named, lezione-grix
    // in the home.
    if (row.asLearner) environment.push_back("HOME=" + home.string());
    // The last value is the user to run as; without one the launcher stays root, which is the
    // teacher's case.
    const LauncherResult result =
        runLauncher({args, scratch.path(), environment, std::nullopt,
                     row.asLearner ? std::optional<uid_t>(kNobody) : std::nullopt});

    EXPECT_EQ(result.out, withFolder(row.out, lesson));
    EXPECT_EQ(result.err, withFolder(row.err, lesson));
    EXPECT_EQ(result.status, row.status);
    if (row.verb.front() == "azzera" && result.status == 0) {
        EXPECT_EQ(modeOf(lesson / "windows" / "lmhosts"), mode_t(0644));
    }
    // The learner's own run is rightly addressed as "you", so the search for such words below is
    // for the teacher's runs only.
    if (row.asLearner) return;
    for (const char* learnersWords : {"non a te", "non hai", "Controlla come root"})
        EXPECT_EQ((result.out + result.err).find(learnersWords), std::string::npos)
            << learnersWords;
}

void replaceHostsWithMode(const fs::path& lesson, mode_t mode)
{
    const fs::path hosts = lesson / "windows" / "lmhosts";
    writeFile(hosts, "# modificato\n");
    // chmod comes after the writing, so the mode is exact whatever the umask, and a mode of 0 does
    // not hinder the write. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(::chmod(hosts.c_str(), mode), 0);
}

// Must stand before kCases, whose rows copy it: constants of one file are initialised in the order
// they are defined.
const std::string kReset = "Ho rimesso il file lmhosts iniziale in @/windows/lmhosts; quello di "
                           "prima è in @/windows/lmhosts-vecchio.\n";

// The two rows with SUDO_UID expect "sudo" in front of the pasted command; the others, started
// from a root shell, expect the bare command. LessonFolderClosedByTheLearner and
// LessonFolderClosedUnderSudo differ in nothing else.
const TeacherCase kCases[] = {
    {"LessonFolderClosedByTheLearner",
     {"controlla"},
     [](const fs::path& lesson) { fs::permissions(lesson, fs::perms::none); },
     {},
     1,
     "Passo 2 non ancora fatto: nobody non può entrare nella cartella @ (permesso negato).\n"
     "Se l'ha chiusa nobody, si riapre con: chmod u+rwx @\n",
     ""},
    {"LessonFolderClosedUnderSudo",
     {"controlla"},
     [](const fs::path& lesson) { fs::permissions(lesson, fs::perms::none); },
     {"SUDO_UID=1000"},
     1,
     "Passo 2 non ancora fatto: nobody non può entrare nella cartella @ (permesso negato).\n"
     "Se l'ha chiusa nobody, si riapre con: sudo chmod u+rwx @\n",
     ""},
    {"WindowsFolderOfRoot",
     {"azzera", "--si"},
     [](const fs::path& lesson) { ASSERT_EQ(::chown((lesson / "windows").c_str(), 0, 0), 0); },
     {},
     1,
     "",
     "grix-lezione: la cartella @/windows appartiene all'utente root: nobody non può cambiarla. "
     "Per dargliela: chown -R nobody: @/windows\n"},
    {"CommandsFolderClosed",
     {"prepara"},
     [](const fs::path& lesson) { fs::permissions(lesson / "comandi", fs::perms::none); },
     {},
     1,
     "",
     "grix-lezione: non posso aprire la cartella @/comandi: permesso negato. Si riapre con: "
     "chmod u+rwx @/comandi\n"},
    {"HostsSavedAsTxt",
     {"controlla"},
     [](const fs::path& lesson) {
         fs::rename(lesson / "windows" / "lmhosts", lesson / "windows" / "lmhosts.txt");
     },
     {},
     1,
     "Passo 2 non ancora fatto: manca il file windows/lmhosts, ma c'è windows/lmhosts.txt: "
     "l'editor ha aggiunto .txt al nome.\nTogli il .txt con: mv @/windows/lmhosts.txt "
     "@/windows/lmhosts\n",
     ""},
    {"HostsMissingUnderSudo",
     {"controlla"},
     [](const fs::path& lesson) { fs::remove(lesson / "windows" / "lmhosts"); },
     {"SUDO_UID=1000"},
     1,
     "Passo 2 non ancora fatto: manca il file windows/lmhosts.\nRimettilo con: sudo "
     "grix-lezione azzera @\n",
     ""},
    {"StarterAfterAClosedFile",
     {"azzera", "--si"},
     [](const fs::path& lesson) { replaceHostsWithMode(lesson, 0); },
     {},
     0,
     kReset,
     ""},
    {"StarterAfterAFileOpenToAll",
     {"azzera", "--si"},
     [](const fs::path& lesson) { replaceHostsWithMode(lesson, 06777); },
     {},
     0,
     kReset,
     ""},
    {"UsualFolderOfRootInTheLearnersOwnRun",
     {"azzera", "--si"},
     [](const fs::path& lesson) { ASSERT_EQ(::chown(lesson.c_str(), 0, 0), 0); },
     {},
     1,
     "",
     "grix-lezione: la cartella @ appartiene all'utente root, non a te: chiedi a chi gestisce "
     "il computer di dartela.\n",
     true},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Root, TeacherTexts, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The starter file has the kit's mode whatever the old file's was, and the old one is kept
// as it was.
TEST(StarterFile, GetsTheKitsModeNotTheOldFilesOne)
{
    ScratchFolder scratch;
    const fs::path lesson = scratch.path() / "lezione";
    ASSERT_EQ(runLauncher({{"prepara", lesson.string()}}).status, 0);
    // Measured on a fresh lesson, so the loop compares a reset with what prepara gives; the number
    // itself is checked once at the end.
    const mode_t kitMode = modeOf(lesson / "windows" / "lmhosts");
    // A file closed to everyone, one open to all with the set-ID bits, and a private one: copying
    // any of these modes to the new file would show.
    for (const mode_t old : {mode_t(0), mode_t(06777), mode_t(0600)}) {
        replaceHostsWithMode(lesson, old);
        ASSERT_EQ(runLauncher({{"azzera", "--si", lesson.string()}}).status, 0);
        EXPECT_EQ(modeOf(lesson / "windows" / "lmhosts"), kitMode) << std::oct << old;
        // Without this the next reset would have to keep its old file under another name,
        // lmhosts-vecchio-2.
        fs::remove(lesson / "windows" / "lmhosts-vecchio");
    }
    EXPECT_EQ(kitMode, mode_t(0644));
}

} // namespace
