/*
 * Checks the device layout helpers on one fixed dialog. Each test moves or stretches controls
 * found by id, then compares their rectangles with values worked out from the dialog size, the
 * controls' starting rectangles and the layout gap. The fixture's screen sets the dots per inch,
 * and so the gap. The last test requires that a missing id leaves every control where it was.
 */
#include "walletui/DeviceLayout.h"

#include "DeviceTestScreen.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// A 240 x 320 full-screen dialog with controls 1001 to 1003, at 192 dpi (gap 14).
class DeviceLayoutTest : public testing::Test
{
protected:
    DeviceLayoutTest()
    {
        dialog.resize(240, 320);
        for (const int id : {1001, 1002, 1003}) {
            auto* control = new QWidget(&dialog);
            SetControlId(control, id);
        }
        Control(1001).setGeometry(10, 20, 50, 30);
        Control(1002).setGeometry(30, 100, 40, 25);
        Control(1003).setGeometry(5, 200, 60, 10);
    }

    QWidget& Control(int id) { return *FindControl(&dialog, id); }

    // Declared before the dialog, so the device edition and screen metrics are in place while the
    // dialog is built, and they outlive it.
    DeviceTestScreen screen{192};
    QDialog dialog;
};

TEST_F(DeviceLayoutTest, FitsAControlToTheClientAreaBelowATop)
{
    FitControlToClient(dialog, 1001, 40);
    EXPECT_EQ(Control(1001).geometry(), QRect(0, 40, 240, 280));
}

TEST_F(DeviceLayoutTest, TheClientAreaEndsAboveTheCommandBar)
{
    CCustomCommandBar bar;
    ASSERT_TRUE(bar.CreateBar(&dialog, true));
    const int barHeight = bar.height();
    ASSERT_GT(barHeight, 0);
    // The bar takes the full width at the bottom edge, and the client rectangle is what remains
    // above it.
    EXPECT_EQ(bar.geometry(), QRect(0, 320 - barHeight, 240, barHeight));
    EXPECT_EQ(DialogClientRect(dialog), QRect(0, 0, 240, 320 - barHeight));

    FitControlToClient(dialog, 1001, 0);
    EXPECT_EQ(Control(1001).geometry(), QRect(0, 0, 240, 320 - barHeight));
}

TEST_F(DeviceLayoutTest, StretchesControlsToTheWidthLessTwoGaps)
{
    // Id 4711 does not exist and is skipped. 1001 and 1003 get x = 14 and width 240 - 2 * 14 = 212
    // and keep their y and height. 1002 is not listed, so it is untouched.
    StretchControlsToWidth(dialog, {1001, 4711, 1003});
    EXPECT_EQ(Control(1001).geometry(), QRect(14, 20, 212, 30));
    EXPECT_EQ(Control(1002).geometry(), QRect(30, 100, 40, 25));
    EXPECT_EQ(Control(1003).geometry(), QRect(14, 200, 212, 10));
}

TEST_F(DeviceLayoutTest, StretchesAControlDownToTheGapOfItsLeftEdge)
{
    StretchControlToBottom(dialog, 1002);
    // The left edge x = 30 serves as the bottom margin: the control ends at 320 - 30 = 290, so its
    // height is 290 - 100 = 190.
    EXPECT_EQ(Control(1002).geometry(), QRect(30, 100, 40, 320 - 100 - 30));
}

TEST_F(DeviceLayoutTest, PlacesAControlOneGapBelowAnother)
{
    PlaceControlNextTo(dialog, 1001, 1002);
    // The second control takes the first one's left edge and sits one gap below its bottom, at 20
    // + 30 + 14 = 64, keeping its own size.
    EXPECT_EQ(Control(1002).geometry(), QRect(10, 20 + 30 + 14, 40, 25));
}

TEST_F(DeviceLayoutTest, StretchesAControlBesideAnotherFillingTheHeight)
{
    StretchControlBeside(dialog, 1001, 1002, 30, true);
    // Top 30 plus a gap gives y = 44. The width leaves room for the 40-pixel second control and
    // three gaps (42), giving 158. The height leaves out the top and two gaps: 320 - 30 - 28 =
    // 262. The second control lands one gap right of the first, at x = 186.
    EXPECT_EQ(Control(1001).geometry(), QRect(14, 44, 240 - 40 - 42, 320 - 30 - 28));
    EXPECT_EQ(Control(1002).geometry(), QRect(14 + 158 + 14, 44, 40, 25));
}

TEST_F(DeviceLayoutTest, StretchesAControlBesideAnotherKeepingItsHeight)
{
    StretchControlBeside(dialog, 1001, 1002, 30, false);
    EXPECT_EQ(Control(1001).geometry(), QRect(14, 44, 158, 30));
    EXPECT_EQ(Control(1002).pos(), QPoint(186, 44));
}

TEST_F(DeviceLayoutTest, LeavesEverythingAloneWhenAControlIsMissing)
{
    PlaceControlNextTo(dialog, 4711, 1002);
    StretchControlBeside(dialog, 1001, 4711, 30, true);
    FitControlToClient(dialog, 4711, 0);
    EXPECT_EQ(Control(1001).geometry(), QRect(10, 20, 50, 30));
    EXPECT_EQ(Control(1002).geometry(), QRect(30, 100, 40, 25));
}

} // namespace
