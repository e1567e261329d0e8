/*
 * Runs isRightAnswer over a table with one right answer and many near misses, each row a test of
 * its own. A separate test covers texts with a NUL inside, which the table's plain literals would
 * cut short.
 */
#include "form1_description.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using grix::ui::form1::isRightAnswer;

struct AnswerCase {
    const char* name;
    std::string_view drive;
    std::string_view path;
    bool right;
};

constexpr std::string_view kPath = "\\\\SERVER\\DISCO SERVER";

const AnswerCase kCases[] = {
    {"TheRightDriveAndPath", "E:", kPath, true},
    {"AnotherDrive", "F:", kPath, false},
    {"DriveInLowerCase", "e:", kPath, false},
    {"DriveWithTrailingBlank", "E: ", kPath, false},
    {"DriveWithoutColon", "E", kPath, false},
    {"EmptyDrive", "", kPath, false},
    {"EmptyPath", "E:", "", false},
    {"PathInLowerCase", "E:", "\\\\server\\disco server", false},
    {"PathWithOneLeadingBackslash", "E:", "\\SERVER\\DISCO SERVER", false},
    {"PathWithTrailingBlank", "E:", "\\\\SERVER\\DISCO SERVER ", false},
    {"PathWithLeadingBlank", "E:", " \\\\SERVER\\DISCO SERVER", false},
    {"PathWithSlashes", "E:", "//SERVER/DISCO SERVER", false},
    {"PathWithoutTheShare", "E:", "\\\\SERVER", false},
    {"PathWithAccentedLetter", "E:", "\\\\SERVER\\DISCO SERVÈR", false},
    {"FieldsSwapped", kPath, "E:", false},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside AnswerCase; a
// failing row is then printed by its name.
void PrintTo(const AnswerCase& answer, std::ostream* out)
{
    *out << answer.name;
}

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, OnlyTheExactDriveAndPathTogetherAreRight)
{
    EXPECT_EQ(isRightAnswer(GetParam().drive, GetParam().path), GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                             // Ends up in the test's name, so each row's name must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(AnswerTest, TextsAreComparedWholeNotUpToAnEmbeddedNul)
{
    using namespace std::string_view_literals;
    // The sv suffix counts the characters after the NUL: this drive is four characters long, while
    // a plain literal would stop at "E:" and be right.
    EXPECT_FALSE(isRightAnswer("E:\0X"sv, kPath));
    EXPECT_FALSE(isRightAnswer("E:"sv, "\\\\SERVER\\DISCO SERVER\0"sv));
}

} // namespace
