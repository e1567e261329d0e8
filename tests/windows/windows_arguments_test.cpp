// On Windows the program itself splits its command line into arguments, and a C runtime
// may expand * and ? against the working folder's files on the way. The tools must see the
// words as typed: with two files about, an expanded "*.txt" would become two arguments.
#include "lesson_folder.h"
#include "tool_case.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

const std::string kNoNetwork =
    "\nErrore 3545: Impossibile attivare o disattivare la rete da una finestra di\nMS-DOS.";

const ToolCase kCases[] = {
    {"Star", {"view", "*"}, kNoNetwork},
    {"StarWithExtension", {"view", "*.txt"}, kNoNetwork},
    {"QuestionMark", {"view", "?.txt"}, kNoNetwork},
};

class Wildcards : public testing::TestWithParam<ToolCase> {};

TEST_P(Wildcards, ReachTheToolUnexpanded)
{
    const ToolCase& row = GetParam();
    LessonFolder lesson;
    for (const char* name : {"a.txt", "b.txt"})
        std::ofstream(lesson.workingFolder() / name) << "x";

    ToolResult result = runTool(TOOL_PATH, row.args, lesson.workingFolder());
    EXPECT_EQ(result.out, row.expected);
    EXPECT_EQ(result.status, row.status);
}

INSTANTIATE_TEST_SUITE_P(Grixnet, Wildcards, testing::ValuesIn(kCases), caseName);

} // namespace
