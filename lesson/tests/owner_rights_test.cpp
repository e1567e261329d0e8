// Root working on a learner's folder has the learner's rights there and no more: nothing the
// learner plants (links, hard links, devices, links swapped while it runs) reaches a file
// that only root may read or write.
#include "launcher_run.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A learner with no account: only the number is known.
constexpr uid_t kLearner = 4242;
constexpr uid_t kClassmate = 4243;
const std::string kSecret = "segreto di root\n";

void giveTo(const fs::path& path, uid_t user)
{
    ASSERT_EQ(::lchown(path.c_str(), user, user), 0) << path;
}

struct FileState {
    std::string bytes;
    mode_t mode;
    uid_t owner;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return {readFile(path), info.st_mode, info.st_uid};
}

// A learner's home beside files that only root may read: one alone, one in a folder of
// root's that looks like a lesson.
class LearnersHome : public testing::Test {
protected:
    void SetUp() override
    {
        if (!runningAsRoot()) GTEST_SKIP() << "only root can act for another user";
        fs::create_directory(home());
        giveTo(home(), kLearner);
        fs::permissions(home(), fs::perms(0700));
        writeFile(secret(), kSecret);
        fs::permissions(secret(), fs::perms(0600));
        fs::create_directories(rootLesson() / "windows");
        fs::create_directories(rootLesson() / "comandi");
        writeFile(rootLesson() / "windows" / "lmhosts", kSecret);
        fs::permissions(rootLesson() / "windows" / "lmhosts", fs::perms(0600));
        before = rootFiles();
    }

    void TearDown() override
    {
        if (!runningAsRoot()) return;
        EXPECT_EQ(rootFiles(), before) << "root's files changed";
    }

    fs::path home() const { return scratch.path() / "casa"; }
    fs::path lesson() const { return home() / "lezione-grix"; }
    fs::path secret() const { return scratch.path() / "segreto"; }
    fs::path rootLesson() const { return scratch.path() / "di-root"; }

    // The learner's own lesson, as the launcher lays it out for them.
    void prepared() { ASSERT_EQ(runLauncher({{"prepara", lesson().string()}}).status, 0); }

    // Every file of root's with its bytes, mode and owner, and the names in root's folder.
    std::pair<std::vector<std::string>, std::vector<FileState>> rootFiles() const
    {
        return {treeOf(rootLesson()),
                {stateOf(secret()), stateOf(rootLesson() / "windows" / "lmhosts")}};
    }

    ScratchFolder scratch;
    std::pair<std::vector<std::string>, std::vector<FileState>> before;
};

struct Planted {
    std::string name;
    std::vector<std::string> verb;
    // Plants what the learner plants in their prepared lesson folder.
    std::function<void(const fs::path& lesson, const fs::path& scratch)> plant;
    int status;
    std::string said; // a part of stdout and stderr together
};

inline void PrintTo(const Planted& row, std::ostream* os)
{
    *os << row.name;
}

class Plants : public LearnersHome, public testing::WithParamInterface<Planted> {};

TEST_P(Plants, ReachNothingOfRoots)
{
    const Planted& row = GetParam();
    prepared();
    row.plant(lesson(), scratch.path());
    if (IsSkipped()) return;
    std::vector<std::string> args = row.verb;
    args.push_back(lesson().string());
    std::vector<std::vector<std::string>> calls{args};
    // A table goes through the process that works on a class's folders one after the other.
    if (row.verb.front() == "controlla") calls.push_back({"controlla", "--formato", "tsv", lesson()});
    for (const std::vector<std::string>& call : calls) {
        const LauncherResult result = runLauncher({call});
        EXPECT_EQ(result.status, row.status) << call.size() << result.out << result.err;
        EXPECT_NE((result.out + result.err).find(row.said), std::string::npos)
            << result.out << result.err;
        EXPECT_EQ((result.out + result.err).find("segreto"), std::string::npos) << result.out;
    }
}

void replaceHosts(const fs::path& lesson, const std::function<void(const fs::path&)>& make)
{
    const fs::path hosts = lesson / "windows" / "lmhosts";
    fs::remove(hosts);
    make(hosts);
    // A hard link is the other file itself, which stays root's.
    if (fs::is_symlink(hosts)) ::lchown(hosts.c_str(), kLearner, kLearner);
}

void linkFolder(const fs::path& link, const fs::path& target)
{
    fs::remove_all(link);
    fs::create_directory_symlink(target, link);
    ::lchown(link.c_str(), kLearner, kLearner);
}

// A file far beyond any lesson file's size, mostly a hole, that the learner may read but not
// give a second name (it is root's), so that keeping it means copying it.
void plantHugeRootFile(const fs::path& path, std::uintmax_t size)
{
    if (readFile("/proc/sys/fs/protected_hardlinks") != "1\n")
        GTEST_SKIP() << "needs fs.protected_hardlinks = 1, which refuses the learner a link";
    fs::remove(path);
    writeFile(path, "x");
    fs::resize_file(path, size);
    fs::permissions(path, fs::perms(0644));
}

