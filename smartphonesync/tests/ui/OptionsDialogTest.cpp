/*
 * Drives the options dialog and its free functions the way a user would. Each test builds a
 * CSyncOptions, opens CDlgOptions or ShowOptionsDialog, works the controls found by their object
 * names, and then checks three things: the in-memory options, what a later Load reads back, and
 * the autostart entry on disk. The fixture points the registry and XDG_CONFIG_HOME at a per-test
 * temporary folder, so stored options and autostart entries start empty and never touch the user's
 * own. Modal runs are driven by a zero-delay timer queued before ShowOptionsDialog; it fires
 * inside the dialog's own event loop and finds the dialog as the active modal widget.
 */
#include "CommandIds.h"
#include "ControlNames.h"
#include "DlgOptions.h"
#include "SyncTestFixture.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ScopedUmask.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

namespace {

class OptionsDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    TemporaryRegistry registry;
    // Declared after folder, so the folder already exists when the variable is pointed at it; the
    // nested ScopedEnvironment objects in later tests rely on the earlier value coming back when a
    // scope ends.
    ScopedEnvironment config{"XDG_CONFIG_HOME", QFile::encodeName(folder.path())};
};

// One row of the interval table: the text typed into the field, the value the options held before,
// whether OK closes the dialog, and the value left in the options afterwards.
struct IntervalCase
{
    const char* typed; // nullptr: leave the stored value
    qint32 stored;
    bool accepted;
    qint32 after;
};

class IntervalTest : public OptionsDialogTest, public ::testing::WithParamInterface<IntervalCase>
{
};

// Every row runs the same steps: show the stored value, optionally retype it, press OK, then check
// visibility, the refused signal and the options. On a refusal the dialog stays open with focus
// back in the field and no result set.
TEST_P(IntervalTest, OkTakesOnlyAnIntervalFromTenToHundredTwenty)
{
    CSyncOptions options;
    options.TimerInterval = GetParam().stored;
    CDlgOptions dialog(options);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval));
    EXPECT_EQ(edit->text(), QString::number(GetParam().stored)) << "a stored value is shown as is";
    if (GetParam().typed != nullptr) {
        edit->clear();
        QTest::keyClicks(edit, GetParam().typed);
    }
    // The spy is attached before the OK click so that a refusal raised by the click is counted.
    QSignalSpy refusals(&dialog, &CDlgOptions::refused);
    QTest::mouseClick(dialog.findChild<QPushButton*>(ControlObjectName(DialogButtonId::Ok)),
                      Qt::LeftButton);

    EXPECT_EQ(dialog.isVisible(), !GetParam().accepted);
    EXPECT_EQ(refusals.count(), GetParam().accepted ? 0 : 1);
    EXPECT_EQ(options.TimerInterval, GetParam().after);
    if (!GetParam().accepted) {
        EXPECT_EQ(dialog.focusWidget(), edit);
        EXPECT_EQ(dialog.result(), 0);
    }
}

// The "1x5" row shows that the letter keystroke is not taken, leaving 15; the nullptr row shows
// that a stored 500 is displayed but cannot be confirmed, and stays 500.
INSTANTIATE_TEST_SUITE_P(
    Table, IntervalTest,
    ::testing::Values(IntervalCase{"", 30, false, 30}, IntervalCase{"9", 30, false, 30},
                      IntervalCase{"10", 30, true, 10}, IntervalCase{"120", 30, true, 120},
                      IntervalCase{"121", 30, false, 30}, IntervalCase{"1x5", 30, true, 15},
                      IntervalCase{nullptr, 500, false, 500}));

TEST_F(OptionsDialogTest, StepButtonsMoveByFiveWithinTheRange)
{
    CSyncOptions options;
    options.TimerInterval = 500;
    CDlgOptions dialog(options);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval));
    auto* up = dialog.findChild<QToolButton*>("stepUp");
    auto* down = dialog.findChild<QToolButton*>("stepDown");
    // 500 is above the range, so a step down lands on the top bound 120 rather than on 495.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "120") << "an out-of-range value steps back into the range";
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "120");
    edit->setText("12");
    // Twelve minus five would be 7, below the range, so the step stops at 10.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "10");
    edit->setFocus();
    // The Up arrow key in the field steps like the up button: 10 becomes 15.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "15");
}

