// The whole class from the account database: every learner's folder checked or reset as that
// learner, in the order of an Italian class list, those without a folder named too; the
// teacher and accounts without a home are not counted, and every line names its learner.
#include "launcher_run.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kDoneHosts = std::string(TEST_SERVER_ADDRESS) + " SERVER #PRE\n";

enum class Home { None, Empty, Lesson };

struct Person {
    std::string name;
    uid_t uid;
    gid_t gid;
    Home home;
    std::string hosts = {};  // their windows/lmhosts when they have a lesson
    std::string homeOf = {}; // whose home the account has, when it is another's
};

constexpr uid_t kTeacher = 4300;
constexpr gid_t kClassGroup = 5000;

// Learners in the people's range (login.defs below: 4000 to 60000), one of them with anna's
// home, the teacher, an account without a home, and accounts that are no learners': below and
// above the range. Group 3B holds Maria as her main group, anna and basso as members.
const Person kPeople[] = {
    {"zeno", 4244, 4244, Home::Lesson, "# solo un commento\n"},
    {"Maria", 4242, kClassGroup, Home::Empty},
    {"anna", 4243, 4243, Home::Lesson, kDoneHosts},
    {"copia", 4250, 4250, Home::Lesson, {}, "anna"},
    {"De.Luca_3-b", 4245, 4245, Home::Lesson, std::string(TEST_SERVER_ADDRESS) + " MEDIA #PRE\n"},
    {"\xC3\x89lia", 4246, 4246, Home::Empty},
    {"prof", kTeacher, kTeacher, Home::Lesson, kDoneHosts},
    {"ospite", 4247, 4247, Home::None},
    {"basso", 999, 999, Home::Lesson, "x\n"},
    {"vuoto", 998, 998, Home::Empty},
    {"alto", 70000, 70000, Home::Lesson, "x\n"},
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
            const std::string& homeName = person.homeOf.empty() ? person.name : person.homeOf;
            passwd += person.name + ":x:" + std::to_string(person.uid) + ":" +
                      std::to_string(person.gid) + "::" + home(homeName).string() + ":/bin/sh\n";
            if (person.home == Home::None || !person.homeOf.empty()) continue;
            fs::create_directory(home(person.name));
            ASSERT_EQ(::chown(home(person.name).c_str(), person.uid, person.gid), 0);
            fs::permissions(home(person.name), fs::perms(0700));
            if (person.home == Home::Empty) continue;
            ASSERT_EQ(runLauncher({{"prepara", lesson(person.name).string()}}).status, 0);
            writeFile(lesson(person.name) / "windows" / "lmhosts", person.hosts);
        }
        writeFile(scratch.path() / "passwd", passwd);
        writeFile(scratch.path() / "group", "root:x:0:\n3B:x:" + std::to_string(kClassGroup) +
                                                ":anna,basso\nvuota:x:5001:\n");
        writeFile(scratch.path() / "login.defs", "# people\nUID_MIN\t\t 4000\nUID_MAX 60000\n");
    }

    fs::path home(const std::string& name) const { return scratch.path() / name; }
    fs::path lesson(const std::string& name) const { return home(name) / "lezione-grix"; }
    std::string line(const std::string& name, const std::string& text) const
    {
        return name + " (" + lesson(name).string() + "): " + text + "\n";
    }

    // The launcher in a mount namespace whose account database is the scratch one, started
    // by the teacher with sudo, in a locale that orders names otherwise.
    LauncherCall classCall(const std::vector<std::string>& args,
                           std::optional<std::string> typed = std::nullopt) const
    {
        LauncherCall call{{"-m", "sh", "-c",
                           "for f in passwd group login.defs; do mount --bind \"$1/$f\" "
                           "\"/etc/$f\" || exit 9; done; shift && exec \"$@\"",
                           "sh", scratch.path().string(), LAUNCHER_PATH}};
        call.args.insert(call.args.end(), args.begin(), args.end());
        call.program = "/usr/bin/unshare";
        call.environment = {"SUDO_UID=" + std::to_string(kTeacher), "LC_ALL=C"};
        call.terminalInput = std::move(typed);
        return call;
    }

    LauncherResult launcher(const std::vector<std::string>& args,
                            std::optional<std::string> typed = std::nullopt) const
    {
        return runLauncher(classCall(args, std::move(typed)));
    }

    ScratchFolder scratch;
};

