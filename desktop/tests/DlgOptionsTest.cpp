/*
 * Checks that CDlgOptions starts from the installed settings, writes all of them both in memory
 * and to storage on OK, and changes nothing on Cancel. The fixture loads the settings, overwrites
 * them with known values, saves them and installs that object, so every dialog reads it.
 * StoredSettings loads a second, independent object to see what was persisted. OK validates the
 * idle minutes as an integer from 5 to 60 even when auto shutdown is off, refuses an empty icons
 * folder, and keeps the dialog open on any refusal. Warnings and folder choices go to a scripted
 * prompt object that returns queued answers and records each call.
 */
#include "DlgOptions.h"

#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/Edition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

QLineEdit* Edit(const QDialog& dialog, int id)
{
    return FindControl<QLineEdit>(&dialog, id);
}

QCheckBox* Check(const QDialog& dialog, int id)
{
    return FindControl<QCheckBox>(&dialog, id);
}

QComboBox* StartupList(const QDialog& dialog)
{
    return FindControl<QComboBox>(&dialog, DlgOptionsControl::StartupView);
}

void ClickOk(QDialog& dialog)
{
    FindControl<QPushButton>(&dialog, IDOK)->click();
}

class DlgOptionsTest : public DesktopEditionTest
{
protected:
    DlgOptionsTest()
    {
        // Loading first keeps any other stored values. The Save below makes storage match the
        // known values each test starts from.
        m_settings.Load();
        m_settings.IconsPath = QStringLiteral("/home/user/Icons");
        m_settings.AutoAcceptPassword = true;
        m_settings.AutoUnmaskPasswords = false;
        m_settings.AutoShutdown = true;
        m_settings.MaxIdleMinutes = 15;
        // Index 2 in the start-view list, which the first test shows is Favorite Cards.
        m_settings.StartupType = 2;
        m_settings.Save();
    }

    // The settings as the next start of the program reads them.
    static std::unique_ptr<CAppSettings> StoredSettings()
    {
        // A fresh object reads only what was saved, so it tells persisted values apart from
        // changes made in memory.
        auto stored = std::make_unique<CAppSettings>(Edition::Desktop);
        stored->Load();
        return stored;
    }

    CAppSettings m_settings{Edition::Desktop};
    // Declared after m_settings, so the settings exist before they are installed and outlive the
    // installation.
    ScopedAppSettings m_installedSettings{m_settings};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_usePrompts{m_prompts};
};

TEST_F(DlgOptionsTest, TheControlsStartFromTheSettings)
{
    const CDlgOptions dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(Edit(dialog, DlgOptionsControl::IconsPath)->text(),
              QStringLiteral("/home/user/Icons"));
    EXPECT_TRUE(Check(dialog, DlgOptionsControl::AutoAcceptPassword)->isChecked());
    EXPECT_FALSE(Check(dialog, DlgOptionsControl::AutoUnmaskPasswords)->isChecked());
    EXPECT_TRUE(Check(dialog, DlgOptionsControl::AutoShutdown)->isChecked());
    EXPECT_EQ(Edit(dialog, DlgOptionsControl::IdleMinutes)->text(), QStringLiteral("15"));
    QStringList entries;
    for (int index = 0; index < StartupList(dialog)->count(); ++index) {
        entries << StartupList(dialog)->itemText(index);
    }
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Categories"), QStringLiteral("Recently Viewed Cards"),
                           QStringLiteral("Favorite Cards")}));
    EXPECT_EQ(StartupList(dialog)->currentIndex(), 2);
}

