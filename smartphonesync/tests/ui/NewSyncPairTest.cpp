/*
 * Drives the main window's New Sync Pair command through the pairing wizard, which runs as a modal
 * dialog answered by a ModalDialogScript, against the fixture's test device and temporary
 * registry. The fixture starts each test with a.vk2 on both the desktop and the device. Helpers
 * type paths into the current wizard page, wait while a page compares or copies, and then finish
 * or cancel the wizard. Tests check the stored pairs, the list and the prompts afterwards, and
 * SyncOnce runs one engine pass on the fixture's recording sink to show how the new pair behaves
 * in its first run.
 */
#include "CommandIds.h"
#include "ControlNames.h"
#include "MainFrame.h"
#include "SyncListCtrl.h"
#include "SyncPairWizard.h"
#include "SyncTestFixture.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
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

    // Fills the Path edit of whichever page is current, so it is only called on pages that have
    // one.
    static void TypePath(CSyncPairWizard& wizard, const QString& path)
    {
        wizard.currentPage()
            ->findChild<QLineEdit*>(ControlObjectName(PathPageControl::Path))
            ->setText(path);
    }

    // Waits while the page works (compares or copies); false when it never ends.
    static bool WaitWhileWorking(const CSyncPairWizard& wizard)
    {
        // A current page that is not a WorkerPage counts as finished; the polling gives up after
        // 30 seconds.
        return testsupport::WaitUntil(
            [&] {
                const auto* page = dynamic_cast<const WorkerPage*>(wizard.currentPage());
                return page == nullptr || !page->IsWorking();
            },
            30'000);
    }

    // Answers the wizard with both files existing.
    void ScriptWizard(ModalDialogScript& dialogs, const QString& desktop, const QString& devicePath)
    {
        // The paths are captured by copy because the handler runs later, when the wizard opens.
        // The first next leaves the opening page, then the desktop path and the device path are
        // typed, and the last next starts the comparison that must end on the Finish page.
        dialogs.Then<CSyncPairWizard>([desktop, devicePath](CSyncPairWizard& wizard) {
            wizard.next();
            TypePath(wizard, desktop);
            wizard.next();
            TypePath(wizard, devicePath);
            wizard.next();
            EXPECT_TRUE(WaitWhileWorking(wizard));
            EXPECT_EQ(wizard.currentId(), WizardPageId::Finish);
            wizard.accept();
        });
    }

    // Answers the wizard with the file on one side only, then finishes it, or cancels it
    // where it stayed.
    void ScriptCopy(ModalDialogScript& dialogs, PairOption option, const QString& desktop,
                    const QString& devicePath)
    {
        // The radio button states which side already holds the file. The path of that side is
        // typed first, so for DesktopOnly that is the desktop path, then the device path.
        dialogs.Then<CSyncPairWizard>([=](CSyncPairWizard& wizard) {
            wizard.currentPage()
                ->findChild<QRadioButton*>(ControlObjectName(int(option)))
                ->setChecked(true);
            wizard.next();
            const bool toDevice = option == PairOption::DesktopOnly;
            TypePath(wizard, toDevice ? desktop : devicePath);
            wizard.next();
            TypePath(wizard, toDevice ? devicePath : desktop);
            wizard.next();
            EXPECT_TRUE(WaitWhileWorking(wizard));
            FinishOrCancel(wizard);
        });
    }

    // Finishes the wizard where it reached its end, else cancels it.
    static void FinishOrCancel(CSyncPairWizard& wizard)
    {
        if (wizard.currentId() == WizardPageId::Finish) {
            wizard.accept();
        } else {
            wizard.reject();
        }
    }

    QStringList PromptTexts() const
    {
        QStringList texts;
        for (const auto& record : scripted.records()) {
            texts << record.text;
        }
        return texts;
    }

    // One sync run of the plugged-in device, as the timer starts it.
    QStringList SyncOnce()
    {
        // TryBeginBusy must succeed before Run, just as a timer start claims the engine first; the
        // returned lines are everything the sink recorded.
        RecordingSink& recorded = sink;
        SyncEngine engine(recorded);
        EXPECT_TRUE(engine.TryBeginBusy());
        engine.Run();
        return recorded.Lines();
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
    // The columns hold the desktop path, the device path and the device's name.
    EXPECT_EQ(row->text(0), device.desktopPath("a.vk2"));
    EXPECT_EQ(row->text(1), "\\My Documents\\a.vk2");
    EXPECT_EQ(row->text(2), "Delcora SP-200");
    CSyncPairList stored;
    // Loading with this argument must find exactly the one pair the wizard stored.
    ASSERT_EQ(stored.LoadPairs(QString("2a0f33c1")), 1);
    EXPECT_EQ(stored.Count(), 1);
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_TRUE(frame.SyncTimer()->isActive());
}

TEST_F(NewSyncPairTest, ADuplicateIsRefusedInTheWizard)
{
    // The wizard is given a different desktop file but the existing pair's device path typed in
    // other letter case. It is refused as already paired, so case does not tell device paths
    // apart.
    StorePair("existing", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2", At(8, 0, 0));
    CMainFrame frame(options, TrayPresence::Available);
    ModalDialogScript dialogs;
    TestDevice::writeHostFile(device.desktopPath("b/a.vk2"), "other desktop file");
    dialogs.Then<CSyncPairWizard>([&](CSyncPairWizard& wizard) {
        wizard.next();
        TypePath(wizard, device.desktopPath("b/a.vk2"));
        wizard.next();
        TypePath(wizard, "\\MY DOCUMENTS\\A.vk2");
        wizard.next();
        EXPECT_TRUE(WaitWhileWorking(wizard));
        EXPECT_EQ(wizard.currentId(), WizardPageId::DeviceDoc) << "the user may type another";
        FinishOrCancel(wizard);
    });
    // Ok answers the one warning about the duplicate; the wizard stays on the device page and is
    // then cancelled, so only the existing pair stays stored.
    scripted.answerMessage(PromptAnswer::Ok);
    frame.Command(CommandId::NewSyncPair)->trigger();

    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text,
              "The selected file is already included in another Sync Pair.");
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    CSyncPairList stored;
    ASSERT_EQ(stored.LoadPairs(), 1);
    EXPECT_EQ(stored.Count(), 1);
}

// The user's own mistake: another wallet of the same name paired onto the phone file of a pair
// in step. The phone file is never written, so the pair in step stays in step.
TEST_F(NewSyncPairTest, APairOntoAnotherPairsPhoneFileNeverCostsThatPairItsWallet)
{
    // Both files are an hour old and the stored last sync is now, so pair "a" starts in step.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    TestDevice::writeHostFile(device.desktopPath("a.vk2"), "wallet A", before);
    device.writeFile("\\My Documents\\a.vk2", "wallet A", before);
    StorePair("a", device.desktopPath("a.vk2"), "\\My Documents\\a.vk2",
              QDateTime::currentDateTimeUtc());
    TestDevice::writeHostFile(device.desktopPath("desk2/a.vk2"), "another wallet", before);
    CMainFrame frame(options, TrayPresence::Available);
    ModalDialogScript dialogs;
    // The second wallet is offered as desktop-only, with pair "a"'s device file as its target. The
    // refusal must come before any copy, so the device file still holds wallet A.
    ScriptCopy(dialogs, PairOption::DesktopOnly, device.desktopPath("desk2/a.vk2"),
               "\\My Documents\\a.vk2");
    scripted.answerMessage(PromptAnswer::Ok);
    frame.Command(CommandId::NewSyncPair)->trigger();

    EXPECT_EQ(PromptTexts(), QStringList{LoadResString(SyncStringId::AlreadyPaired)})
        << "refused before the question whether to overwrite";
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\a.vk2")), "wallet A");
    // The next run must find pair "a" already synced and leave both of its files untouched.
    const QStringList lines = SyncOnce();
    EXPECT_TRUE(lines.contains(
        Line(SyncStringId::AlreadySynced, {device.desktopPath("a.vk2"), "\\My Documents\\a.vk2"})))
        << lines.join('\n').toStdString();
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("a.vk2")), "wallet A");
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\a.vk2")), "wallet A");
}