TEST_F(OptionsDialogTest, OkStoresTheOptionsAndCancelKeepsThem)
{
    CSyncOptions options;
    {
        CDlgOptions dialog(options);
        dialog.show();
        dialog.findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::HideOnStartup))
            ->setChecked(true);
        dialog.findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval))->setText("60");
        // Rejecting leaves the options at their defaults, 10 and 0, even though both controls were
        // changed.
        dialog.reject();
    }
    EXPECT_EQ(options.TimerInterval, 10);
    EXPECT_EQ(options.HideOnStartup, 0);

    // Queued before the modal call so it runs inside ShowOptionsDialog's event loop; without it
    // the call would wait for input that never comes.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CDlgOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::HideOnStartup))
            ->setChecked(true);
        dialog->findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval))
            ->setText("60");
        dialog->accept();
    });
    // 1 is the accepted result; a fresh CSyncOptions then loads from the temporary registry,
    // showing that the values were written and not only kept in memory.
    EXPECT_EQ(ShowOptionsDialog(options, nullptr), 1);
    CSyncOptions stored;
    stored.Load();
    EXPECT_EQ(stored.TimerInterval, 60);
    EXPECT_EQ(stored.HideOnStartup, 1);
}

TEST_F(OptionsDialogTest, AutorunIsAnAutostartEntryForThisProgram)
{
    // Off at first because the config home is an empty temporary folder.
    EXPECT_FALSE(Autorun::IsOn());
    CSyncOptions options;
    {
        CDlgOptions dialog(options);
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::Autorun))
                         ->isChecked());
        dialog.findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::Autorun))
            ->setChecked(true);
        // Accepting with the box ticked writes a desktop entry under the config home's autostart
        // folder, whose Exec line quotes the program's path.
        dialog.accept();
    }
    EXPECT_TRUE(Autorun::IsOn());
    EXPECT_EQ(Autorun::EntryPath(), folder.filePath("autostart/duvessa.desktop"));
    const QByteArray entry = TestDevice::readHostFile(Autorun::EntryPath());
    EXPECT_TRUE(entry.contains("Name=Smartphone File Sync Utility"));
    EXPECT_TRUE(entry.contains(("Exec=\"" + Autorun::ProgramPath() + "\"").toUtf8()));

    // A new dialog reads the box's state back from the entry on disk; unticking it and accepting
    // deletes the entry file.
    CDlgOptions again(options);
    EXPECT_TRUE(
        again.findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::Autorun))->isChecked());
    again.findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::Autorun))->setChecked(false);
    again.accept();
    EXPECT_FALSE(QFile::exists(Autorun::EntryPath()));

    // An entry at the same path that runs a different program path does not count as on.
    TestDevice::writeHostFile(Autorun::EntryPath(),
                              "[Desktop Entry]\nExec=\"/opt/other copy/duvessa\"\n");
    EXPECT_FALSE(Autorun::IsOn()) << "another copy's entry is not ours";
}

// Another user who could rewrite the entry would choose what runs at this user's log-on.
TEST_F(OptionsDialogTest, TheAutostartEntryIsWritableByItsOwnerAloneWhateverTheUmask)
{
    // With umask 0, a file created without an explicit mode would be writable by everyone, so
    // getting 0644 shows that Autorun::Set sets the mode itself.
    const ScopedUmask umask(0);
    // The autostart folder is made beforehand, so only the entry file's own mode is under test.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("autostart")));
    ASSERT_TRUE(
        QFile::setPermissions(folder.filePath("autostart"), QFileDevice::Permissions(0x7755)));
    // Reads the entry's permission bits masked to 07777; 0 means stat failed, so a missing entry
    // also fails the comparison.
    const auto mode = [] {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(Autorun::EntryPath()).constData(), &status) == 0
                   ? status.st_mode & 07777
                   : 0u;
    };
    ASSERT_TRUE(Autorun::Set(true));
    EXPECT_EQ(mode(), 0644u);
    // An entry an earlier copy left open to everyone is closed when it is written again.
    ASSERT_EQ(::chmod(QFile::encodeName(Autorun::EntryPath()).constData(), 0666), 0);
    ASSERT_TRUE(Autorun::Set(true));
    EXPECT_EQ(mode(), 0644u);
    EXPECT_TRUE(Autorun::IsOn());
}

