// The whole class from the account database: every learner's folder checked or reset as that
// learner, in the order of an Italian class list, those without a folder named too; the
// teacher and accounts without a home are not counted, and every line names its learner.
#include "launcher_run.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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
    std::string hosts = {}; // their windows/lmhosts when they have a lesson
};

constexpr uid_t kTeacher = 4300;
constexpr gid_t kClassGroup = 5000;

// Learners in the people's range (login.defs below: 4000 to 60000), the teacher, an account
// without a home, and accounts that are no learners': below and above the range. Group 3B
// holds Maria as her main group, anna and basso as members.
const Person kPeople[] = {
    {"zeno", 4244, 4244, Home::Lesson, "# solo un commento\n"},
    {"Maria", 4242, kClassGroup, Home::Empty},
    {"anna", 4243, 4243, Home::Lesson, kDoneHosts},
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
            passwd += person.name + ":x:" + std::to_string(person.uid) + ":" +
                      std::to_string(person.gid) + "::" + home(person.name).string() + ":/bin/sh\n";
            if (person.home == Home::None) continue;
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
    LauncherResult launcher(const std::vector<std::string>& args,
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
        return runLauncher(call);
    }

    ScratchFolder scratch;
};

TEST_F(WholeClass, IsCheckedOneLineALearnerInNameOrderWithTheOthersSetApartInOneLine)
{
    const LauncherResult result = launcher({"controlla", "--classe"});
    EXPECT_EQ(result.out,
              "Non contati come studenti: basso (numero utente 999 sotto UID_MIN, contato solo "
              "con --classe GRUPPO), ospite (senza cartella home), prof (il tuo account).\n" +
                  line("anna", "fatto") +
                  line("De.Luca_3-b", "non ancora, la seconda parola è 'MEDIA', ma deve essere "
                                      "il nome del server") +
                  line("\xC3\x89lia", "cartella non preparata") +
                  line("Maria", "cartella non preparata") +
                  line("zeno", "non ancora, nel file ci sono solo commenti e manca la voce del "
                               "server") +
                  "Passo 2 fatto da 1 studente su 5.\n");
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
    // anna, De.Luca_3-b and zeno; not Élia and Maria, who never prepared theirs.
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

} // namespace