TEST_F(DlgOptionsTest, OkWritesEveryChangeToTheRegistryAtOnce)
{
    // Changed elsewhere and not yet saved: OK writes all settings, not only its own.
    m_settings.NavigatorWidth = 310;
    // NavigatorWidth was changed only in memory. Finding 310 in the reloaded copy shows that OK
    // saves the whole object.
    CDlgOptions dialog;
    dialog.show();
    Edit(dialog, DlgOptionsControl::IconsPath)->setText(QStringLiteral("/srv/icons"));
    Check(dialog, DlgOptionsControl::AutoAcceptPassword)->setChecked(false);
    Check(dialog, DlgOptionsControl::AutoUnmaskPasswords)->setChecked(true);
    Check(dialog, DlgOptionsControl::AutoShutdown)->setChecked(false);
    Edit(dialog, DlgOptionsControl::IdleMinutes)->setText(QStringLiteral("45"));
    // Index 0 is Categories, so StartupType must become 0.
    StartupList(dialog)->setCurrentIndex(0);

    ClickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    const auto stored = StoredSettings();
    for (const CAppSettings* settings : {&m_settings, stored.get()}) {
        EXPECT_EQ(settings->IconsPath, QStringLiteral("/srv/icons"));
        EXPECT_FALSE(settings->AutoAcceptPassword);
        EXPECT_TRUE(settings->AutoUnmaskPasswords);
        EXPECT_FALSE(settings->AutoShutdown);
        EXPECT_EQ(settings->MaxIdleMinutes, 45);
        EXPECT_EQ(settings->StartupType, 0);
        EXPECT_EQ(settings->NavigatorWidth, 310u);
    }
}

TEST_F(DlgOptionsTest, CancelChangesNothing)
{
    CDlgOptions dialog;
    dialog.show();
    Edit(dialog, DlgOptionsControl::IconsPath)->setText(QStringLiteral("/srv/icons"));
    Check(dialog, DlgOptionsControl::AutoUnmaskPasswords)->setChecked(true);
    Edit(dialog, DlgOptionsControl::IdleMinutes)->setText(QStringLiteral("45"));

    FindControl<QPushButton>(&dialog, IDCANCEL)->click();

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const auto stored = StoredSettings();
    // Both the in-memory and the reloaded settings must keep the fixture's values.
    for (const CAppSettings* settings : {&m_settings, stored.get()}) {
        EXPECT_EQ(settings->IconsPath, QStringLiteral("/home/user/Icons"));
        EXPECT_FALSE(settings->AutoUnmaskPasswords);
        EXPECT_EQ(settings->MaxIdleMinutes, 15);
    }
}

TEST_F(DlgOptionsTest, OkKeepsTheDialogOpenUntilTheValuesAreAcceptable)
{
    const QString integer = QStringLiteral("Please enter an integer.");
    const QString range = QStringLiteral("Please enter an integer between 5 and 60.");
    // For example, 5 and 60 are the inclusive bounds, and " 30 " is accepted, so surrounding
    // spaces are ignored. 4, 61, -10 and 100000 draw the range message. Text that is not an
    // integer, including an empty edit and "12a", draws the integer message instead. An empty
    // folder is refused with no message at all.
    const struct
    {
        const char* minutes;
        bool autoShutdown;
        const char* folder;
        std::optional<QString> message; // none: accepted, or refused without a message
        bool accepted;
        // 15 is the value restored before each case, so expecting it means the case saved nothing.
        qint16 storedMinutes;
    } cases[] = {
        {"5", true, "/icons", std::nullopt, true, 5},
        {"60", true, "/icons", std::nullopt, true, 60},
        {" 30 ", true, "/icons", std::nullopt, true, 30},
        {"4", true, "/icons", range, false, 15},
        {"61", true, "/icons", range, false, 15},
        {"-10", true, "/icons", range, false, 15},
        {"100000", true, "/icons", range, false, 15},
        {"0", false, "/icons", range, false, 15}, // checked while disabled too
        {"", true, "/icons", integer, false, 15},
        {"ten", true, "/icons", integer, false, 15},
        {"12a", false, "/icons", integer, false, 15},
        {"30", true, "", std::nullopt, false, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.minutes << "\" folder \"" << c.folder << '"');
        // Restoring and saving 15 for each case means a refused case sees 15 in storage, whatever
        // an earlier accepted case stored.
        m_settings.MaxIdleMinutes = 15;
        m_settings.Save();
        CDlgOptions dialog;
        dialog.show();
        Check(dialog, DlgOptionsControl::AutoShutdown)->setChecked(c.autoShutdown);
        Edit(dialog, DlgOptionsControl::IdleMinutes)->setText(QString::fromLatin1(c.minutes));
        Edit(dialog, DlgOptionsControl::IconsPath)->setText(QString::fromLatin1(c.folder));
        // Records pile up across cases, so only the number added by this OK is checked.
        const std::size_t promptsBefore = m_prompts.records().size();
        // An answer is queued only where a warning is expected, because a refused empty folder
        // shows none.
        if (c.message) {
            m_prompts.answerMessage(platform::PromptAnswer::Ok);
        }

        ClickOk(dialog);

        const auto records = m_prompts.records();
        ASSERT_EQ(records.size(), promptsBefore + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(records.back().text, *c.message);
            EXPECT_EQ(records.back().icon, platform::PromptIcon::Warning);
        }
        // A refused OK leaves the dialog visible, while an accepted one closes it.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(StoredSettings()->MaxIdleMinutes, c.storedMinutes);
    }
}

