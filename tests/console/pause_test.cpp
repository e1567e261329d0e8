#include "lesson_folder.h"
#include "test_settings.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

namespace {

// Grixstat's name table comes after a pause of 1000 ms; signals that do not end the tool
// must not cut that pause short.
TEST(Pause, LastsItsFullTimeThroughStopsAndWindowChanges)
{
    LessonFolder lesson;
    ToolProcess process(TOOL_PATH, {"-A", TEST_SERVER_ADDRESS}, lesson.workingFolder());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    process.signal(SIGWINCH);
    process.signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    process.signal(SIGCONT);
    process.signal(SIGCHLD);
    ToolResult result = process.finish();

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("MEDIA SPAZIO   <1E>  GROUP       Registered\n"), std::string::npos);
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(1000));
}

TEST(Pause, NothingIsWrittenBeforeThePauseEnds)
{
    LessonFolder lesson;
    ToolProcess process(TOOL_PATH, {"-A", TEST_SERVER_ADDRESS}, lesson.workingFolder());
    EXPECT_EQ(process.readOutput(1, std::chrono::milliseconds(800)), "");
    EXPECT_EQ(process.finish().out.substr(0, 3), "\n\n ");
}

} // namespace
