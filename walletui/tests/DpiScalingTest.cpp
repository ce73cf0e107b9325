/*
 * Checks the DPI scaling of layout constants. ScaleByDpi has a pure rounding rule, while ScaleX
 * and ScaleY scale by each direction's pixels per inch on the device and leave values unchanged on
 * the desktop.
 */
#include "walletui/DpiScaling.h"

#include "platform/ScreenMetrics.h"
#include "walletui/Edition.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

class ScaleByDpiTest : public testing::TestWithParam<std::tuple<int, int, int>>
{
};

TEST_P(ScaleByDpiTest, RoundsTheScaledMagnitudeAndKeepsTheSign)
{
    const auto [n, dpi, expected] = GetParam();
    EXPECT_EQ(ScaleByDpi(n, dpi), expected);
}

// 96 leaves a value as it is. 7 at 131 gives 9.55, rounded to 10, and 7 at 128 gives 9.33, rounded
// to 9. -7 at 131 rounds its magnitude, giving -10.
INSTANTIATE_TEST_SUITE_P(Constants, ScaleByDpiTest,
                         testing::Values(std::make_tuple(7, 96, 7), std::make_tuple(7, 192, 14),
                                         std::make_tuple(7, 131, 10), std::make_tuple(7, 128, 9),
                                         std::make_tuple(65, 96, 65), std::make_tuple(65, 192, 130),
                                         std::make_tuple(1, 96, 1), std::make_tuple(0, 192, 0),
                                         std::make_tuple(-7, 192, -14),
                                         std::make_tuple(-7, 131, -10)));

TEST(DeviceScaling, UsesEachDirectionsPixelsPerInch)
{
    ScopedEdition device(Edition::Device);
    // The two densities differ, so 7 becomes 10 across and 14 down, matching the ScaleByDpi cases.
    platform::FixedScreenMetrics screen(131, 192, 16);
    platform::ScopedService<platform::ScreenMetrics> installed(screen);
    EXPECT_EQ(ScaleX(7), 10);
    EXPECT_EQ(ScaleY(7), 14);
}

TEST(DesktopScaling, LeavesConstantsAsTheyAre)
{
    ScopedEdition desktop(Edition::Desktop);
    platform::FixedScreenMetrics screen(192, 192, 32);
    platform::ScopedService<platform::ScreenMetrics> installed(screen);
    EXPECT_EQ(ScaleX(7), 7);
    EXPECT_EQ(ScaleY(-7), -7);
}

} // namespace
