// The whole class from the account database: every person's folder checked or reset as that
// person, in name order, those without a folder named too.
#include "launcher_run.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Person {
    std::string name;
    uid_t uid;
    std::string hosts; // their windows/lmhosts; no lesson folder when empty
};

// Three learners (one without a lesson), and accounts that are no learners': below and above
// the range that login.defs gives people.
const Person kPeople[] = {
    {"zeta", 4244, ""},
    {"marco", 4242, std::string(TEST_SERVER_ADDRESS) + " MEDIA #PRE\n"},
    {"anna", 4243, std::string(TEST_SERVER_ADDRESS) + " SERVER #PRE\n"},
    {"basso", 3000, "x\n"},
    {"alto", 70000, "x\n"},
};

class WholeClass : public testing::Test {
protected:
    void SetUp() override
    {
        if (!mountNamespacesWork()) {
            GTEST_SKIP() << "needs root and a mount namespace (unshare -m), to stand in an "
                            "account database";
        }
        std::string passwd = "root:x:0:0:root:/root:/bin/sh\n";
        for (const Person& person : kPeople) {
            const fs::path home = scratch.path() / person.name;
            passwd += person.name + ":x:" + std::to_string(person.uid) + ":" +
                      std::to_string(person.uid) + "::" + home.string() + ":/bin/sh\n";
            fs::create_directory(home);
            ASSERT_EQ(::chown(home.c_str(), person.uid, person.uid), 0);
            fs::permissions(home, fs::perms(0700));
            if (person.hosts.empty()) continue;
            ASSERT_EQ(runLauncher({{"prepara", lesson(person.name).string()}}).status, 0);
            writeFile(lesson(person.name) / "windows" / "lmhosts", person.hosts);
        }
        writeFile(scratch.path() / "passwd", passwd);
        writeFile(scratch.path() / "login.defs", "# people\nUID_MIN\t\t 4000\nUID_MAX 60000\n");
    }

    fs::path lesson(const std::string& name) const
    {
        return scratch.path() / name / "lezione-grix";
    }

    // The launcher in a mount namespace whose account database is the scratch one.
    LauncherCall classCall(const std::vector<std::string>& args) const
    {
        LauncherCall call{{"-m", "sh", "-c",
                           "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" "
                           "/etc/login.defs && shift 2 && exec \"$@\"",
                           "sh", (scratch.path() / "passwd").string(),
                           (scratch.path() / "login.defs").string(), LAUNCHER_PATH}};
        call.args.insert(call.args.end(), args.begin(), args.end());
        call.program = "/usr/bin/unshare";
        return call;
    }

    LauncherResult launcher(const std::vector<std::string>& args) const
    {
        return runLauncher(classCall(args));
    }

    ScratchFolder scratch;
};