struct ExistingFilesCase
{
    const char* name;
    const char* desktop;
    const char* device;
    bool asked;
};

class NewPairOntoExistingFilesTest : public NewSyncPairTest,
                                     public ::testing::WithParamInterface<ExistingFilesCase>
{
};

// Two files that both exist: the same bytes stay in step; two different wallets are never
// taken for one, so the first run asks which to keep.
TEST_P(NewPairOntoExistingFilesTest, OnlyFilesHoldingTheSameBytesStartInStep)
{
    // The files are an hour old. "wallet of 400 rows" and "wallet of 900 rows" are both 18
    // characters long, so same_size_other_bytes can only be told apart by comparing bytes. "wallet
    // of 900 rows!" has 19 characters.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    TestDevice::writeHostFile(device.desktopPath("a.vk2"), GetParam().desktop, before);
    device.writeFile("\\My Documents\\a.vk2", GetParam().device, before);
    CMainFrame frame(options, TrayPresence::Available);
    ModalDialogScript dialogs;
    ScriptWizard(dialogs, device.desktopPath("a.vk2"), "\\My Documents\\a.vk2");
    frame.Command(CommandId::NewSyncPair)->trigger();
    ASSERT_EQ(frame.PairList()->topLevelItemCount(), 1);

    if (GetParam().asked) {
        // The queued answer keeps the desktop file. In every case both sides end up holding the
        // desktop text, and the run reports 1 of 1 pairs synced.
        sink.AnswerConflict(DesktopChanged);
    }
    const QStringList lines = SyncOnce();
    EXPECT_EQ(sink.Questions().size(), GetParam().asked ? 1u : 0u)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), SyncSummaryLine(1, 1));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\a.vk2")),
              GetParam().desktop);
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("a.vk2")), GetParam().desktop);
}

