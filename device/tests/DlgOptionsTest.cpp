#include "DlgOptions.h"

#include "DeviceCommandIds.h"
#include "DeviceTestSupport.h"
#include "DlgListView.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/CustomListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace DeviceCommand;

class DlgOptionsTest : public DeviceProgramTest
{
protected:
    void Start(const char* profile = "qvga")
    {
        m_app = std::make_unique<CVessikApp>(Profile(profile));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        m_frame = m_app->MainFrame();
    }

    TestWalletFile m_wallet;
    std::unique_ptr<CVessikApp> m_app;
    CMainFrame* m_frame = nullptr;
};

struct MinutesCase
{
    const char* text;
    bool accepted;
    const char* message;
};

TEST_F(DlgOptionsTest, TheMinutesMustBeAnIntegerFromFiveToSixty)
{
    Start();
    const MinutesCase cases[] = {
        {"", false, "Please enter an integer."},
        {"x", false, "Please enter an integer."},
        {"4", false, "Please enter an integer between 5 and 60."},
        {"5", true, ""},
        {"60", true, ""},
        {"61", false, "Please enter an integer between 5 and 60."},
    };
    for (const MinutesCase& c : cases) {
        SCOPED_TRACE(c.text);
        m_app->Settings().MaxIdleMinutes = 10;
        const size_t before = m_prompts.records().size();
        if (!c.accepted) {
            m_prompts.answerMessage(platform::PromptAnswer::Ok);
        }
        bool stayedOpen = false;
        m_dialogs.Then<CDlgOptions>([&](CDlgOptions& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(1));
            auto* minutes = FindControl<QLineEdit>(&sheet.SecurityPage(),
                                                   DlgOptionsSecurityControl::IdleMinutes);
            // Typing takes digits only; the text is set as a paste of anything would be.
            minutes->setText(QString::fromLatin1(c.text));
            PressDone(sheet);
            stayedOpen = sheet.isVisible();
            if (stayedOpen) {
                EXPECT_EQ(sheet.GetActiveIndex(), 1);
                sheet.reject();
            }
        });
        m_frame->OnCommand(Options);
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(m_app->Settings().MaxIdleMinutes,
                  c.accepted ? QString::fromLatin1(c.text).toInt() : 10);
        if (!c.accepted) {
            ASSERT_EQ(m_prompts.records().size(), before + 1);
            EXPECT_EQ(m_prompts.records().back().text, QString::fromLatin1(c.message));
        }
    }
}

TEST_F(DlgOptionsTest, TheIconsFolderTakesTwoHundredCharactersAndMayNotBeEmpty)
{
    Start();
    struct Case
    {
        int length;
        bool stored;
        bool message;
    };
    const Case cases[] = {{200, true, false}, {201, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        m_app->Settings().IconsPath = QStringLiteral("/icons");
        const size_t before = m_prompts.records().size();
        if (c.message) {
            m_prompts.answerMessage(platform::PromptAnswer::Ok);
        }
        const QString folder(c.length, QLatin1Char('f'));
        bool stayedOpen = false;
        m_dialogs.Then<CDlgOptions>([&](CDlgOptions& sheet) {
            auto* edit =
                FindControl<QLineEdit>(&sheet.GeneralPage(), DlgOptionsGeneralControl::IconsPath);
            edit->setText(folder);
            PressDone(sheet);
            stayedOpen = sheet.isVisible();
            if (stayedOpen) {
                sheet.reject();
            }
        });
        m_frame->OnCommand(Options);
        EXPECT_EQ(stayedOpen, !c.stored);
        EXPECT_EQ(m_app->Settings().IconsPath, c.stored ? folder : QStringLiteral("/icons"));
        EXPECT_EQ(m_prompts.records().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(m_prompts.records().back().text,
                      QStringLiteral("Please enter no more than 200 characters."));
        }
    }
}

TEST_F(DlgOptionsTest, APageNeverShownAppliesNothingAndShutdownGreysTheMinutes)
{
    Start();
    CAppSettings& settings = m_app->Settings();
    settings.AutoShutdown = true;
    settings.MaxIdleMinutes = 7;
    settings.AutoAcceptPassword = false;
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        EXPECT_FALSE(sheet.SecurityPage().IsCreated());
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.MaxIdleMinutes, 7);
    EXPECT_FALSE(settings.AutoAcceptPassword);
    EXPECT_TRUE(m_frame->IdleTimer().isActive());

    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QWidget& page = sheet.SecurityPage();
        auto* shutdown = FindControl<QCheckBox>(&page, DlgOptionsSecurityControl::AutoShutdown);
        ASSERT_TRUE(shutdown->isChecked());
        EXPECT_TRUE(
            FindControl<QLineEdit>(&page, DlgOptionsSecurityControl::IdleMinutes)->isEnabled());
        shutdown->click();
        EXPECT_FALSE(
            FindControl<QLineEdit>(&page, DlgOptionsSecurityControl::IdleMinutes)->isEnabled());
        EXPECT_FALSE(
            FindControl<QLabel>(&page, DlgOptionsSecurityControl::IdleMinutesLabel)->isEnabled());
        FindControl<QCheckBox>(&page, DlgOptionsSecurityControl::AutoAcceptPassword)
            ->setChecked(true);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_FALSE(settings.AutoShutdown);
    EXPECT_TRUE(settings.AutoAcceptPassword);
    EXPECT_FALSE(m_frame->IdleTimer().isActive());
    // Saved to the registry at once.
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_FALSE(stored.AutoShutdown);
}

TEST_F(DlgOptionsTest, ChoicesOutsideTheBoxesAreKeptUnlessTheUserPicksAnother)
{
    Start();
    CAppSettings& settings = m_app->Settings();
    settings.StartupType = 9;
    settings.TextSize = 7;
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        EXPECT_EQ(
            FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::StartupType)
                ->currentIndex(),
            -1);
        EXPECT_EQ(FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::TextSize)
                      ->currentIndex(),
                  -1);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.StartupType, 9);
    EXPECT_EQ(settings.TextSize, 7u);

    // Picking Large rebuilds the fonts of both forms.
    m_dialogs.Then<CDlgOptions>([](CDlgOptions& sheet) {
        FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::TextSize)
            ->setCurrentIndex(3);
        FindControl<QComboBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::StartupType)
            ->setCurrentIndex(0);
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_EQ(settings.TextSize, 3u);
    EXPECT_EQ(settings.StartupType, 0);
    EXPECT_EQ(CurrentAppFonts().normal.pixelSize(), 16);
    EXPECT_EQ(m_frame->ListView().List().font().pixelSize(), 16);
}

TEST_F(DlgOptionsTest, AHighResolutionScreenHidesSmallIconsAndStoresThem)
{
    Start("vga");
    m_app->Settings().CardsViewSmallIcons = false;
    bool hidden = false;
    m_dialogs.Then<CDlgOptions>([&hidden](CDlgOptions& sheet) {
        hidden = FindControl<QCheckBox>(&sheet.GeneralPage(), DlgOptionsGeneralControl::SmallIcons)
                     ->isHidden();
        PressDone(sheet);
    });
    m_frame->OnCommand(Options);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(m_app->Settings().CardsViewSmallIcons);
}

} // namespace