TEST_F(WholeClass, IsCheckedOneLineAPersonInNameOrder)
{
    const LauncherResult result = launcher({"controlla", "--classe"});
    EXPECT_EQ(result.out, "anna (" + lesson("anna").string() + "): fatto\nmarco (" +
                              lesson("marco").string() +
                              "): non ancora, la seconda parola è 'MEDIA', ma deve essere il "
                              "nome del server\nzeta (" +
                              lesson("zeta").string() +
                              "): cartella non preparata\nPasso 2 fatto da 1 studente su 3.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(WholeClass, IsResetEachAsTheirOwnWithACopyOfTheOldFile)
{
    const LauncherResult result = launcher({"azzera", "--classe", "--si"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("zeta (" + lesson("zeta").string() +
                                     "): cartella non preparata, la lascio com'è\n"
                                     "File lmhosts iniziale a posto in 2 cartelle su 2.\n"))
        << result.out;
    for (const Person& person : kPeople) {
        if (person.uid != 4242 && person.uid != 4243) continue;
        const fs::path windows = lesson(person.name) / "windows";
        EXPECT_EQ(readFile(windows / "lmhosts"), readFile(fs::path(KIT_DATA_FOLDER) / "lmhosts"));
        EXPECT_EQ(readFile(windows / "lmhosts-vecchio"), person.hosts);
        struct stat info {};
        ::stat((windows / "lmhosts").c_str(), &info);
        EXPECT_EQ(info.st_uid, person.uid) << person.name;
    }
    EXPECT_FALSE(fs::exists(lesson("zeta")));
    EXPECT_EQ(readFile(lesson("basso") / "windows" / "lmhosts"), "x\n");
}

const std::string kClassChecked =
    "anna (@anna): fatto\nmarco (@marco): non ancora, la seconda parola è 'MEDIA', ma deve "
    "essere il nome del server\nzeta (@zeta): cartella non preparata\nPasso 2 fatto da 1 "
    "studente su 3.\n";

// A learner's process that sends the signal, over and over, to every process they may
// signal, until it is stopped.
class Signaller {
public:
    Signaller(uid_t learner, int signal)
    {
        child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(learner, learner, learner) != 0 ||
                ::setresuid(learner, learner, learner) != 0)
                ::_exit(1);
            for (;;)
                ::kill(-1, signal);
        }
    }
    ~Signaller()
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

private:
    pid_t child = -1;
};

struct Signalled {
    std::string name;
    int signal;
    std::vector<std::string> args;
    std::string out; // with @name for that person's lesson folder
    int status;
};

inline void PrintTo(const Signalled& row, std::ostream* os)
{
    *os << row.name;
}

const Signalled kSignalled[] = {
    {"StoppedCheck", SIGSTOP, {"controlla", "--classe"}, kClassChecked, 1},
    {"KilledCheck", SIGKILL, {"controlla", "--classe"}, kClassChecked, 1},
    {"StoppedReset", SIGSTOP, {"azzera", "--classe", "--si"},
     "zeta (@zeta): cartella non preparata, la lascio com'è\n"
     "File lmhosts iniziale a posto in 2 cartelle su 2.\n", 0},
    {"KilledReset", SIGKILL, {"azzera", "--classe", "--si"},
     "zeta (@zeta): cartella non preparata, la lascio com'è\n"
     "File lmhosts iniziale a posto in 2 cartelle su 2.\n", 0},
};

class SignallingLearner : public WholeClass, public testing::WithParamInterface<Signalled> {
protected:
    std::string withFolders(std::string text) const
    {
        for (const Person& person : kPeople) {
            const std::string mark = "@" + person.name;
            for (std::size_t at = text.find(mark + ")"); at != std::string::npos;
                 at = text.find(mark + ")"))
                text.replace(at, mark.size(), lesson(person.name).string());
        }
        return text;
    }
};

TEST_P(SignallingLearner, StopsNoLineAndNoRun)
{
    const Signalled& row = GetParam();
    const Signaller signaller(4242, row.signal);
    for (int run = 0; run < 5; ++run) {
        const LauncherResult result = launcher(row.args);
        ASSERT_FALSE(result.hung) << result.out;
        EXPECT_TRUE(result.out.ends_with(withFolders(row.out))) << result.out << result.err;
        EXPECT_EQ(result.status, row.status) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Class, SignallingLearner, testing::ValuesIn(kSignalled),
                         [](const auto& info) { return info.param.name; });

// What stops or kills the process working for a learner (root, the memory's guard) leaves
// that learner's line, saying so, and the count without them.
struct Interrupted {
    std::string name;
    int signal;
    std::string why;
};

class InterruptedWork : public WholeClass, public testing::WithParamInterface<Interrupted> {};

TEST_P(InterruptedWork, GetsTheLearnersLineAndCount)
{
    // Anna's work waits for her folder's lock, held here, while the signal comes.
    const int held = ::open(lesson("anna").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const LauncherCall call = classCall({"azzera", "--classe", "--si"});
    ToolProcess launcher(call.program, call.args, call.workingFolder);
    // The launcher's child, once the shell that mounts the account database is the launcher.
    const std::string process = "/proc/" + std::to_string(launcher.pid());
    const std::string children = process + "/task/" + std::to_string(launcher.pid()) + "/children";
    pid_t child = 0;
    for (int wait = 0; wait < 5000 && child == 0; ++wait) {
        if (readFile(process + "/comm") == "grix-lezione\n")
            std::istringstream(readFile(children)) >> child;
        if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(child, 0);
    ::kill(child, GetParam().signal);
    const ToolResult result = launcher.finish(std::chrono::seconds(30));
    ::close(held);
    EXPECT_TRUE(result.out.starts_with("anna (" + lesson("anna").string() +
                                       "): non ho potuto finire: il processo che lavorava sulla "
                                       "cartella è stato " +
                                       GetParam().why + "\n"))
        << result.out;
    EXPECT_TRUE(result.out.ends_with("File lmhosts iniziale a posto in 1 cartella su 2.\n"))
        << result.out;
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Class, InterruptedWork,
                         testing::Values(Interrupted{"Stopped", SIGSTOP,
                                                     "fermato dal segnale SIGSTOP"},
                                         Interrupted{"Killed", SIGKILL,
                                                     "chiuso dal segnale SIGKILL"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WholeClass, EndsAtTheFirstLostLineWithOneLine)
{
    LauncherCall call = classCall({"controlla", "--classe"});
    call.start = Start::WithReaderGone;
    const LauncherResult result = runLauncher(call);
    EXPECT_EQ(result.err,
              "grix-lezione: non riesco a scrivere sull'uscita standard: chi la leggeva l'ha "
              "chiusa.\n");
    EXPECT_EQ(result.status, 1);
}

} // namespace
