// Windows lets a program that opens a file decide whether others may open it meanwhile.
// The helper hold_file.exe holds the hosts file open either way.
//
// Not tested here: a file whose bytes another program has locked opens, and Windows then
// fails the read, which ends as a mismatch at once. Wine does not refuse such reads.
#include "lesson_folder.h"
#include "test_settings.h"
#include "tool_case.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

const std::string kEntry = std::string(TEST_SERVER_ADDRESS) + " SERVER #PRE\r\n";
const std::string kSuccess = "\nSuccessful purge and preload of the NBT Remote Cache Name Table.\n";
const std::string kFailure = "\n\nFailed to access NBT driver 1";

// The helper names the file as the learner does in the prompt, with backslashes, from the
// same working folder: what it holds is what the tool reads.
constexpr const char* kHostsAsTyped = "..\\windows\\lmhosts";

struct HeldCase {
    std::string name;
    std::string sharing; // hold_file's mode
    std::string expected;
    int status;
    int pauseMs;
};

void PrintTo(const HeldCase& row, std::ostream* os)
{
    *os << row.name;
}

const HeldCase kHeldCases[] = {
    // Cannot be opened at all: the failure after the pause, as for a missing file.
    {"SharedWithNobody", "exclusive", kFailure, 1, 3000},
    // An editor that keeps the file open does not stand in the way.
    {"SharedForReadingAndWriting", "shared", kSuccess, 0, kLongPauseMs},
};

class HeldHostsFile : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldHostsFile, IsReadWhenItsHolderShares)
{
    const HeldCase& row = GetParam();
    LessonFolder lesson(Hosts::file(kEntry));
    ToolProcess holder(HOLD_FILE_PATH, {row.sharing, kHostsAsTyped}, lesson.workingFolder());
    ASSERT_EQ(holder.readOutput(5, std::chrono::seconds(20)), "held\n");

    ToolProcess tool(TOOL_PATH, {"-R"}, lesson.workingFolder());
    if (row.pauseMs >= kLongPauseMs) {
        EXPECT_EQ(tool.readOutput(row.expected.size(), std::chrono::seconds(5)), row.expected);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(tool.running()) << "the tool should still be pausing";
        return;
    }
    ToolResult result = tool.finish();
    EXPECT_EQ(result.out, row.expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(row.pauseMs));
    EXPECT_LT(result.elapsed, std::chrono::milliseconds(row.pauseMs + 900));
}

INSTANTIATE_TEST_SUITE_P(Grixnbtstat, HeldHostsFile, testing::ValuesIn(kHeldCases),
                         [](const testing::TestParamInfo<HeldCase>& info) {
                             return info.param.name;
                         });

// During the long pause after a success the learner's editor may save the file again.
TEST(Grixnbtstat, LetsGoOfTheHostsFileBeforeThePause)
{
    LessonFolder lesson(Hosts::file(kEntry));
    ToolProcess tool(TOOL_PATH, {"-R"}, lesson.workingFolder());
    ASSERT_EQ(tool.readOutput(kSuccess.size(), std::chrono::seconds(10)), kSuccess);

    ToolProcess holder(HOLD_FILE_PATH, {"exclusive", kHostsAsTyped}, lesson.workingFolder());
    EXPECT_EQ(holder.readOutput(5, std::chrono::seconds(20)), "held\n");
    EXPECT_TRUE(tool.running());
}

} // namespace
