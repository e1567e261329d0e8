// A class list in the order an Italian reader expects, whatever the locale.
#include "name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Ordered {
    std::string name;
    std::vector<std::string> names; // in the expected order
};

inline void PrintTo(const Ordered& row, std::ostream* os)
{
    *os << row.name;
}

class NameOrder : public testing::TestWithParam<Ordered> {};

TEST_P(NameOrder, SortsAsAClassList)
{
    std::vector<std::string> names = GetParam().names;
    // Starting from the reverse order makes ties show: a stable sort leaves names that compare
    // equal as they were, so ANNA, Anna, anna would stay reversed if comesBefore ignored case
    // entirely.
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return comesBefore(a, b); });
    EXPECT_EQ(names, GetParam().names);
}

// Æ sorts as ae, so Æsop precedes Aeth because s comes before t. Names with the same letters fall
// back to their bytes: A is 0x41 and a is 0x61, hence ANNA, Anna, anna.
const Ordered kLists[] = {
    {"CaseIsNoMatter", {"anna", "De.Luca_3-b", "Maria", "zeno"}},
    {"AccentsAreTheirLetters", {"Ada", "Èlia", "elio", "Òscar", "Ugo", "Ùrsula", "zoe"}},
    {"LettersThatStandForTwo", {"Æsop", "Aeth", "Strasse", "Straße", "Strassf"}},
    {"SameButForCaseByBytes", {"ANNA", "Anna", "anna"}},
    {"OtherBytesStayAsTheyAre", {"a-b", "a.b", "a_b", "ab", "\xCE\xB1\xCE\xB2"}},
};

INSTANTIATE_TEST_SUITE_P(Launcher, NameOrder, testing::ValuesIn(kLists),
                         [](const auto& info) { return info.param.name; });

} // namespace
