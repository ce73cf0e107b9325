/*
 * Tests the password-type and start-up choice dialogs in both editions: which radio button is
 * checked when shown, what accept reports, fonts and texts, the Device layout that stretches the
 * choice group, and the Desktop picture and centring. EditionIds gives each edition's control ids,
 * so the same parameterized tests find the right radio buttons. The fixture installs fixed screen
 * metrics and the tested edition for each test, before any dialog is built.
 */
#include "DeviceTestScreen.h"
#include "platform/ScreenMetrics.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/testing/DrawnPixels.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The radio-button ids differ between editions; only open is the same in both.
struct EditionIds
{
    Edition edition;
    int alphanumeric;
    int numeric;
    int create;
    int open;
};

constexpr EditionIds kDevice{Edition::Device, DlgPasswordTypeControl::DeviceAlphanumeric,
                             DlgPasswordTypeControl::DeviceNumeric, DlgStartupControl::DeviceCreate,
                             DlgStartupControl::Open};
constexpr EditionIds kDesktop{Edition::Desktop, DlgPasswordTypeControl::DesktopAlphanumeric,
                              DlgPasswordTypeControl::DesktopNumeric,
                              DlgStartupControl::DesktopCreate, DlgStartupControl::Open};

class ChoiceDialogTest : public testing::TestWithParam<EditionIds>
{
protected:
    // The edition is taken from the parameter in the initializer, so it is in force before the
    // test body creates dialogs.
    ChoiceDialogTest() : edition(GetParam().edition) {}

    // Looks a radio button up by control id; a missing control fails the test, with the id
    // printed.
    QRadioButton* Radio(const QDialog& dialog, int id) const
    {
        auto* radio = FindControl<QRadioButton>(&dialog, id);
        EXPECT_NE(radio, nullptr) << id;
        return radio;
    }

    // Fixed screen metrics, installed for the fixture's lifetime, so dialog sizes do not follow
    // the real screen.
    platform::FixedScreenMetrics metrics{96, 96, 16};
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    ScopedEdition edition;
};

INSTANTIATE_TEST_SUITE_P(Editions, ChoiceDialogTest, testing::Values(kDevice, kDesktop),
                         [](const testing::TestParamInfo<EditionIds>& test) {
                             return test.param.edition == Edition::Device ? "Device" : "Desktop";
                         });

TEST_P(ChoiceDialogTest, PasswordTypeOpensWithThePresetTypeChecked)
{
    struct Row
    {
        int preset;
        bool alphanumericChecked;
        bool numericChecked;
        int typeAfterOk;
    };
    // Preset 0 checks alphanumeric and 1 checks numeric; 7 and -1 check neither, and accepting
    // with neither checked yields 1, the same as numeric.
    const Row rows[] = {
        {0, true, false, 0},
        {1, false, true, 1},
        {7, false, false, 1},
        {-1, false, false, 1},
    };
    CDlgPasswordType dialog;
    // One dialog is reused across rows, so each SetType must replace the previous row's checked
    // state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        // A stored type outside the two is shown with neither choice checked.
        dialog.SetType(static_cast<CDataLayer::PasswordType>(row.preset));
        dialog.show();
        EXPECT_EQ(Radio(dialog, GetParam().alphanumeric)->isChecked(), row.alphanumericChecked);
        EXPECT_EQ(Radio(dialog, GetParam().numeric)->isChecked(), row.numericChecked);
        dialog.accept();
        EXPECT_EQ(dialog.Type(), row.typeAfterOk);
    }
}

TEST_P(ChoiceDialogTest, PasswordTypeYieldsTheCheckedChoice)
{
    CDlgPasswordType dialog;
    dialog.show();
    // The dialog keeps the accepted choice for its next show; checking alphanumeric unchecks
    // numeric.
    Radio(dialog, GetParam().numeric)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.Type(), 1);
    dialog.show();
    EXPECT_TRUE(Radio(dialog, GetParam().numeric)->isChecked());
    Radio(dialog, GetParam().alphanumeric)->setChecked(true);
    EXPECT_FALSE(Radio(dialog, GetParam().numeric)->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.Type(), 0);
}

