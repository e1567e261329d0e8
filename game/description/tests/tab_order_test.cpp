#include "fine_description.h"
#include "form1_description.h"
#include "tab_order.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using grix::ui::Control;
using grix::ui::tabOrder;

std::vector<std::string_view> names(const std::vector<const Control*>& controls)
{
    std::vector<std::string_view> result;
    for (const Control* control : controls)
        result.push_back(control->name);
    return result;
}

// OK first, then Annulla, the two fields and the box; the labels' indices pass the focus on.
TEST(TabOrderTest, TheDialogWalksItsButtonsThenItsFields)
{
    EXPECT_EQ(
        names(tabOrder(grix::ui::form1::kWindow)),
        (std::vector<std::string_view>{"Command1", "Command2", "Combo1", "Combo2", "Check1"}));
}

TEST(TabOrderTest, AScreenHasOnlyItsCloseButton)
{
    EXPECT_EQ(names(tabOrder(grix::ui::fine::kWindow)),
              (std::vector<std::string_view>{grix::ui::kCloseButton}));
}

} // namespace
