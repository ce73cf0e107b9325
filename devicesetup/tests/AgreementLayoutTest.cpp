/*
 * A table-driven test of the agreement layout. Each case gives a work area's right and bottom
 * edges and the whole layout expected for it. The cases cover all three shapes at scale 1 and
 * scale 2, plus the sizes near VGA that must not double.
 */
#include "devicesetup/AgreementLayout.h"

#include <gtest/gtest.h>

using devicesetup::AgreementLayout;
using devicesetup::AgreementLayoutFor;
using devicesetup::AgreementShape;

namespace {

struct LayoutCase
{
    int right;
    int bottom;
    AgreementLayout expected;
};

// Failure messages name each case by its right and bottom values.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << "(" << c.right << ", " << c.bottom << ")";
}

class AgreementLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(AgreementLayoutTest, PlacesTextAndButtonsForTheWorkArea)
{
    const LayoutCase& c = GetParam();
    const AgreementLayout layout = AgreementLayoutFor(c.right, c.bottom);
    EXPECT_EQ(layout.shape, c.expected.shape);
    EXPECT_EQ(layout.scale, c.expected.scale);
    EXPECT_EQ(layout.text, c.expected.text);
    EXPECT_EQ(layout.accept, c.expected.accept);
    EXPECT_EQ(layout.decline, c.expected.decline);
}

constexpr auto Portrait = AgreementShape::Portrait;
constexpr auto Square = AgreementShape::Square;
constexpr auto Landscape = AgreementShape::Landscape;

// Each scale 2 case is its scale 1 rectangles doubled. For example, the portrait accept button {8,
// 239, 105, 24} becomes {16, 478, 210, 48}, and the square button height 19 becomes 38.
INSTANTIATE_TEST_SUITE_P(
    WorkAreas, AgreementLayoutTest,
    testing::Values(
        LayoutCase{
            240, 320, {Portrait, 1, {8, 105, 220, 127}, {8, 239, 105, 24}, {123, 239, 105, 24}}},
        LayoutCase{
            240, 240, {Square, 1, {8, 105, 220, 60}, {8, 167, 105, 19}, {123, 167, 105, 19}}},
        LayoutCase{
            320, 240, {Landscape, 1, {8, 105, 290, 60}, {8, 167, 140, 19}, {158, 167, 140, 19}}},
        LayoutCase{
            480, 640, {Portrait, 2, {16, 210, 440, 254}, {16, 478, 210, 48}, {246, 478, 210, 48}}},
        LayoutCase{
            480, 480, {Square, 2, {16, 210, 440, 120}, {16, 334, 210, 38}, {246, 334, 210, 38}}},
        LayoutCase{
            640, 480, {Landscape, 2, {16, 210, 580, 120}, {16, 334, 280, 38}, {316, 334, 280, 38}}},
        // Only the VGA work areas double: a wide screen keeps the landscape values.
        LayoutCase{
            800, 480, {Landscape, 1, {8, 105, 290, 60}, {8, 167, 140, 19}, {158, 167, 140, 19}}},
        // A right of 480 doubles only with a VGA bottom.
        LayoutCase{
            480, 800, {Portrait, 1, {8, 105, 220, 127}, {8, 239, 105, 24}, {123, 239, 105, 24}}},
        // A right of 640 doubles whatever the bottom.
        LayoutCase{
            640, 640, {Square, 2, {16, 210, 440, 120}, {16, 334, 210, 38}, {246, 334, 210, 38}}},
        LayoutCase{640,
                   800,
                   {Portrait, 2, {16, 210, 440, 254}, {16, 478, 210, 48}, {246, 478, 210, 48}}}));

} // namespace
