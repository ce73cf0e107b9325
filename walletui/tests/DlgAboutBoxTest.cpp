/*
 * Checks the about box in both editions: its build line text, its title, and on the device its
 * command bar and its placement over the parent. On the desktop it checks the banner and the web
 * link buttons. Link addresses come from recorded edition hooks, and clicks go to a recording URL
 * opener. This lets the test see which links were fetched and opened without starting a browser.
 */
#include "walletui/DlgAboutBox.h"

#include "DeviceTestScreen.h"
#include "platform/RecordingUrlOpener.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/testing/DrawnPixels.h"
#include "walletui/testing/RecordingEditionHooks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString BuildLine(const CDlgAboutBox& dialog)
{
    return FindControl<QLabel>(&dialog, DlgAboutBoxControl::BuildLine)->text();
}

class AboutBoxBuildNumberTest : public testing::TestWithParam<Edition>
{
};

TEST_P(AboutBoxBuildNumberTest, ShowsTheLow16BitsOfTheLeastSignificantWord)
{
    ScopedEdition edition(GetParam());
    CDlgAboutBox dialog;
    // Only the low 16 bits of the least significant word appear. 0x00000005 gives 5, and
    // 0x0002FFFF gives 65535, dropping the 2 above them.
    dialog.ShowBuildNumber(ProductVersion{0x00030000, 0x00000005});
    EXPECT_EQ(BuildLine(dialog), QStringLiteral("Rev 1 Build 5"));
    dialog.ShowBuildNumber(ProductVersion{0x00030000, 0x0002FFFF});
    EXPECT_EQ(BuildLine(dialog), QStringLiteral("Rev 1 Build 65535"));
    // Passing no version leaves the previous line as it was.
    dialog.ShowBuildNumber(std::nullopt);
    EXPECT_EQ(BuildLine(dialog), QStringLiteral("Rev 1 Build 65535"));
}

INSTANTIATE_TEST_SUITE_P(Editions, AboutBoxBuildNumberTest,
                         testing::Values(Edition::Device, Edition::Desktop));

TEST(AboutBox, ShowsTheBuildOfThisProgram)
{
    CDlgAboutBox dialog;
    const std::uint32_t build = ProgramProductVersion().leastSignificant & 0xFFFF;
    EXPECT_EQ(BuildLine(dialog), QStringLiteral("Rev 1 Build %1").arg(build));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Vessik"));
}

TEST(DeviceAboutBox, ClosesFromItsDoneAndCancelBar)
{
    DeviceTestScreen screen(96);
    CDlgAboutBox dialog;
    EXPECT_EQ(FindControl<QLabel>(&dialog, DlgAboutBoxControl::NameLine)->font(),
              CurrentAppFonts().header);
    auto* bar = dialog.findChild<CCustomCommandBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->CommandButton(IDCANCEL), nullptr);
    // No button sets this result, so Accepted can only come from the triggered action.
    dialog.setResult(-1);
    bar->CommandAction(IDOK)->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DeviceAboutBox, CoversThePhoneWindow)
{
    DeviceTestScreen screen(96);
    QWidget phone;
    phone.setGeometry(30, 40, 240, 320);
    CDlgAboutBox dialog(&phone);
    EXPECT_EQ(dialog.geometry(), phone.geometry());
}

TEST(DesktopAboutBox, DrawsItsBannerAcrossTheTop)
{
    ScopedEdition desktop(Edition::Desktop);
    CDlgAboutBox dialog;
    dialog.show();
    auto* banner = FindControl<QLabel>(&dialog, DlgAboutBoxControl::DesktopProgramIcon);
    ASSERT_NE(banner, nullptr);
    EXPECT_GE(banner->width(), 300);
    EXPECT_GE(banner->height(), 48);
    EXPECT_LT(banner->y(), FindControl(&dialog, DlgAboutBoxControl::NameLine)->y());
    // Most of the band is drawn, not left to the dialog's background.
    EXPECT_GT(PaintedPixels(*banner), banner->width() * banner->height() / 2);
}

TEST(DesktopAboutBox, OpensTheLinksTheShellGives)
{
    ScopedEdition desktop(Edition::Desktop);
    RecordingEditionHooks hooks;
    hooks.webLinks = {{4, QStringLiteral("https://support.example/")},
                      {27, QStringLiteral("https://product.example/")},
                      {0, QStringLiteral("https://home.example/")}};
    ScopedEditionHooks installedHooks(hooks);
    platform::RecordingUrlOpener opener;
    platform::ScopedService<platform::UrlOpener> installedOpener(opener);

    CDlgAboutBox dialog;
    // The dialog asks for all three links while it is built, in this order.
    EXPECT_EQ(hooks.calls,
              (QStringList{QStringLiteral("GetWebLink(4)"), QStringLiteral("GetWebLink(27)"),
                           QStringLiteral("GetWebLink(0)")}));
    EXPECT_TRUE(FindControl<QLabel>(&dialog, DlgAboutBoxControl::NameLine)->font().bold());
    EXPECT_EQ(dialog.findChild<CCustomCommandBar*>(), nullptr);

    dialog.show();
    // Only links 27 and 0 are clicked, and the opener must receive exactly their addresses, in
    // click order.
    for (const int link : {27, 0}) {
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("webLink%1").arg(link));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->font().underline());
        // Drawn in the link colour: its underline at least is a line of that colour.
        const QColor linkColor = button->palette().color(QPalette::Link);
        // The colours must differ, or counting link-coloured pixels would also count the
        // background.
        ASSERT_NE(linkColor.rgb(), button->palette().color(QPalette::Window).rgb());
        // Requires at least as many link-coloured pixels as the width of a short word, which the
        // underline alone supplies.
        EXPECT_GE(PixelsOfColor(*button, linkColor),
                  button->fontMetrics().horizontalAdvance("Vessik"));
        button->click();
    }
    EXPECT_EQ(opener.opened(), (QList<QUrl>{QUrl(QStringLiteral("https://product.example/")),
                                            QUrl(QStringLiteral("https://home.example/"))}));

    dialog.setResult(-1);
    FindControl<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
