#include "CommandIds.h"
#include "ControlNames.h"
#include "MainFrame.h"
#include "SyncListCtrl.h"
#include "SyncPairWizard.h"
#include "SyncTestFixture.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"

#include <QAction>
#include <QLineEdit>
#include <optional>

using platform::PromptAnswer;

namespace {

class NewSyncPairTest : public SyncFixture
{
protected:
    NewSyncPairTest() : prompts(scripted)
    {
        TestDevice::writeHostFile(device.desktopPath("a.vk2"), "desktop");
        device.writeFile("\\My Documents\\a.vk2", "device");
    }

    // Answers the wizard with both files existing.
    void ScriptWizard(ModalDialogScript& dialogs, const QString& desktop, const QString& devicePath)
    {
        dialogs.Then<CSyncPairWizard>([desktop, devicePath](CSyncPairWizard& wizard) {
            wizard.next();
            wizard.currentPage()
                ->findChild<QLineEdit*>(ControlObjectName(PathPageControl::Path))
                ->setText(desktop);
            wizard.next();
            wizard.currentPage()
                ->findChild<QLineEdit*>(ControlObjectName(PathPageControl::Path))
                ->setText(devicePath);
            wizard.next();
            EXPECT_EQ(wizard.currentId(), WizardPageId::Finish);
            wizard.accept();
        });
    }

    CSyncOptions options;
    platform::ScriptedUiPrompts scripted;
    platform::ScopedService<platform::UiPrompts> prompts;
};

TEST_F(NewSyncPairTest, ANewPairIsStoredAndListed)
{
    CMainFrame frame(options, TrayPresence::Available);
    ModalDialogScript dialogs;
    ScriptWizard(dialogs, device.desktopPath("a.vk2"), "\\My Documents\\a.vk2");
    frame.Command(CommandId::NewSyncPair)->trigger();

    ASSERT_EQ(frame.PairList()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = frame.PairList()->topLevelItem(0);
    EXPECT_EQ(row->text(0), device.desktopPath("a.vk2"));
    EXPECT_EQ(row->text(1), "\\My Documents\\a.vk2");
    EXPECT_EQ(row->text(2), "Delcora SP-200");
    CSyncPairList stored;
    ASSERT_EQ(stored.LoadPairs(QString("2a0f33c1")), 1);
    EXPECT_EQ(stored.Count(), 1);
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_TRUE(frame.SyncTimer()->isActive());
}

TEST_F(NewSyncPairTest, ADuplicateIsRefused)
{
    StorePair("existing", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2", At(8, 0, 0));
    CMainFrame frame(options, TrayPresence::Available);
    ModalDialogScript dialogs;
    TestDevice::writeHostFile(device.desktopPath("b/a.vk2"), "other desktop file");
    ScriptWizard(dialogs, device.desktopPath("b/a.vk2"), "\\MY DOCUMENTS\\A.vk2");
    scripted.answerMessage(PromptAnswer::Ok);
    frame.Command(CommandId::NewSyncPair)->trigger();

    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text,
              "The selected file is already included in another Sync Pair.");
    EXPECT_EQ(scripted.records().front().caption, "Smartphone File Sync Utility");
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    CSyncPairList stored;
    ASSERT_EQ(stored.LoadPairs(), 1);
    EXPECT_EQ(stored.Count(), 1);
}

struct RefusalCase
{
    const char* name;
    const char* key;
    const char* value;
    unsigned message;
};

class NewSyncPairRefusalTest : public NewSyncPairTest,
                               public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(NewSyncPairRefusalTest, WithoutASmartphoneNoWizardRuns)
{
    device.set(GetParam().key, GetParam().value);
    CMainFrame frame(options, TrayPresence::Available);
    scripted.answerMessage(PromptAnswer::Ok);
    frame.OnNewSyncPair();
    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text, LoadResString(GetParam().message));
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Information);
    EXPECT_FALSE(frame.IsBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewSyncPairRefusalTest,
    ::testing::Values(RefusalCase{"no_device", "connected", "0", SyncStringId::ConnectDevice},
                      RefusalCase{"guest", "guest", "1", SyncStringId::ConnectDevice},
                      RefusalCase{"pocket_pc", "deviceType", "PocketPC",
                                  SyncStringId::NotASmartphone}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NewSyncPairTest, APairThatCannotBeStoredIsReported)
{
    CMainFrame frame(options, TrayPresence::Available);
    const QString blocker = TestDevice::writeHostFile(device.desktopPath("blocker"), "file");
    std::optional<ScopedEnvironment> broken;
    ModalDialogScript dialogs;
    dialogs.Then<CSyncPairWizard>([&](CSyncPairWizard& wizard) {
        // The registry becomes unwritable while the wizard is open.
        broken.emplace("VESSIK_REGISTRY", QFile::encodeName(blocker + "/registry.db"));
        wizard.next();
        wizard.currentPage()
            ->findChild<QLineEdit*>(ControlObjectName(PathPageControl::Path))
            ->setText(device.desktopPath("a.vk2"));
        wizard.next();
        wizard.currentPage()
            ->findChild<QLineEdit*>(ControlObjectName(PathPageControl::Path))
            ->setText("\\My Documents\\a.vk2");
        wizard.next();
        wizard.accept();
    });
    scripted.answerMessage(PromptAnswer::Ok);
    frame.Command(CommandId::NewSyncPair)->trigger();

    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text, LoadResString(SyncStringId::PairSaveFailed));
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(frame.PairList()->topLevelItemCount(), 0);
    EXPECT_FALSE(frame.IsBusy());
}

} // namespace