const Planted kPlants[] = {
    {"HostsFarBeyondALessonFileIsNotCopied",
     {"azzera", "--si"},
     [](const fs::path& lesson, const fs::path&) {
         plantHugeRootFile(lesson / "windows" / "lmhosts", std::uintmax_t(2) << 30);
     },
     1,
     "è molto più grande di qualsiasi file della lezione (più di 1 MiB) e non lo copio"},
    {"ReadmeFarBeyondALessonFileIsNotCopied",
     {"prepara"},
     [](const fs::path& lesson, const fs::path&) {
         plantHugeRootFile(lesson / "comandi" / "LEGGIMI.txt", std::uintmax_t(1) << 30);
     },
     1,
     "è molto più grande di qualsiasi file della lezione (più di 1 MiB) e non lo copio"},
    {"AThousandOldCopiesAlready",
     {"azzera", "--si"},
     [](const fs::path& lesson, const fs::path&) {
         const fs::path windows = lesson / "windows";
         writeFile(windows / "lmhosts", "prova\n");
         writeFile(windows / "lmhosts-vecchio", "");
         giveTo(windows / "lmhosts-vecchio", kLearner);
         for (int number = 2; number <= 1000; ++number)
             fs::create_hard_link(windows / "lmhosts-vecchio",
                                  windows / ("lmhosts-vecchio-" + std::to_string(number)));
     },
     1,
     "accanto ci sono già 1000 copie vecchie: cancellane qualcuna e riprova"},
    {"BlanksFarBeyondALessonFileBeforeTheEntry",
     {"controlla"},
     [](const fs::path& lesson, const fs::path&) {
         writeFile(lesson / "windows" / "lmhosts", std::string(std::size_t(2) << 20, '\n') +
                                                       TEST_SERVER_ADDRESS + " SERVER #PRE\n");
     },
     1,
     "il file comincia con più di 64 KiB di spazi e righe vuote"},
    {"HostsLinkedToARootOnlyFile",
     {"controlla"},
     [](const fs::path& lesson, const fs::path& scratch) {
         replaceHosts(lesson, [&](const fs::path& hosts) {
             fs::create_symlink(scratch / "segreto", hosts);
         });
     },
     1,
     "non posso leggere windows/lmhosts (permesso negato)"},
    {"HostsHardLinkedToARootOnlyFile",
     {"controlla"},
     [](const fs::path& lesson, const fs::path& scratch) {
         replaceHosts(lesson, [&](const fs::path& hosts) {
             fs::create_hard_link(scratch / "segreto", hosts);
         });
     },
     1,
     "non posso leggere windows/lmhosts (permesso negato)"},
    {"HostsHardLinkedToARootOnlyFileReset",
     {"azzera", "--si"},
     [](const fs::path& lesson, const fs::path& scratch) {
         replaceHosts(lesson, [&](const fs::path& hosts) {
             fs::create_hard_link(scratch / "segreto", hosts);
         });
     },
     1,
     "permesso negato; non ho cambiato niente."},
    {"HostsLinkedToADevice",
     {"controlla"},
     [](const fs::path& lesson, const fs::path&) {
         replaceHosts(lesson,
                      [](const fs::path& hosts) { fs::create_symlink("/dev/zero", hosts); });
     },
     1,
     "windows/lmhosts non è un file normale"},
    {"LessonLinkedToARootFolder",
     {"prepara"},
     [](const fs::path& lesson, const fs::path& scratch) {
         linkFolder(lesson, scratch / "di-root");
     },
     1,
     "è un collegamento simbolico: la lezione vuole una cartella vera."},
    {"LessonLinkedToARootFolderReset",
     {"azzera", "--si"},
     [](const fs::path& lesson, const fs::path& scratch) {
         linkFolder(lesson, scratch / "di-root");
     },
     1,
     "è un collegamento simbolico: la lezione vuole una cartella vera."},
    {"LessonLinkedToARootFolderChecked",
     {"controlla"},
     [](const fs::path& lesson, const fs::path& scratch) {
         linkFolder(lesson, scratch / "di-root");
     },
     1,
     "è un collegamento simbolico, non una cartella"},
    {"WindowsLinkedToARootFolder",
     {"azzera", "--si"},
     [](const fs::path& lesson, const fs::path& scratch) {
         linkFolder(lesson / "windows", scratch / "di-root" / "windows");
     },
     1,
     "windows è un collegamento simbolico"},
};

INSTANTIATE_TEST_SUITE_P(Root, Plants, testing::ValuesIn(kPlants),
                         [](const auto& info) { return info.param.name; });

TEST_F(LearnersHome, ALinkToAClassmatesFolderIsNotTheirResult)
{
    const fs::path other = scratch.path() / "compagno";
    fs::create_directories(other / "windows");
    writeFile(other / "windows" / "lmhosts", std::string(TEST_SERVER_ADDRESS) + " SERVER #PRE\n");
    for (const auto& entry : fs::recursive_directory_iterator(other))
        giveTo(entry.path(), kClassmate);
    giveTo(other, kClassmate);
    linkFolder(lesson(), other);
    const LauncherResult result = runLauncher({{"controlla", lesson().string()}});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.starts_with("Passo 2 non ancora fatto: " + lesson().string() +
                                       " è un collegamento simbolico"))
        << result.out;
}