TEST_F(WholeClass, IsCheckedOneLineALearnerInNameOrderWithTheOthersSetApartInOneLine)
{
    const LauncherResult result = launcher({"controlla", "--classe"});
    EXPECT_EQ(result.out,
              "Non contati come studenti: basso (numero utente 999 sotto UID_MIN, contato solo "
              "con --classe GRUPPO), ospite (senza cartella home), prof (il tuo account).\n" +
                  line("anna", "fatto") + "copia (" + lesson("anna").string() +
                  "): la cartella appartiene all'utente anna, non a copia\n" +
                  line("De.Luca_3-b", "non ancora, la seconda parola è 'MEDIA', ma deve essere "
                                      "il nome del server") +
                  line("\xC3\x89lia", "cartella non preparata") +
                  line("Maria", "cartella non preparata") +
                  line("zeno", "non ancora, nel file ci sono solo commenti e manca la voce del "
                               "server") +
                  "Passo 2 fatto da 1 studente su 6.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(WholeClass, OfAGroupIsItsMembersWhateverTheirNumbers)
{
    const LauncherResult result = launcher({"controlla", "--classe", "3B"});
    EXPECT_EQ(result.out, line("anna", "fatto") +
                              line("basso", "non ancora, l'indirizzo 'x' non è quello del server") +
                              line("Maria", "cartella non preparata") +
                              "Passo 2 fatto da 1 studente su 3.\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(WholeClass, OfAnUnknownGroupIsABadCall)
{
    const LauncherResult result = launcher({"azzera", "--classe", "3C", "--si"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "grix-lezione: non trovo il gruppo '3C' fra i gruppi del sistema.\n");
    EXPECT_EQ(result.status, 2);
}

TEST_F(WholeClass, IsResetEachAsTheirOwnOneNamedLineEachErrorsIncluded)
{
    // zeno's windows/ became root's: zeno may change nothing there.
    ASSERT_EQ(::chown((lesson("zeno") / "windows").c_str(), 0, 0), 0);
    const LauncherResult result = launcher({"azzera", "--classe", "3B", "--si"});
    const std::string anna = lesson("anna").string();
    const std::string basso = lesson("basso").string();
    EXPECT_EQ(result.out, line("anna", "ho rimesso il file lmhosts iniziale in " + anna +
                                           "/windows/lmhosts; quello di prima è in " + anna +
                                           "/windows/lmhosts-vecchio.") +
                              line("basso", "ho rimesso il file lmhosts iniziale in " + basso +
                                                "/windows/lmhosts; quello di prima è in " + basso +
                                                "/windows/lmhosts-vecchio.") +
                              line("Maria", "cartella non preparata, la lascio com'è") +
                              "File lmhosts iniziale a posto in 2 cartelle su 2.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    for (const char* name : {"anna", "basso"}) {
        const fs::path windows = lesson(name) / "windows";
        EXPECT_EQ(readFile(windows / "lmhosts"), readFile(fs::path(KIT_DATA_FOLDER) / "lmhosts"));
        struct stat info {};
        ::stat((windows / "lmhosts").c_str(), &info);
        EXPECT_NE(info.st_uid, 0u) << name;
    }

    const LauncherResult all = launcher({"azzera", "--classe", "--si"});
    const std::string zeno = lesson("zeno").string();
    EXPECT_NE(all.out.find(line("zeno", "la cartella " + zeno +
                                            "/windows appartiene all'utente root: zeno non può "
                                            "cambiarla. Per dargliela: sudo chown -R zeno: " +
                                            zeno + "/windows")),
              std::string::npos)
        << all.out;
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(readFile(lesson("prof") / "windows" / "lmhosts"), kDoneHosts);
}

TEST_F(WholeClass, AsksOnlyAboutTheFoldersItWouldReset)
{
    const LauncherResult result = launcher({"azzera", "--classe"}, "n\n");
    // anna, De.Luca_3-b and zeno; not Élia and Maria, who never prepared theirs, nor copia,
    // whose home is anna's.
    EXPECT_NE(result.err.find("Rimetto il file lmhosts iniziale in 3 cartelle? "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(lesson("anna") / "windows" / "lmhosts"), kDoneHosts);
    EXPECT_EQ(result.status, 1);
}

TEST_F(WholeClass, RootDoesNotMakeAMissingHomeAsItsOwn)
{
    const LauncherResult result = launcher({"prepara", lesson("ospite").string()});
    const std::string home = this->home("ospite").string();
    EXPECT_EQ(result.err, "grix-lezione: la cartella " + home +
                              ", home dell'utente ospite, non esiste: non la creo, perché "
                              "sarebbe di root e ospite non potrebbe cambiare niente. Creala per "
                              "ospite (per esempio con: sudo mkhomedir_helper ospite 0077), poi "
                              "rifai: sudo grix-lezione prepara " +
                              lesson("ospite").string() + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(fs::exists(home));
}

// The class call with a learner's loop beside the launcher (signalling_learner.cpp), in a
// space of process numbers of their own: other tests that run meanwhile use the same
// learners' numbers, and stay out of its reach. The launcher starts once the loop runs, and
// its end ends the loop.
LauncherCall withSignallingLearner(LauncherCall call, uid_t learner, int signal)
{
    // "-m sh -c SCRIPT sh FOLDER LAUNCHER ARGS...": the same script, after the loop's start.
    std::vector<std::string> args = {
        "-m",
        "-p",
        "-f",
        "--mount-proc",
        "sh",
        "-c",
        "ready=$1/loop-ready; rm -f \"$ready\"; mkfifo \"$ready\" || exit 9; " SIGNALLING_LEARNER
        " " +
            std::to_string(learner) + " " + std::to_string(signal) +
            " >\"$ready\" & read -r up <\"$ready\" || exit 9; " + call.args[3]};
    args.insert(args.end(), call.args.begin() + 4, call.args.end());
    call.args = std::move(args);
    return call;
}

struct Signalled {
    std::string name;
    int signal;
    std::vector<std::string> args;
};

inline void PrintTo(const Signalled& row, std::ostream* os)
{
    *os << row.name;
}

const Signalled kSignalled[] = {
    {"StoppedCheck", SIGSTOP, {"controlla", "--classe"}},
    {"KilledCheck", SIGKILL, {"controlla", "--classe"}},
    {"LimitedCheck", 0, {"controlla", "--classe"}},
    {"StoppedReset", SIGSTOP, {"azzera", "--classe", "--si"}},
    {"KilledReset", SIGKILL, {"azzera", "--classe", "--si"}},
    {"LimitedReset", 0, {"azzera", "--classe", "--si"}},
};

class SignallingLearner : public WholeClass, public testing::WithParamInterface<Signalled> {};

// Every run ends as it ends without the learner's signals, every line and the count alike.
TEST_P(SignallingLearner, StopsNoLineAndNoRun)
{
    const Signalled& row = GetParam();
    launcher(row.args);
    const LauncherResult unsignalled = launcher(row.args);
    for (int run = 0; run < 5; ++run) {
        const LauncherResult result =
            runLauncher(withSignallingLearner(classCall(row.args), 4243, row.signal));
        ASSERT_FALSE(result.hung) << result.out;
        EXPECT_EQ(result.out, unsignalled.out) << result.err;
        EXPECT_EQ(result.status, unsignalled.status) << result.err;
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
    const LauncherCall call = classCall({"azzera", "--classe", "3B", "--si"});
    StartOptions options;
    options.environment = call.environment;
    ToolProcess launcher(call.program, call.args, call.workingFolder, options);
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
    EXPECT_TRUE(result.out.starts_with(line("anna", "non ho potuto finire: il processo che "
                                                    "lavorava sulla cartella è stato " +
                                                        GetParam().why)))
        << result.out;
    EXPECT_TRUE(result.out.ends_with("File lmhosts iniziale a posto in 1 cartella su 2.\n"))
        << result.out;
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Class, InterruptedWork,
    testing::Values(Interrupted{"Stopped", SIGSTOP, "fermato dal segnale SIGSTOP"},
                    Interrupted{"Killed", SIGKILL, "chiuso dal segnale SIGKILL"}),
    [](const auto& info) { return info.param.name; });

// The class check's own process for the folders, stopped, killed or slowed down by root
// before it gets its first folder (the launcher waits meanwhile for its account settings, a
// pipe here): stopped, it costs that folder its line and no other; killed while it had none,
// it costs none; slowed down as a learner could slow it, it hands the rest to another one
// and costs none (whether it noticed shows in no line: this row keeps the hand-over whole).
struct ServerSignalled {
    std::string name;
    int signal; // or 0: the lowest priority instead
    std::string firstLine; // the first learner's line, when it is not as without the signal
};

inline void PrintTo(const ServerSignalled& row, std::ostream* os)
{
    *os << row.name;
}

class SignalledServer : public WholeClass, public testing::WithParamInterface<ServerSignalled> {
};

pid_t firstChild(pid_t parent)
{
    pid_t child = 0;
    std::istringstream(readFile("/proc/" + std::to_string(parent) + "/task/" +
                                std::to_string(parent) + "/children")) >>
        child;
    return child;
}

TEST_P(SignalledServer, CostsOnlyTheFolderItHad)
{
    const LauncherResult unsignalled = launcher({"controlla", "--classe"});
    const fs::path settings = scratch.path() / "login.defs";
    const std::string defs = readFile(settings);
    fs::remove(settings);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
    const LauncherCall call = classCall({"controlla", "--classe"});
    StartOptions options;
    options.environment = call.environment;
    ToolProcess launcher(call.program, call.args, call.workingFolder, options);
    pid_t server = 0;
    for (int wait = 0; wait < 5000 && server == 0; ++wait) {
        if (const pid_t starter = firstChild(launcher.pid()); starter != 0)
            server = firstChild(starter);
        if (server == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(server, 0);
    // Once it has settled what it keeps, and waits for its first folder.
    const std::string status = "/proc/" + std::to_string(server) + "/status";
    for (int wait = 0; wait < 5000 && readFile(status).find("NoNewPrivs:\t1") == std::string::npos;
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (GetParam().signal != 0)
        ASSERT_EQ(::kill(server, GetParam().signal), 0);
    else
        ASSERT_EQ(::setpriority(PRIO_PROCESS, static_cast<id_t>(server), 19), 0);
    // The settings, each time the launcher reads them, until it is over.
    std::atomic<bool> over = false;
    std::thread feeder([&] {
        while (!over) {
            const int fd = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            EXPECT_EQ(::write(fd, defs.data(), defs.size()), static_cast<ssize_t>(defs.size()));
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const ToolResult result = launcher.finish(std::chrono::seconds(30));
    over = true;
    feeder.join();
    std::string expected = unsignalled.out;
    const std::string annasLine = line("anna", "fatto");
    if (!GetParam().firstLine.empty()) {
        ASSERT_NE(expected.find(annasLine), std::string::npos) << expected;
        expected.replace(expected.find(annasLine), annasLine.size(),
                         line("anna", GetParam().firstLine));
        const std::string oneDone = "Passo 2 fatto da 1 studente ";
        ASSERT_NE(expected.find(oneDone), std::string::npos) << expected;
        expected.replace(expected.find(oneDone), oneDone.size(), "Passo 2 fatto da 0 studenti ");
    }
    EXPECT_EQ(result.out, expected) << result.err;
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Class, SignalledServer,
    testing::Values(ServerSignalled{"Stopped", SIGSTOP,
                                    "non ho potuto finire: il processo che lavorava sulla "
                                    "cartella è stato fermato dal segnale SIGSTOP"},
                    ServerSignalled{"Killed", SIGKILL, ""},
                    ServerSignalled{"SlowedDown", 0, ""}),
    [](const auto& info) { return info.param.name; });

// An account whose home is another learner's (copia's, anna's): root works there as the
// folder's owner, not as the account the database names, and copia's line says whose it is.
TEST_F(WholeClass, IsWorkedOnAsTheFoldersOwner)
{
    writeFile(lesson("anna") / "windows" / "lmhosts", "prova\n");
    const LauncherResult result = launcher({"azzera", "--classe", "--si"});
    EXPECT_EQ((result.out + result.err).find("permesso negato"), std::string::npos)
        << result.out << result.err;
    EXPECT_NE(result.out.find("copia (" + lesson("anna").string() +
                              "): la cartella appartiene all'utente anna, non a copia: la lascio "
                              "com'è\n"),
              std::string::npos)
        << result.out;
    for (const char* name : {"lmhosts", "lmhosts-vecchio"}) {
        struct stat info {};
        ASSERT_EQ(::lstat((lesson("anna") / "windows" / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, 4243u) << name;
    }
}

// Where root may not give up capabilities (a container's root without CAP_SETPCAP), no
// learner's folder is worked on with root's rights: each learner has the line that says so.
TEST_F(WholeClass, WithoutTheRightToDropRightsSaysSoOnEveryLine)
{
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv (util-linux)";
    LauncherCall call = classCall({"controlla", "--classe"});
    const auto launcher = std::find(call.args.begin(), call.args.end(), LAUNCHER_PATH);
    ASSERT_NE(launcher, call.args.end());
    call.args.insert(launcher, {"/usr/bin/setpriv", "--bounding-set", "-setpcap"});
    const LauncherResult result = runLauncher(call);
    for (const char* name : {"anna", "De.Luca_3-b", "zeno"}) {
        EXPECT_NE(result.out.find(line(name, std::string("non riesco a diventare l'utente ") +
                                                 name + " (operazione non permessa).")),
                  std::string::npos)
            << result.out;
    }
    EXPECT_TRUE(result.out.ends_with("\nPasso 2 fatto da 0 studenti su 6.\n")) << result.out;
    EXPECT_EQ(result.status, 1);
}

// The class's first line is the launcher's own; a list of folders begins with the line that
// the process working on them brings back.
TEST_F(WholeClass, EndsAtTheFirstLostLineWithOneLine)
{
    const std::vector<std::vector<std::string>> calls{
        {"controlla", "--classe"}, {"controlla", lesson("anna"), lesson("zeno")}};
    for (const std::vector<std::string>& args : calls) {
        LauncherCall call = classCall(args);
        call.start = Start::WithReaderGone;
        const LauncherResult result = runLauncher(call);
        EXPECT_EQ(result.err,
                  "grix-lezione: non riesco a scrivere sull'uscita standard: chi la leggeva l'ha "
                  "chiusa.\n")
            << args.size();
        EXPECT_EQ(result.status, 1) << args.size();
    }
}

} // namespace