TEST_P(ChoiceDialogTest, PasswordTypeShowsItsChoicesInTheBoldFont)
{
    CDlgPasswordType dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password Type"));
    const AppFonts fonts = CurrentAppFonts();
    // The Device choices use the header font and the Desktop ones the bold font; only the Desktop
    // texts carry & mnemonics.
    const QFont expected = GetParam().edition == Edition::Device ? fonts.header : fonts.bold;
    for (const int id : {GetParam().alphanumeric, GetParam().numeric}) {
        EXPECT_EQ(Radio(dialog, id)->font(), expected);
    }
    const bool device = GetParam().edition == Edition::Device;
    EXPECT_EQ(Radio(dialog, GetParam().alphanumeric)->text(),
              device ? QStringLiteral("Alphanumeric password")
                     : QStringLiteral("&Alphanumeric password"));
    EXPECT_EQ(Radio(dialog, GetParam().numeric)->text(),
              device ? QStringLiteral("Numeric password") : QStringLiteral("&Numeric password"));
}

TEST_P(ChoiceDialogTest, StartupAlwaysOpensWithCreateChecked)
{
    // Create is checked on every show, even after Open was accepted the time before.
    CDlgStartup dialog;
    dialog.show();
    EXPECT_TRUE(Radio(dialog, GetParam().create)->isChecked());
    Radio(dialog, GetParam().open)->setChecked(true);
    dialog.accept();
    EXPECT_FALSE(dialog.CreateNew());

    dialog.show();
    EXPECT_TRUE(Radio(dialog, GetParam().create)->isChecked());
    dialog.accept();
    EXPECT_TRUE(dialog.CreateNew());
}

TEST_P(ChoiceDialogTest, StartupWelcomesTheUser)
{
    CDlgStartup dialog;
    const bool device = GetParam().edition == Edition::Device;
    EXPECT_EQ(dialog.windowTitle(), device ? QStringLiteral("Welcome to Vessik 2006")
                                           : QStringLiteral("Welcome to Vessik!"));
    EXPECT_EQ(FindControl<QGroupBox>(&dialog, DlgStartupControl::Options)->title(),
              QStringLiteral("Startup Options"));
    EXPECT_EQ(Radio(dialog, GetParam().create)->text(),
              device ? QStringLiteral("Create a new wallet file")
                     : QStringLiteral("Create a &new wallet file"));
}

TEST(DeviceChoiceDialogs, StretchTheirGroupToTheWidth)
{
    // At this screen the Device gap is 14, so the group starts 14 pixels in and is 480 - 28 = 452
    // wide in both dialogs.
    DeviceTestScreen screen(192);
    CDlgPasswordType type;
    CDlgStartup startup;
    const std::pair<QDialog*, int> groups[] = {{&type, DlgPasswordTypeControl::DeviceChoices},
                                               {&startup, DlgStartupControl::Options}};
    for (const auto& [dialog, groupId] : groups) {
        dialog->resize(480, 536);
        dialog->show();
        const QWidget* group = FindControl(dialog, groupId);
        ASSERT_NE(group, nullptr);
        const int gap = DeviceLayoutGap();
        EXPECT_EQ(gap, 14);
        EXPECT_EQ(group->x(), gap);
        EXPECT_EQ(group->width(), 480 - 2 * gap);
        EXPECT_GE(group->height(), group->minimumSizeHint().height());
    }
}

TEST(DesktopStartup, DrawsTheProgramsPictureBesideItsChoices)
{
    ScopedEdition desktop(Edition::Desktop);
    // As at start-up: no window has given the application an icon yet.
    ASSERT_TRUE(QApplication::windowIcon().isNull());
    CDlgStartup dialog;
    dialog.show();
    QWidget* picture = FindControl(&dialog, DlgStartupControl::DesktopPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(picture->width(), 32);
    // More than a quarter of a 32 by 32 area, that is 256 pixels, must be painted.
    EXPECT_GT(PaintedPixels(*picture), 32 * 32 / 4);
}

TEST(DesktopStartup, IsCentredOnItsOwner)
{
    ScopedEdition desktop(Edition::Desktop);
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    CDlgStartup dialog(&owner);
    dialog.show();
    // The dialog's frame centre must lie within 2 pixels, in Manhattan distance, of the owner's
    // centre at (500, 400).
    const QPoint offset = dialog.frameGeometry().center() - owner.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

} // namespace