std::vector<uid_t> ownersBelow(const fs::path& folder)
{
    std::vector<uid_t> owners;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        owners.push_back(info.st_uid);
    }
    return owners;
}

TEST_F(LearnersHome, WhatRootMakesBelongsToTheLearner)
{
    prepared();
    writeFile(lesson() / "windows" / "lmhosts", "prova\n");
    giveTo(lesson() / "windows" / "lmhosts", kLearner);
    const LauncherResult reset = runLauncher({{"azzera", "--si", lesson().string()}});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(readFile(lesson() / "windows" / "lmhosts-vecchio"), "prova\n");
    EXPECT_EQ(treeOf(lesson()).size(), 5u);
    for (uid_t owner : ownersBelow(lesson()))
        EXPECT_EQ(owner, kLearner);
}

// A process of the learner's that swaps a folder of the lesson with a link to root's
// folder, over and over, until it is stopped.
class Swapper {
public:
    Swapper(const fs::path& entry, const fs::path& target)
    {
        const fs::path link = entry.parent_path() / "scambio";
        child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kLearner, kLearner, kLearner) != 0 ||
                ::setresuid(kLearner, kLearner, kLearner) != 0 ||
                ::symlink(target.c_str(), link.c_str()) != 0)
                ::_exit(1);
            for (;;)
                ::renameat2(AT_FDCWD, entry.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    }
    ~Swapper()
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

private:
    pid_t child = -1;
};

class Swapped : public LearnersHome, public testing::WithParamInterface<std::string> {};

TEST_P(Swapped, FolderNeverLetsRootWriteInRootsFolder)
{
    prepared();
    const bool wholeLesson = GetParam() == "lezione";
    const fs::path entry = wholeLesson ? lesson() : lesson() / "windows";
    const fs::path target = wholeLesson ? rootLesson() : rootLesson() / "windows";
    constexpr int kRuns = 150;
    int refused = 0;
    {
        Swapper swapper(entry, target);
        for (int run = 0; run < kRuns; ++run) {
            const char* verb = run % 3 == 0 ? "prepara" : "azzera";
            std::vector<std::string> args{verb, lesson().string()};
            if (run % 3 != 0) args.insert(args.begin() + 1, "--si");
            const LauncherResult result = runLauncher({args});
            ASSERT_TRUE(result.status == 0 || result.status == 1) << result.err;
            if (result.status == 1) ++refused;
        }
    }
    // The swaps were seen: some runs met the link and refused it.
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Root, Swapped, testing::Values("lezione", "windows"),
                         [](const auto& info) { return info.param; });

// A class folder of root's that the learners' group may change (as /srv/aula with mode
// 2775), with a learner's lesson that root laid out as root: the learner swaps that folder
// with a link to a folder of root's, while root checks (alone, and as a list's row, whose
// work a process started beforehand starts), resets and lays out the lesson through that
// path.
TEST_F(LearnersHome, AClassFolderSwappedMidPathNeverLetsRootWorkAsRoot)
{
    const fs::path classroom = scratch.path() / "aula";
    fs::create_directory(classroom);
    ASSERT_EQ(::chown(classroom.c_str(), 0, kLearner), 0);
    fs::permissions(classroom, fs::perms(02775));
    const fs::path own = classroom / "mallory";
    fs::create_directory(own);
    const fs::path path = own / "lezione-grix";
    ASSERT_EQ(runLauncher({{"prepara", path.string()}}).status, 0);
    const fs::path rootsHome = scratch.path() / "casa-di-root";
    fs::create_directory(rootsHome);
    fs::copy(rootLesson(), rootsHome / "lezione-grix", fs::copy_options::recursive);
    const fs::path rootsHosts = rootsHome / "lezione-grix" / "windows" / "lmhosts";
    const FileState rootsBefore = stateOf(rootsHosts);
    const std::vector<std::string> treeBefore = treeOf(rootsHome);
    {
        Swapper swapper(own, rootsHome);
        const std::vector<std::string> verbs[] = {
            {"controlla"}, {"controlla", "--formato", "tsv"}, {"azzera", "--si"}, {"prepara"}};
        for (int run = 0; run < 200; ++run) {
            std::vector<std::string> args = verbs[run % std::size(verbs)];
            args.push_back(path.string());
            const LauncherResult result = runLauncher({args});
            ASSERT_TRUE(result.status == 0 || result.status == 1) << result.err;
            EXPECT_EQ((result.out + result.err).find("segreto"), std::string::npos) << result.out;
        }
    }
    if (fs::is_symlink(own))
        ::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, (classroom / "scambio").c_str(),
                    RENAME_EXCHANGE);
    EXPECT_EQ(stateOf(rootsHosts), rootsBefore);
    EXPECT_EQ(treeOf(rootsHome), treeBefore);
}

} // namespace
