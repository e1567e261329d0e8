/*
 * Runs the tool at TOOL_PATH against one lmhosts layout after another and compares what it prints,
 * returns and pauses with fixed expectations. allCases joins rows about the command line and the
 * streams to the shared table from hostsFileCases, and the parameterized test hands each row to
 * checkToolCase. The plain tests below check that the starter file was really read, that the tool
 * waits for a slow standard input, and that it lets go of the hosts file before pausing.
 */
#include "hosts_file_cases.h"
#include "test_settings.h"
#include "tool_case.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string kAddress = TEST_SERVER_ADDRESS;
const std::string kEntry = kAddress + " SERVER #PRE";

const std::string kUsage =
    "\nDisplays protocol statistics and current TCP/IP connections using NBT(NetBIOS over "
    "TCP/IP).\nNBTSTAT [-a RemoteName] [-A IP address] [-c] [-n]"
    "        [-r] [-R] [-s] [S] [interval] ]\n"
    "  -a   (adapter status) Lists the remote machine's name table given its name\n"
    "  -A   (Adapter status) Lists the remote machine's name table given its\n"
    "        IP address.\n"
    "  -c   (cache)          Lists the remote name cache including the IP addresses\n"
    "  -n   (names)          Lists local NetBIOS names.\n"
    "  -r   (resolved)       Lists names resolved by broadcast and via WINS\n"
    "  -R   (Reload)         Purges and reloads the remote cache name table\n"
    "  -S   (Sessions)       Lists sessions table with the destination IP addresses\n"
    "  -s   (sessions)       Lists sessions table converting destination IP\n"
    "                        addresses to host names via the hosts file.\n\n"
    "  RemoteName   Remote host machine name.\n"
    "  IP address   Dotted decimal representation of the IP address.\n"
    "  interval     Redisplays selected statistics, pausing interval seconds\n"
    "               between each display. Press Ctrl+C to stop redisplaying\n"
    "               statistics.\n\nPogramma creato da Dalvorin <" TEST_AUTHOR_EMAIL ">\n";

const std::string kRefusal = "Non ho tutte queste funzioni! Leggi il LEGGIMI.txt";
const std::string kSuccess = "\nSuccessful purge and preload of the NBT Remote Cache Name Table.\n";
const std::string kFailure = "\n\nFailed to access NBT driver 1";

// Nothing is read from the tool: only its status and its pause count.
ToolCase readerGone(std::string name, std::vector<std::string> args, int status, int pauseMs,
                    Hosts hosts)
{
    // The initializer stops at the hosts member and the start mode is then set by name, so the row
    // differs from an ordinary one only there and in its empty expected output.
    ToolCase row{std::move(name), std::move(args), "", status, pauseMs, std::move(hosts)};
    row.start = Start::WithReaderGone;
    return row;
}

// The command lines that never reach the hosts file, then every hosts file of the shared table.
std::vector<ToolCase> allCases()
{
    // The refusing rows also get a valid entry, so a tool that wrongly went on to the hosts file
    // would print kSuccess and fail the row.
    std::vector<ToolCase> cases = {
        {"NoArguments", {}, kUsage, 1, 0, Hosts::file(kEntry)},
        {"LowerCaseOption", {"-r"}, kRefusal, 1, 0, Hosts::file(kEntry)},
        {"EmptyOption", {""}, kRefusal, 1, 0, Hosts::file(kEntry)},
        {"OptionWithTrailingBlank", {"-R "}, kRefusal, 1, 0, Hosts::file(kEntry)},
        {"FurtherArgumentsIgnored",
         {"-R", "-x", ""},
         kSuccess,
         0,
         kLongPauseMs,
         Hosts::file(kEntry)},
    };
    // How the tool reads: a pipe's late writer is waited for, and a terminal's end of
    // file is not read past. The launcher's check never opens either, so these stay here.
    cases.push_back(
        {"PipeWrittenLate", {"-R"}, kSuccess, 0, kLongPauseMs, Hosts::fifoWrittenLate(kEntry)});
    // On a terminal in line mode the first Ctrl-D hands over the address typed so far without a
    // newline. The second comes on an empty line, so the next read returns zero bytes, which is
    // end of file.
    cases.push_back({"TerminalEndedAfterAddress",
                     {"-R"},
                     kFailure,
                     1,
                     0,
                     Hosts::terminal(kAddress + "\x04\x04")});

    // Unlike NoArguments, which has the same expectations, this row starts the tool without even a
    // program name in its argument vector.
    cases.push_back(
        {"EmptyArgumentVector", {}, kUsage, 1, 0, Hosts::file(kEntry), Start::WithEmptyArgv});
    cases.push_back(readerGone("ReaderGoneDuringUsage", {}, 1, 0, Hosts::file(kEntry)));
    cases.push_back(readerGone("ReaderGoneOnMismatch", {"-R"}, 1, 0, Hosts::file("x")));
    cases.push_back(readerGone("ReaderGoneThenNoHostsFile", {"-R"}, 1, 3000, Hosts::missing()));
    cases.push_back(
        readerGone("ReaderGoneOnSuccess", {"-R"}, 0, kLongPauseMs, Hosts::file(kEntry)));
    // Fails and CannotOpen expect the same text and status 1; only the pause, 0 against 3000 ms,
    // tells them apart. A new Reload value needs its own case here, or its rows are dropped from
    // the test without notice.
    for (const HostsFileCase& row : hostsFileCases()) {
        switch (row.reload) {
        case Reload::Preloads:
            cases.push_back({row.name, {"-R"}, kSuccess, 0, kLongPauseMs, row.hosts});
            break;
        case Reload::Fails:
            cases.push_back({row.name, {"-R"}, kFailure, 1, 0, row.hosts});
            break;
        case Reload::CannotOpen:
            cases.push_back({row.name, {"-R"}, kFailure, 1, 3000, row.hosts});
            break;
        }
    }
    return cases;
}

