/*
 * Runs one table row against a tool and reports each difference as a test failure. Rows with a
 * very long pause are only watched until the pause has plainly begun; the others run to their end
 * and are checked for output, status and timing.
 */
#include <gtest/gtest.h>

#include "tool_case.h"
#include "tool_runner.h"

#include <chrono>
#include <thread>

namespace {

// Start-up and a busy machine may add this much; a missing pause is always shorter.
constexpr std::chrono::milliseconds kSlack{900};
// A tool still running this long after its pause should have ended is stopped.
constexpr std::chrono::seconds kHangLimit{10};

} // namespace

void checkToolCase(const std::filesystem::path& tool, const ToolCase& row)
{
#ifdef TOOL_LAUNCHER
    if (row.start == Start::WithEmptyArgv) {
        GTEST_SKIP() << "a Windows program is always started with a command line";
    }
    if (row.hosts.kind == Hosts::Kind::Terminal) {
        GTEST_SKIP() << "a Unix terminal as the hosts file has no Windows counterpart";
    }
#endif
    LessonFolder lesson(row.hosts);
    // Returning from this branch destroys the ToolProcess, which kills the tool if it is still
    // running.
    if (row.pauseMs >= kLongPauseMs) {
        ToolProcess process(tool, row.args, lesson.workingFolder(), row.start);
        EXPECT_EQ(process.readOutput(row.expected.size(), std::chrono::seconds(5)), row.expected);
        // Gives a tool that exits right after printing time to be seen as ended.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(process.running()) << "the tool should still be pausing";
        return;
    }
    ToolResult result = runTool(tool, row.args, lesson.workingFolder(), row.start,
                                std::chrono::milliseconds(row.pauseMs) + kHangLimit);
    EXPECT_FALSE(result.hung) << "the tool did not end and was stopped";
    EXPECT_EQ(result.out, row.expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, row.status);
    // A row with a 3000 ms pause must take at least 3000 and less than 3900 ms.
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(row.pauseMs));
    EXPECT_LT(result.elapsed, std::chrono::milliseconds(row.pauseMs) + kSlack);
}

std::string caseName(const testing::TestParamInfo<ToolCase>& info)
{
    return info.param.name;
}
