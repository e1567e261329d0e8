/*
 * Checks the message cycle by stepping through it with firstChange, nextChange and successorRow,
 * with no real clock: the tests hand in the time at which each change came. They cover the times
 * and texts of the first pass, the steady repeat after it, the effect of a late or early change,
 * and the order of the rows themselves.
 */
#include "fine_description.h"

#include <test_settings.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using grix::ui::fine::CycleChange;
using grix::ui::fine::firstChange;
using grix::ui::fine::kFirstMessage;
using grix::ui::fine::kFirstRow;
using grix::ui::fine::kMessageCycle;
using grix::ui::fine::nextChange;
using grix::ui::fine::successorRow;

struct Change {
    std::int64_t atMs;
    std::string_view text;
};

// What `frase` shows over time when every change comes exactly when it is due.
std::vector<Change> timeLine(std::size_t changes)
{
    std::vector<Change> line;
    for (CycleChange change = firstChange(); line.size() < changes;
         change = nextChange(change, change.dueMs)) {
        line.push_back({change.dueMs, kMessageCycle[change.row].text});
    }
    return line;
}

TEST(MessageCycleTest, FirstPassTimesAndTexts)
{
    const std::vector<Change> line = timeLine(14);
    const std::int64_t expectedMs[] = {3500,  6000,  8500,  11000, 13500, 16000, 18500,
                                       21000, 23500, 26000, 28500, 31000, 34500, 37000};
    // Indexes expectedMs by the length of the line, so the count given to timeLine must not exceed
    // its 14 entries.
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i].atMs, expectedMs[i]) << "change " << i;
    }
    EXPECT_EQ(line[0].text, "...non ti sembra comunque di esagerare ? ...");
    EXPECT_EQ(line[1].text, "Lo so che l'amministratore del server...");
    EXPECT_EQ(line[2].text, std::string("...") + TEST_SITE_URL + " è un po'...");
    EXPECT_EQ(line[11].text, "...quindi rincomincio!");
    // This change comes 3500 ms after the one before it, not 2500; the next one carries on with
    // the text of change 1, so the text of change 0 is skipped.
    EXPECT_EQ(line[12].text, kFirstMessage);
    EXPECT_EQ(line[13].text, line[1].text);
}

TEST(MessageCycleTest, LaterPassesRepeatEveryThirtyOneSecondsWithoutTheSecondMessage)
{
    const std::vector<Change> line = timeLine(1 + 12 * 3);
    // Starts at change 13, whose partner twelve earlier is change 1: change 0 belongs to the first
    // pass alone and has no later twin. One round is eleven steps of 2500 ms and one of 3500,
    // 31000 in all.
    for (std::size_t i = 1 + 12; i < line.size(); ++i) {
        EXPECT_EQ(line[i].atMs - line[i - 12].atMs, 31000) << "change " << i;
        EXPECT_EQ(line[i].text, line[i - 12].text) << "change " << i;
        EXPECT_NE(line[i].text, line[0].text) << "change " << i;
    }
}

struct Lateness {
    const char* name;
    std::int64_t offMs; // how far from its due time the first change came
    std::int64_t nextDueMs;
};

class MessageCycleLatenessTest : public testing::TestWithParam<Lateness> {};

// The second change is due 2500 ms after the first was due, however late the first came,
// unless it came so far off the time line that the cycle goes on from then.
TEST_P(MessageCycleLatenessTest, TheNextChangeKeepsItsPlaceOrStartsAfresh)
{
    const CycleChange first = firstChange();
    const CycleChange next = nextChange(first, first.dueMs + GetParam().offMs);
    EXPECT_EQ(next.row, successorRow(first.row));
    EXPECT_EQ(next.dueMs, GetParam().nextDueMs);
}

// The first change is due at 3500 ms. At 499 ms late the next stays at 3500 + 2500 = 6000; at 500
// it is counted from the arrival instead, 3500 + 500 + 2500 = 6500.
const Lateness kLateness[] = {
    {"on_time", 0, 6000},
    {"a_few_ms_late", 16, 6000},
    {"a_few_ms_early", -3, 6000},
    {"just_within_the_catch_up", 499, 6000},
    {"stalled_half_a_second", 500, 6500},
    {"stalled_over_a_second", 1200, 7200},
};

INSTANTIATE_TEST_SUITE_P(Lateness, MessageCycleLatenessTest, testing::ValuesIn(kLateness),
                         [](const testing::TestParamInfo<Lateness>& info) {
                             return std::string(info.param.name);
                         });

TEST(MessageCycleTest, TheFirstPassReachesEveryRowAndNoRowStartsTheFirstAgain)
{
    std::vector<bool> reached(kMessageCycle.size(), false);
    std::size_t row = kFirstRow;
    // Takes as many steps as there are rows, so all of them can be reached only if none comes up
    // twice on the way.
    for (std::size_t step = 0; step < kMessageCycle.size(); ++step) {
        reached[row] = true;
        row = successorRow(row);
        // Must be an ASSERT: it ends the test before the next step writes to reached with an index
        // out of range.
        ASSERT_LT(row, kMessageCycle.size());
        EXPECT_NE(row, kFirstRow) << "the cycle runs its first row again";
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
        EXPECT_TRUE(reached[i]) << kMessageCycle[i].timer << " never runs";
    }
}

} // namespace
