// A tool whose reader has gone (the prompt's window closed, a pipe into a program that
// ended) goes on without its output and ends as it would have: no hang, no error box.
#include "lesson_folder.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct QuietCase {
    std::string name;
    std::vector<std::string> command; // after the launcher
    int status;
};

void PrintTo(const QuietCase& row, std::ostream* os)
{
    *os << row.name;
}

const QuietCase kCases[] = {
    {"GrixnetHelp", {GRIXNET_EXE}, 1},
    {"GrixnbtstatUsage", {GRIXNBTSTAT_EXE}, 1},
    {"NameTableAfterItsPause", {GRIXSTAT_EXE, "-A", TEST_SERVER_ADDRESS}, 1},
};

// Runs the command with standard output on a pipe whose reading end is already closed.
int statusWithNobodyReading(const std::vector<std::string>& command,
                            const std::filesystem::path& folder)
{
    int out[2];
    if (::pipe(out) != 0) return -2;
    ::close(out[0]);
    std::vector<std::string> words{TOOL_LAUNCHER};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NobodyReading : public testing::TestWithParam<QuietCase> {};

TEST_P(NobodyReading, ToolEndsWithItsOwnStatus)
{
    LessonFolder lesson;
    EXPECT_EQ(statusWithNobodyReading(GetParam().command, lesson.workingFolder()),
              GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Tools, NobodyReading, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<QuietCase>& info) {
                             return info.param.name;
                         });

} // namespace