// Must stay below the strings above: objects in one source file are initialized from top to
// bottom, and allCases copies them while it runs, before main.
const std::vector<ToolCase> kCases = allCases();

class CacheReload : public testing::TestWithParam<ToolCase> {};

TEST_P(CacheReload, AnswersExactly)
{
    checkToolCase(TOOL_PATH, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grixnbtstat, CacheReload, testing::ValuesIn(kCases), caseName);

// An unreadable starter file comes back as an empty string, and the StarterFile row would still
// pass because empty contents are expected to fail too. This test exposes that.
TEST(Grixnbtstat, StarterHostsFileIsThereForTheCasesAbove)
{
    EXPECT_NE(starterHostsFile().find("#PRE"), std::string::npos);
}

// As `ln -sf /dev/stdin ../windows/lmhosts; (sleep 0.1; echo <entry>) | Grixnbtstat -R`.
TEST(Grixnbtstat, HostsLinkedToStdinWaitsForTheWriter)
{
#ifdef TOOL_LAUNCHER
    GTEST_SKIP() << "/dev/stdin as the hosts file has no Windows counterpart";
#endif
    // The link resolves to descriptor 0 of whichever process opens it, so the tool reads the pipe
    // it is started with.
    LessonFolder lesson(Hosts::linkTo("/dev/stdin"));
    std::signal(SIGPIPE, SIG_IGN); // a tool already gone must fail the checks, not the test
    int input[2];
    // Close-on-exec keeps the tool from inheriting the writing end. With a copy of its own open,
    // it would never see end of file on the pipe.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ToolProcess process(TOOL_PATH, {"-R"}, lesson.workingFolder(), Start::Normally, input[0]);
    ::close(input[0]);
    // During this wait the pipe is empty but its writing end is open, so a read blocks instead of
    // reporting end of file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string line = kEntry + "\n";
    ssize_t written = ::write(input[1], line.data(), line.size());
    (void)written; // a tool that left early shows in its output below
    ::close(input[1]);

    EXPECT_EQ(process.readOutput(kSuccess.size(), std::chrono::seconds(5)), kSuccess);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(process.running()) << "the tool should still be pausing";
}

TEST(Grixnbtstat, HostsFileIsClosedBeforeThePause)
{
    LessonFolder lesson(Hosts::file(kEntry + "\n"));
    ToolProcess process(TOOL_PATH, {"-R"}, lesson.workingFolder());
    // Once the success text has arrived the hosts file has been dealt with, so the descriptors
    // listed below are those held during the pause.
    ASSERT_EQ(process.readOutput(kSuccess.size(), std::chrono::seconds(5)), kSuccess);
    ASSERT_TRUE(process.running());

    // The links under /proc name resolved paths, so the hosts path is resolved as well; a symbolic
    // link in the scratch folder's path would otherwise hide a match.
    const auto hosts = std::filesystem::canonical(lesson.hostsPath());
    const auto fds = std::filesystem::path("/proc") / std::to_string(process.pid()) / "fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds)) {
        // With the error code, a descriptor that cannot be read gives an empty path rather than an
        // exception, and an empty path differs from the hosts path.
        std::error_code unreadable;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), unreadable), hosts);
    }
}

} // namespace
