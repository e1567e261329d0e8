#include "test_settings.h"
#include "tool_case.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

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

ToolCase succeeds(std::string name, std::string hosts, std::vector<std::string> args = {"-R"})
{
    return {
        std::move(name), std::move(args), kSuccess, 0, kLongPauseMs, Hosts::file(std::move(hosts))};
}

ToolCase fails(std::string name, Hosts hosts)
{
    return {std::move(name), {"-R"}, kFailure, 1, 0, std::move(hosts)};
}

ToolCase fails(std::string name, std::string hosts)
{
    return fails(std::move(name), Hosts::file(std::move(hosts)));
}

// Nothing is read from the tool: only its status and its pause count.
ToolCase readerGone(std::string name, std::vector<std::string> args, int status, int pauseMs,
                    Hosts hosts)
{
    ToolCase row{std::move(name), std::move(args), "", status, pauseMs, std::move(hosts)};
    row.start = Start::WithReaderGone;
    return row;
}

// The hosts file a new lesson folder starts with.
std::string starterHostsFile()
{
    std::ifstream file(STARTER_HOSTS_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<ToolCase> kCases = {
    {"NoArguments", {}, kUsage, 1, 0, Hosts::file(kEntry)},
    {"LowerCaseOption", {"-r"}, kRefusal, 1, 0, Hosts::file(kEntry)},
    {"EmptyOption", {""}, kRefusal, 1, 0, Hosts::file(kEntry)},
    {"OptionWithTrailingBlank", {"-R "}, kRefusal, 1, 0, Hosts::file(kEntry)},
    {"NoHostsFile", {"-R"}, kFailure, 1, 3000, Hosts::missing()},
    {"DanglingLink", {"-R"}, kFailure, 1, 3000, Hosts::linkTo("nowhere")},

    succeeds("EntryFollowedByMore", kEntry + "\n10.0.0.1 OTHER\n# comment\n"),
    succeeds("EntryAlone", kEntry),
    succeeds("EntryOnThreeLines", kAddress + "\nSERVER\n#PRE\n"),
    succeeds("BlankLinesAhead", "\n\n   \n" + kEntry + "\n"),
    succeeds("WindowsLineEnds", "\r\n" + kAddress + " SERVER #PRE\r\n"),
    succeeds("TabsFormFeedsVerticalTabs", "\t\f" + kAddress + "\tSERVER\v#PRE\f"),
    succeeds("FurtherArgumentsIgnored", kEntry, {"-R", "-x", ""}),
    succeeds("EntryWrittenAtopTheStarterFile", kEntry + "\n" + starterHostsFile()),

    fails("StarterFile", starterHostsFile()),
    fails("EmptyFile", ""),
    fails("OnlyWhitespace", " \n\t\r\n"),
    fails("AddressOnly", kAddress + "\n"),
    fails("AddressAndServerOnly", kAddress + " SERVER\n"),
    fails("ServerInLowerCase", kAddress + " server #PRE\n"),
    fails("PreInLowerCase", kAddress + " SERVER #pre\n"),
    fails("ThirdWordRunsIntoMore", kEntry + "#PRE\n"),
    fails("CommentAhead", "# lmhosts\n" + kEntry + "\n"),
    fails("OtherEntryAhead", "10.0.0.1 OTHER\n" + kEntry + "\n"),
    fails("AddressWithLeadingZero", "0" + kEntry + "\n"),
    fails("WordsGluedTogether", kAddress + "SERVER #PRE\n"),
    fails("NulInsideAddress", kAddress + std::string(1, '\0') + "junk SERVER #PRE\n"),
    fails("NulAfterServer", kAddress + " SERVER" + std::string(1, '\0') + " #PRE\n"),
    fails("WordOf1024Bytes", std::string(1024, 'x') + " " + kEntry),
    fails("EntryAfterHugeWord", std::string(1 << 20, 'x') + kEntry),
    fails("HostsIsDirectory", Hosts::directory()),
    fails("HostsIsEndlessZeros", Hosts::linkTo("/dev/zero")),
    fails("HostsIsPipeWithoutWriter", Hosts::fifo()),
    {"PipeWrittenLate", {"-R"}, kSuccess, 0, kLongPauseMs, Hosts::fifoWrittenLate(kEntry)},
    // The terminal ends the file after the address; reading on would wait for more typing.
    fails("TerminalEndedAfterAddress", Hosts::terminal(kAddress + "\x04\x04")),

    {"EmptyArgumentVector", {}, kUsage, 1, 0, Hosts::file(kEntry), Start::WithEmptyArgv},
    readerGone("ReaderGoneDuringUsage", {}, 1, 0, Hosts::file(kEntry)),
    readerGone("ReaderGoneOnMismatch", {"-R"}, 1, 0, Hosts::file("x")),
    readerGone("ReaderGoneThenNoHostsFile", {"-R"}, 1, 3000, Hosts::missing()),
    readerGone("ReaderGoneOnSuccess", {"-R"}, 0, kLongPauseMs, Hosts::file(kEntry)),
};

class CacheReload : public testing::TestWithParam<ToolCase> {};

TEST_P(CacheReload, AnswersExactly)
{
    checkToolCase(TOOL_PATH, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grixnbtstat, CacheReload, testing::ValuesIn(kCases), caseName);

TEST(Grixnbtstat, StarterHostsFileIsThereForTheCasesAbove)
{
    EXPECT_NE(starterHostsFile().find("#PRE"), std::string::npos);
}

TEST(Grixnbtstat, SuccessWaitsTheFullHundredSecondsThenEndsWithZero)
{
    LessonFolder lesson(Hosts::file(kEntry + "\n"));
    ToolResult result = runTool(TOOL_PATH, {"-R"}, lesson.workingFolder());
    EXPECT_EQ(result.out, kSuccess);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(100000));
    EXPECT_LT(result.elapsed, std::chrono::milliseconds(105000));
}

// As `ln -sf /dev/stdin ../windows/lmhosts; (sleep 0.1; echo <entry>) | Grixnbtstat -R`.
TEST(Grixnbtstat, HostsLinkedToStdinWaitsForTheWriter)
{
    LessonFolder lesson(Hosts::linkTo("/dev/stdin"));
    std::signal(SIGPIPE, SIG_IGN); // a tool already gone must fail the checks, not the test
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ToolProcess process(TOOL_PATH, {"-R"}, lesson.workingFolder(), Start::Normally, input[0]);
    ::close(input[0]);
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
    ASSERT_EQ(process.readOutput(kSuccess.size(), std::chrono::seconds(5)), kSuccess);
    ASSERT_TRUE(process.running());

    const auto hosts = std::filesystem::canonical(lesson.hostsPath());
    const auto fds = std::filesystem::path("/proc") / std::to_string(process.pid()) / "fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds)) {
        std::error_code unreadable;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), unreadable), hosts);
    }
}

} // namespace