INSTANTIATE_TEST_SUITE_P(Table, NewPairOntoExistingFilesTest,
                         ::testing::Values(ExistingFilesCase{"same_bytes", "wallet of 400 rows",
                                                             "wallet of 400 rows", false},
                                           ExistingFilesCase{"other_size", "wallet of 400 rows",
                                                             "wallet of 900 rows!", true},
                                           ExistingFilesCase{"same_size_other_bytes",
                                                             "wallet of 400 rows",
                                                             "wallet of 900 rows", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// key and value are set on the test device before the command runs, and message is the string id
// of the expected prompt text.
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

// No dialog script is installed, so a refusal has to come before any wizard opens. The only prompt
// is an Information box, and the frame is not left busy.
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
    // blocker is a regular file, so a registry path beneath it cannot be created.
    const QString blocker = TestDevice::writeHostFile(device.desktopPath("blocker"), "file");
    // Kept in an optional so the environment can be set inside the handler and still stay in place
    // until the test ends.
    std::optional<ScopedEnvironment> broken;
    ModalDialogScript dialogs;
    dialogs.Then<CSyncPairWizard>([&](CSyncPairWizard& wizard) {
        // The registry becomes unwritable while the wizard is open.
        broken.emplace("VESSIK_REGISTRY", QFile::encodeName(blocker + "/registry.db"));
        wizard.next();
        TypePath(wizard, device.desktopPath("a.vk2"));
        wizard.next();
        TypePath(wizard, "\\My Documents\\a.vk2");
        wizard.next();
        EXPECT_TRUE(WaitWhileWorking(wizard));
        wizard.accept();
    });
    scripted.answerMessage(PromptAnswer::Ok);
    frame.Command(CommandId::NewSyncPair)->trigger();

    // The failed store is reported once, as a warning with the save-failed text, and no row is
    // added to the list.
    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text, LoadResString(SyncStringId::PairSaveFailed));
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(frame.PairList()->topLevelItemCount(), 0);
    EXPECT_FALSE(frame.IsBusy());
}

} // namespace