TEST_F(OptionsDialogTest, TheAutostartEntryRunsThisCopyWithItsDeviceProfile)
{
    const QString profile = TestDevice::writeHostFile(folder.filePath("my phone.ini"), "");
    const QString working = QDir::currentPath();
    // The profile is named relative to this working folder, so Set must turn it into a canonical
    // absolute path when it writes the entry.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ScopedEnvironment running("DUVESSA_DEVICE", QByteArray("my phone.ini"));
    ASSERT_TRUE(Autorun::Set(true));
    // The original working folder comes back right after the write, so the entry must already hold
    // the absolute profile path.
    ASSERT_TRUE(QDir::setCurrent(working));

    const QByteArray entry = TestDevice::readHostFile(Autorun::EntryPath());
    const QString canonicalProfile = QFileInfo(profile).canonicalFilePath();
    // The expected Exec line is env, then the variable set to the canonical profile, then the
    // program path, each one quoted.
    EXPECT_TRUE(entry.contains(("\nExec=\"env\" \"DUVESSA_DEVICE=" + canonicalProfile + "\" \"" +
                                Autorun::ProgramPath() + "\"\n")
                                   .toUtf8()))
        << entry.toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(Autorun::ProgramPath()));
    {
        // The absolute spelling of the same profile matches an entry that was written from a
        // relative name.
        ScopedEnvironment absolute("DUVESSA_DEVICE", QFile::encodeName(canonicalProfile));
        EXPECT_TRUE(Autorun::IsOn()) << "the same command, however the profile was named";
    }
    {
        ScopedEnvironment other("DUVESSA_DEVICE", QByteArray("/elsewhere/other.ini"));
        EXPECT_FALSE(Autorun::IsOn()) << "an entry for another device profile is not ours";
    }
    {
        // With the variable unset, the expected command has no env part, so the profile entry no
        // longer matches; Set then rewrites the entry without one.
        ScopedEnvironment none("DUVESSA_DEVICE", std::nullopt);
        EXPECT_FALSE(Autorun::IsOn()) << "nor is it when this copy runs without one";
        ASSERT_TRUE(Autorun::Set(true));
        EXPECT_TRUE(Autorun::IsOn());
    }
    // The variable holds the profile name again, but the entry written last carries no profile, so
    // the two differ.
    EXPECT_FALSE(Autorun::IsOn()) << "the program alone does not find the running device";
}

// One store failure: the environment variable to break, and whether Autorun is ticked so that the
// autostart write is reached.
struct StoreFailureCase
{
    const char* name;
    const char* variable;
    bool autorun;
};

class OptionsStoreFailureTest : public OptionsDialogTest,
                                public ::testing::WithParamInterface<StoreFailureCase>
{
};

TEST_P(OptionsStoreFailureTest, OptionsThatCannotBeStoredAreReported)
{
    // A file where a folder must be: neither the registry nor the autostart entry can be made.
    const QString blocker = TestDevice::writeHostFile(folder.filePath("blocker"), "file");
    // Pointing the variable below a regular file makes every path under it impossible to create;
    // for XDG_CONFIG_HOME this overrides the fixture's own setting, for this test only.
    ScopedEnvironment broken(GetParam().variable, QFile::encodeName(blocker + "/below"));
    platform::ScriptedUiPrompts scripted;
    platform::ScopedService<platform::UiPrompts> prompts(scripted);
    // One Ok is queued for the single warning the failed store is expected to show.
    scripted.answerMessage(platform::PromptAnswer::Ok);
    CSyncOptions options;
    const bool autorun = GetParam().autorun;
    QTimer::singleShot(0, [autorun] {
        auto* dialog = qobject_cast<CDlgOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(ControlObjectName(DlgOptionsControl::Autorun))
            ->setChecked(autorun);
        dialog->findChild<QLineEdit*>(ControlObjectName(DlgOptionsControl::Interval))
            ->setText("60");
        dialog->accept();
    });

    // 0 is the result when storing fails, even though the dialog itself was accepted.
    EXPECT_EQ(ShowOptionsDialog(options, nullptr), 0);
    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text, LoadResString(SyncStringId::OptionsSaveFailed));
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(options.TimerInterval, 60) << "they still apply to this run";
}

// The name function gives each row a readable test name.
INSTANTIATE_TEST_SUITE_P(Table, OptionsStoreFailureTest,
                         ::testing::Values(StoreFailureCase{"registry", "VESSIK_REGISTRY", false},
                                           StoreFailureCase{"autostart_entry", "XDG_CONFIG_HOME",
                                                            true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
