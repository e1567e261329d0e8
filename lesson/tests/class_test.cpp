// The whole class from the account database: every person's folder checked or reset as that
// person, in name order, those without a folder named too.
#include "launcher_run.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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
    LauncherResult launcher(const std::vector<std::string>& args) const
    {
        LauncherCall call{{"-m", "sh", "-c",
                           "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" "
                           "/etc/login.defs && shift 2 && exec \"$@\"",
                           "sh", (scratch.path() / "passwd").string(),
                           (scratch.path() / "login.defs").string(), LAUNCHER_PATH}};
        call.args.insert(call.args.end(), args.begin(), args.end());
        call.program = "/usr/bin/unshare";
        return runLauncher(call);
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

} // namespace