TEST_F(DlgOptionsTest, AZeroMinutesSettingMustBeCorrectedEvenWithAutoShutdownOff)
{
    m_settings.AutoShutdown = false;
    // Set only in memory. The dialog reads the installed object, so it starts with 0 minutes and
    // auto shutdown off.
    m_settings.MaxIdleMinutes = 0;
    CDlgOptions dialog;
    dialog.show();
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    ClickOk(dialog);
    // Zero is refused even though the minutes edit is disabled.
    ASSERT_TRUE(dialog.isVisible());

    // Switching the shutdown on lets the user put in a valid number.
    Check(dialog, DlgOptionsControl::AutoShutdown)->setChecked(true);
    Edit(dialog, DlgOptionsControl::IdleMinutes)->setText(QStringLiteral("20"));
    // Unchecking again keeps the typed 20, and OK then stores it with auto shutdown off.
    Check(dialog, DlgOptionsControl::AutoShutdown)->setChecked(false);
    ClickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(StoredSettings()->MaxIdleMinutes, 20);
    EXPECT_FALSE(StoredSettings()->AutoShutdown);
}

TEST_F(DlgOptionsTest, TheMinutesFollowTheAutoShutdownCheckBox)
{
    // Both starting states are covered. The edit and its label start enabled only when the box is
    // checked, and one click flips both.
    for (const bool autoShutdown : {true, false}) {
        SCOPED_TRACE(autoShutdown);
        m_settings.AutoShutdown = autoShutdown;
        CDlgOptions dialog;
        QLineEdit* minutes = Edit(dialog, DlgOptionsControl::IdleMinutes);
        QLabel* label = FindControl<QLabel>(&dialog, DlgOptionsControl::IdleMinutesLabel);
        EXPECT_EQ(minutes->isEnabled(), autoShutdown);
        EXPECT_EQ(label->isEnabled(), autoShutdown);

        Check(dialog, DlgOptionsControl::AutoShutdown)->click();

        EXPECT_EQ(minutes->isEnabled(), !autoShutdown);
        EXPECT_EQ(label->isEnabled(), !autoShutdown);
    }
}

TEST_F(DlgOptionsTest, AStartViewTheListDoesNotOfferIsStoredAsNoSelection)
{
    // The list offers indexes 0 to 2, so both 3 and -1 leave no entry selected, and OK stores -1
    // for either.
    for (const int startupType : {3, -1}) {
        SCOPED_TRACE(startupType);
        m_settings.StartupType = startupType;
        CDlgOptions dialog;
        EXPECT_EQ(StartupList(dialog)->currentIndex(), -1);
        dialog.show();
        ClickOk(dialog);
        EXPECT_EQ(StoredSettings()->StartupType, -1);
    }
}

TEST_F(DlgOptionsTest, BrowseReplacesTheFolderOnlyWhenOneIsChosen)
{
    CDlgOptions dialog;
    QPushButton* browse = FindControl<QPushButton>(&dialog, DlgOptionsControl::Browse);

    // No folder is chosen, as when the chooser is cancelled, so the edit keeps its text.
    m_prompts.answerFolder(std::nullopt);
    browse->click();
    EXPECT_EQ(Edit(dialog, DlgOptionsControl::IconsPath)->text(),
              QStringLiteral("/home/user/Icons"));

    // A chosen folder, here one with spaces, replaces the edit's text exactly as given.
    m_prompts.answerFolder(QStringLiteral("/media/usb/My Icons"));
    browse->click();
    EXPECT_EQ(Edit(dialog, DlgOptionsControl::IconsPath)->text(),
              QStringLiteral("/media/usb/My Icons"));

    const auto records = m_prompts.records();
    // Each click opened a folder chooser, and the first one had no caption.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, platform::PromptKind::Folder);
    EXPECT_TRUE(records[0].caption.isEmpty());
}

} // namespace
