#include "fine_description.h"

#include <test_settings.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using grix::ui::fine::kFirstMessage;
using grix::ui::fine::kFirstRow;
using grix::ui::fine::kMessageCycle;
using grix::ui::fine::successorRow;

struct Change {
    int atMs;
    std::string_view text;
};

// What `frase` shows over time when every timer fires exactly after its interval.
std::vector<Change> timeLine(std::size_t changes)
{
    std::vector<Change> line;
    int now = 0;
    std::size_t row = kFirstRow;
    while (line.size() < changes) {
        now += kMessageCycle[row].intervalMs;
        line.push_back({now, kMessageCycle[row].text});
        row = successorRow(row);
    }
    return line;
}

TEST(MessageCycleTest, FirstPassTimesAndTexts)
{
    const std::vector<Change> line = timeLine(14);
    const int expectedMs[] = {3500,  6000,  8500,  11000, 13500, 16000, 18500,
                              21000, 23500, 26000, 28500, 31000, 34500, 37000};
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].atMs, expectedMs[i]) << "change " << i;
    }
    EXPECT_EQ(line[0].text, "...non ti sembra comunque di esagerare ? ...");
    EXPECT_EQ(line[1].text, "Lo so che l'amministratore del server...");
    EXPECT_EQ(line[2].text, std::string("...") + TEST_SITE_URL + " è un po'...");
    EXPECT_EQ(line[11].text, "...quindi rincomincio!");
    EXPECT_EQ(line[12].text, kFirstMessage);
    EXPECT_EQ(line[13].text, line[1].text);
}

TEST(MessageCycleTest, LaterPassesRepeatEveryThirtyOneSecondsWithoutTheSecondMessage)
{
    const std::vector<Change> line = timeLine(1 + 12 * 3);
    for (std::size_t i = 1 + 12; i < line.size(); ++i) {
        EXPECT_EQ(line[i].atMs - line[i - 12].atMs, 31000) << "change " << i;
        EXPECT_EQ(line[i].text, line[i - 12].text) << "change " << i;
        EXPECT_NE(line[i].text, line[0].text) << "change " << i;
    }
}

TEST(MessageCycleTest, TheFirstPassReachesEveryRowAndNoRowStartsTheFirstAgain)
{
    std::vector<bool> reached(kMessageCycle.size(), false);
    std::size_t row = kFirstRow;
    for (std::size_t step = 0; step < kMessageCycle.size(); ++step) {
        reached[row] = true;
        row = successorRow(row);
        ASSERT_LT(row, kMessageCycle.size());
        EXPECT_NE(row, kFirstRow) << "the cycle runs its first row again";
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
        EXPECT_TRUE(reached[i]) << kMessageCycle[i].timer << " never runs";
    }
}

} // namespace
