/*
 * Lets the tool run to its own end after a successful reload, checking both streams, the exit
 * status and the whole pause.
 */
#include "lesson_folder.h"
#include "test_settings.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

const std::string kEntry = std::string(TEST_SERVER_ADDRESS) + " SERVER #PRE";
const std::string kSuccess = "\nSuccessful purge and preload of the NBT Remote Cache Name Table.\n";

TEST(Grixnbtstat, SuccessWaitsTheFullHundredSecondsThenEndsWithZero)
{
    LessonFolder lesson(Hosts::file(kEntry + "\n"));
    ToolResult result = runTool(TOOL_PATH, {"-R"}, lesson.workingFolder());
    EXPECT_EQ(result.out, kSuccess);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // The bounds accept 100 seconds up to, but not including, 105, leaving room for a slow start.
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(100000));
    EXPECT_LT(result.elapsed, std::chrono::milliseconds(105000));
}

} // namespace
