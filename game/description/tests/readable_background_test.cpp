#include "fine_description.h"
#include "form1_description.h"
#include "readable_background.h"
#include "screen_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

using grix::ui::contrastRatio;
using grix::ui::Rgb;
using grix::ui::shownBackground;

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kMidGrey{0x80, 0x80, 0x80};

TEST(ContrastRatioTest, FollowsTheWcagFigures)
{
    EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kMidGrey, kMidGrey), 1.0);
    EXPECT_NEAR(contrastRatio({0x76, 0x76, 0x76}, kWhite), 4.54, 0.005);
    EXPECT_NEAR(contrastRatio({0x00, 0x00, 0xC0}, kBlack), 1.76, 0.005);
}

// A screen of black text only, so that some system colours leave it readable.
constexpr std::array kBlackTextControls{
    grix::ui::screenLabel("Label1", "testo", {0, 0, 1500, 300}, kBlack,
                          grix::ui::displayFont(12, false)),
    grix::ui::closeButton({0, 600, 1095, 375}),
};
constexpr grix::ui::WindowDescription kBlackTextScreen{
    .name = "Prova",
    .caption = "Prova",
    .clientWidth = 3000,
    .clientHeight = 3000,
    .background = grix::ui::SystemColour::TitleBarText,
    .frame = grix::ui::Frame::Screen,
    .controls = kBlackTextControls,
    .readableFallback = kWhite,
};

struct BackgroundCase {
    const char* name;
    const grix::ui::WindowDescription* window;
    Rgb systemColour;
    Rgb shown;
};

const BackgroundCase kCases[] = {
    // The end screen's orange stands at 2.5:1 on white and its blue at 1.8:1 on black:
    // no system colour keeps all four readable, so every desktop shows the fallback.
    {"EndScreenOnBlack", &grix::ui::fine::kWindow, kBlack, kWhite},
    {"EndScreenOnWhite", &grix::ui::fine::kWindow, kWhite, kWhite},
    {"EndScreenOnMidGrey", &grix::ui::fine::kWindow, kMidGrey, kWhite},
    {"BlackTextOnBlack", &kBlackTextScreen, kBlack, kWhite},
    {"BlackTextKeepsMidGrey", &kBlackTextScreen, kMidGrey, kMidGrey},
    {"BlackTextOnDarkGrey", &kBlackTextScreen, {0x40, 0x40, 0x40}, kWhite},
    // A window without a fallback keeps its system colour whatever it is.
    {"DialogKeepsBlack", &grix::ui::form1::kWindow, kBlack, kBlack},
};

void PrintTo(const BackgroundCase& row, std::ostream* out)
{
    *out << row.name;
}

class ShownBackgroundTest : public testing::TestWithParam<BackgroundCase> {};

TEST_P(ShownBackgroundTest, IsTheSystemColourOnlyWhereEveryLabelStaysReadable)
{
    EXPECT_EQ(shownBackground(*GetParam().window, GetParam().systemColour), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ShownBackgroundTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BackgroundCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
