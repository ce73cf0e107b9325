/*
 * Drives the sync pair wizard page by page with simulated clicks and typing, against the test
 * device and desktop folder that SyncFixture provides. Prompts go to a scripted service: each test
 * queues the answers it expects to need before the step that asks, then checks the recorded texts,
 * icons and buttons. Compare and copy pages work in the background, so tests wait on the current
 * page id or on WorkerPage::IsWorking before checking. A fault-injecting device link, stacked on a
 * simulated one, lets the later tests block a copy, unplug it or deny it threads.
 */
#include "SyncPairWizard.h"

#include "ControlNames.h"
#include "SyncTestFixture.h"
#include "platform/DeviceLinkFaults.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/RefusedThreads.h"
#include "testsupport/WaitUntil.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using platform::PromptAnswer;

namespace {

class SyncPairWizardTest : public SyncFixture
{
protected:
    // The scripted prompts are installed as the UiPrompts service before the wizard is built, and
    // the member order makes the wizard the first to be destroyed. The two wallets differ in
    // content and in the letter case of their names.
    SyncPairWizardTest() : prompts(scripted)
    {
        wizard.show();
        TestDevice::writeHostFile(device.desktopPath("Wallet.vk2"), "desktop wallet");
        device.writeFile("\\My Documents\\wallet.VK2", "device wallet");
    }

    QAbstractButton* Button(QWizard::WizardButton which) const { return wizard.button(which); }
    QLineEdit* Edit() const
    {
        return wizard.currentPage()->findChild<QLineEdit*>(
            ControlObjectName(PathPageControl::Path));
    }
    // Each radio button is named by its PairOption value.
    void ChooseOption(PairOption option)
    {
        QTest::mouseClick(
            wizard.currentPage()->findChild<QRadioButton*>(ControlObjectName(int(option))),
            Qt::LeftButton);
    }
    void Next() { QTest::mouseClick(Button(QWizard::NextButton), Qt::LeftButton); }
    // Clearing first makes the keystrokes replace any suggested path.
    void TypePath(const QString& path)
    {
        Edit()->clear();
        QTest::keyClicks(Edit(), path);
    }
    // Polls for up to 30 seconds, since background work moves the wizard on by itself.
    bool WaitForPage(int id) const
    {
        return testsupport::WaitUntil([&] { return wizard.currentId() == id; }, 30'000);
    }
    // Waits while the page compares or copies.
    bool WaitWhileWorking() const
    {
        // Leaving a WorkerPage also ends the wait, since the wizard may move on once the work
        // finishes.
        return testsupport::WaitUntil(
            [&] {
                auto* page = dynamic_cast<WorkerPage*>(wizard.currentPage());
                return page == nullptr || !page->IsWorking();
            },
            30'000);
    }
    QStringList PromptTexts() const
    {
        QStringList texts;
        for (const auto& record : scripted.records()) {
            texts << record.text;
        }
        return texts;
    }

    platform::ScriptedUiPrompts scripted;
    platform::ScopedService<platform::UiPrompts> prompts;
    CSyncPairWizard wizard;
};

TEST_F(SyncPairWizardTest, BothFilesExist)
{
    // Without ChooseOption, the first page leads through both document pages.
    ASSERT_EQ(wizard.currentId(), WizardPageId::Options);
    Next();
    ASSERT_EQ(wizard.currentId(), WizardPageId::DesktopDoc);
    EXPECT_FALSE(Button(QWizard::NextButton)->isEnabled());
    TypePath("   ");
    EXPECT_FALSE(Button(QWizard::NextButton)->isEnabled()) << "blanks are no path";
    // A missing desktop file raises a prompt, answered Ok, and the page stays.
    TypePath(device.desktopPath("missing.vk2"));
    scripted.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(wizard.currentId(), WizardPageId::DesktopDoc);
    // Trailing blanks are trimmed: the finish page later reports the path without them.
    TypePath(device.desktopPath("Wallet.vk2") + "  ");
    Next();
    ASSERT_EQ(wizard.currentId(), WizardPageId::DeviceDoc);
    EXPECT_FALSE(Button(QWizard::NextButton)->isEnabled());
    // A device file whose name differs from the desktop file's is refused with NamesMustMatch.
    TypePath("\\My Documents\\other.vk2");
    scripted.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(wizard.currentId(), WizardPageId::DeviceDoc);
    // The device path matches the existing file regardless of letter case, and it is kept as
    // typed.
    TypePath("\\my documents\\WALLET.vk2");
    Next();
    // The two files are compared in the background before the finish page appears.
    ASSERT_TRUE(WaitForPage(WizardPageId::Finish));
    EXPECT_TRUE(wizard.FilesDiffer()) << "two different wallets";
    EXPECT_FALSE(Button(QWizard::BackButton)->isVisible() &&
                 Button(QWizard::BackButton)->isEnabled());
    // Rejecting on the finish page is ignored, so only Finish closes the wizard.
    wizard.reject();
    EXPECT_TRUE(wizard.isVisible()) << "the finish page cannot be cancelled";
    QTest::mouseClick(Button(QWizard::FinishButton), Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.FinishPage().DesktopPath(), device.desktopPath("Wallet.vk2"));
    EXPECT_EQ(wizard.FinishPage().DevicePath(), "\\my documents\\WALLET.vk2");
    // Exactly two prompts were shown, so neither of the valid paths raised one.
    EXPECT_EQ(PromptTexts(), QStringList({Line(SyncStringId::DesktopFileMissing,
                                               {device.desktopPath("missing.vk2")}),
                                          Line(SyncStringId::NamesMustMatch)}));
}

TEST_F(SyncPairWizardTest, EachCopyPageNamesTheSideTheFileGoesTo)
{
    const struct
    {
        int page;
        QString introduction;
        QString status;
    } pages[] = {
        {WizardPageId::SaveDevice,
         "Enter the path (including file name) to where you want to copy this file. When you press "
         "Next, the file will be copied to this path on your device.",
         "Copying file to device. ** DO NOT turn off or unplug your device **"},
        {WizardPageId::SaveDesktop,
         "Enter the path (including file name) to where you want to copy this file. When you press "
         "Next, the file will be copied to this path on your desktop.",
         "Copying file to desktop. ** DO NOT turn off or unplug your device **"},
    };
    // The two pages' texts differ only in the side they name.
    for (const auto& expected : pages) {
        QStringList texts;
        for (const QLabel* label : wizard.page(expected.page)->findChildren<QLabel*>()) {
            texts << label->text();
        }
        EXPECT_TRUE(texts.contains(expected.introduction)) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(expected.status)) << texts.join('|').toStdString();
    }
}

TEST_F(SyncPairWizardTest, OnlyOnTheDesktopCopiesToTheDevice)
{
    ChooseOption(PairOption::DesktopOnly);
    Next();
    TypePath(device.desktopPath("Wallet.vk2"));
    Next();
    ASSERT_EQ(wizard.currentId(), WizardPageId::SaveDevice);
    // The suggestion is the desktop file name under \My Documents, which matches the existing
    // wallet.VK2 regardless of case; that is why the overwrite question comes next.
    EXPECT_EQ(Edit()->text(), "\\My Documents\\Wallet.vk2") << "the documents folder is suggested";
    scripted.answerMessage(PromptAnswer::No);
    Next();
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDevice);
    const auto question = scripted.records().back();
    EXPECT_EQ(question.text,
              Line(SyncStringId::OverwriteDeviceFile, {"\\My Documents\\Wallet.vk2"}));
    // No is the default answer, so an overwrite needs an explicit choice; the device file keeps
    // its content.
    EXPECT_EQ(question.defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\wallet.VK2")),
              "device wallet");

    // A path ending in a parent step is not accepted: after the queued Ok the page stays.
    TypePath("\\My Documents\\New\\..");
    scripted.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDevice);

    // A \Storage folder is made on the device host, so the copy target's folder exists.
    QDir().mkpath(device.hostPath("\\Storage"));
    TypePath("\\Storage\\Wallet.vk2");
    Next();
    ASSERT_TRUE(WaitForPage(WizardPageId::Finish));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\Storage\\Wallet.vk2")), "desktop wallet");
    EXPECT_EQ(wizard.FinishPage().DevicePath(), "\\Storage\\Wallet.vk2");
}

TEST_F(SyncPairWizardTest, OnlyOnTheDeviceCopiesToTheDesktop)
{
    ChooseOption(PairOption::DeviceOnly);
    Next();
    ASSERT_EQ(wizard.currentId(), WizardPageId::DeviceDoc);
    TypePath("\\My Documents\\wallet.VK2");
    Next();
    ASSERT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
    // Unlike the device side, the desktop target gets no suggestion, so Next starts disabled.
    EXPECT_FALSE(Button(QWizard::NextButton)->isEnabled());
    const QString target = device.desktopPath("copied.vk2");
    TypePath(target);
    Next();
    ASSERT_TRUE(WaitForPage(WizardPageId::Finish));
    EXPECT_EQ(TestDevice::readHostFile(target), "device wallet");
    EXPECT_EQ(wizard.FinishPage().DesktopPath(), target);
    // A new desktop file needs no question, so no prompt is shown.
    EXPECT_TRUE(scripted.records().empty());
}

TEST_F(SyncPairWizardTest, AnExistingDesktopFileTypedByHandIsNotOverwrittenUnasked)
{
    ChooseOption(PairOption::DeviceOnly);
    Next();
    TypePath("\\My Documents\\wallet.VK2");
    Next();
    TypePath(device.desktopPath("Wallet.vk2"));
    scripted.answerMessage(PromptAnswer::No);
    Next();
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
    ASSERT_EQ(scripted.records().size(), 1u);
    // The question offers Yes and No, with No as the default; the desktop file keeps its content
    // until Yes is chosen.
    EXPECT_EQ(scripted.records().front().buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(scripted.records().front().defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("Wallet.vk2")), "desktop wallet");

    scripted.answerMessage(PromptAnswer::Yes);
    Next();
    ASSERT_TRUE(WaitForPage(WizardPageId::Finish));
    EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("Wallet.vk2")), "device wallet");
}

// desktopHeld picks which side of the typed pair is already taken by the stored pair.
struct HeldPathCase
{
    const char* name;
    PairOption option;
    bool desktopHeld; // else the device path is another pair's
};

class AlreadyPairedTest : public SyncPairWizardTest,
                          public ::testing::WithParamInterface<HeldPathCase>
{
protected:
    AlreadyPairedTest()
    {
        TestDevice::writeHostFile(device.desktopPath("other/Wallet.vk2"), "other desktop wallet");
        device.writeFile("\\Storage\\Wallet.vk2", "other device wallet");
        // The stored pair holds the desktop Wallet.vk2 and the device wallet.VK2; the other
        // desktop file and the \Storage file give each case a free path for the other side.
        StorePair("held", device.desktopPath("Wallet.vk2"), "\\My Documents\\wallet.VK2",
                  At(12, 0, 0));
    }

    // Every file as the test made it, and no temporary copy beside any.
    void ExpectNothingWritten() const
    {
        EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("Wallet.vk2")), "desktop wallet");
        EXPECT_EQ(TestDevice::readHostFile(device.desktopPath("other/Wallet.vk2")),
                  "other desktop wallet");
        EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\wallet.VK2")),
                  "device wallet");
        EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\Storage\\Wallet.vk2")),
                  "other device wallet");
        // The folder listings catch temporary or partial files that the content checks would miss.
        EXPECT_EQ(TestDevice::entriesOf(device.hostPath("\\My Documents")),
                  QStringList{"wallet.VK2"});
        EXPECT_EQ(TestDevice::entriesOf(device.hostPath("\\Storage")), QStringList{"Wallet.vk2"});
        EXPECT_EQ(TestDevice::entriesOf(QFileInfo(device.desktopPath("Wallet.vk2")).absolutePath()),
                  QStringList({"Wallet.vk2", "other"}));
    }
};

// A path another pair of this device holds, on either side, is refused before the wizard
// asks whether to overwrite it, and before it compares or copies anything.
TEST_P(AlreadyPairedTest, IsRefusedBeforeAnythingIsWritten)
{
    const HeldPathCase& held = GetParam();
    const QString desktop = held.desktopHeld ? device.desktopPath("Wallet.vk2")
                                             : device.desktopPath("other/Wallet.vk2");
    // \MY DOCUMENTS\Wallet.vk2 differs from the held device path only in letter case, so the check
    // must ignore case.
    const QString devicePath =
        held.desktopHeld ? QStringLiteral("\\Storage\\Wallet.vk2") : "\\MY DOCUMENTS\\Wallet.vk2";
    ChooseOption(held.option);
    Next();
    // DeviceOnly asks for the device path first and the desktop target second; the other options
    // ask for the desktop path first.
    if (held.option == PairOption::DeviceOnly) {
        TypePath(devicePath);
        Next();
        TypePath(desktop);
    } else {
        TypePath(desktop);
        Next();
        TypePath(devicePath);
    }
    const int page = wizard.currentId();
    // Only one Ok is queued; since the prompt list must hold only AlreadyPaired, no overwrite
    // question for an existing file may come before it.
    scripted.answerMessage(PromptAnswer::Ok);
    Next();

    // Waits in case a compare or copy had started, then checks that the page did not move and that
    // Next stays usable.
    ASSERT_TRUE(WaitWhileWorking());
    EXPECT_EQ(wizard.currentId(), page);
    EXPECT_EQ(PromptTexts(), QStringList{LoadResString(SyncStringId::AlreadyPaired)});
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(Button(QWizard::NextButton)->isEnabled()) << "another path may be typed";
    ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlreadyPairedTest,
    ::testing::Values(HeldPathCase{"both_desktop_held", PairOption::Both, true},
                      HeldPathCase{"both_device_held", PairOption::Both, false},
                      HeldPathCase{"to_device_desktop_held", PairOption::DesktopOnly, true},
                      HeldPathCase{"to_device_device_held", PairOption::DesktopOnly, false},
                      HeldPathCase{"to_desktop_desktop_held", PairOption::DeviceOnly, true},
                      HeldPathCase{"to_desktop_device_held", PairOption::DeviceOnly, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SyncPairWizardTest, AnotherDevicesPairStillSharesTheDesktopFile)
{
    // The extra "77" argument stores the same two paths for a pair the test treats as another
    // device's; that pair must not block this one.
    StorePair("elsewhere", device.desktopPath("Wallet.vk2"), "\\My Documents\\wallet.VK2",
              At(12, 0, 0), QStringLiteral("77"));
    Next();
    TypePath(device.desktopPath("Wallet.vk2"));
    Next();
    TypePath("\\My Documents\\wallet.VK2");
    Next();
    // The default option again leads through both document pages to the finish page.
    EXPECT_TRUE(WaitForPage(WizardPageId::Finish));
    EXPECT_TRUE(scripted.records().empty());
}

class SyncPairWizardFaultTest : public SyncPairWizardTest
{
protected:
    // simulated, faulty and link are declared in this order, so the fault layer wraps a link that
    // already exists and the service points at it for the fixture's whole life.
    SyncPairWizardFaultTest() : faulty(simulated), link(faulty)
    {
        // 40960 bytes, five blocks of 8192, so a fault can land partway through the copy.
        device.writeFile("\\My Documents\\big.vk2", QByteArray(5 * 8192, 'b'));
    }

    void ToTheDesktopCopy()
    {
        ChooseOption(PairOption::DeviceOnly);
        Next();
        TypePath("\\My Documents\\big.vk2");
        Next();
        ASSERT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
        TypePath(device.desktopPath("big.vk2"));
    }

    platform::SimulatedDeviceLink simulated;
    platform::FaultInjectingDeviceLink faulty;
    platform::ScopedService<platform::DeviceLink> link;
};

TEST_F(SyncPairWizardFaultTest, CancelDuringACopyStopsItQuietly)
{
    ToTheDesktopCopy();
    faulty.setFault({platform::FileFault::Kind::BlockBeforeBlock, 0, 2});
    Next();
    // The copy is held at the fault until release, so the buttons and Cancel can be checked
    // mid-copy.
    ASSERT_TRUE(faulty.waitUntilBlocked(std::chrono::seconds(30)));
    EXPECT_FALSE(Button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(Button(QWizard::BackButton)->isEnabled());
    QTest::mouseClick(Button(QWizard::CancelButton), Qt::LeftButton);
    EXPECT_TRUE(wizard.isVisible()) << "Cancel is refused while the copy runs";
    faulty.release();
    // After release the copy sees the cancel and stops: no target file, no partial file in the
    // desktop folder and no error prompt.
    ASSERT_TRUE(WaitWhileWorking());
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
    EXPECT_TRUE(scripted.records().empty()) << "a cancelled copy shows no error";
    EXPECT_FALSE(QFile::exists(device.desktopPath("big.vk2")));
    EXPECT_EQ(TestDevice::entriesOf(QFileInfo(device.desktopPath("x")).absolutePath()),
              QStringList{"Wallet.vk2"});
    EXPECT_TRUE(Button(QWizard::NextButton)->isEnabled());
    EXPECT_TRUE(Button(QWizard::BackButton)->isEnabled());
    // With the copy stopped, Cancel closes the wizard again.
    QTest::mouseClick(Button(QWizard::CancelButton), Qt::LeftButton);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(SyncPairWizardFaultTest, AnUnplugDuringACopyIsReported)
{
    ToTheDesktopCopy();
    // The unplug comes at byte 24586, after three full blocks, so part of the file is already
    // copied when the link fails.
    faulty.setFault({platform::FileFault::Kind::Unplug, 3 * 8192 + 10, 0});
    scripted.answerMessage(PromptAnswer::Ok);
    Next();
    // The prompt comes from the copy's failure, so the test waits for it before waiting for the
    // work to end.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !scripted.records().empty(); }, 30'000));
    ASSERT_TRUE(WaitWhileWorking());
    EXPECT_EQ(scripted.records().front().text, Line(SyncStringId::CopyFailed));
    EXPECT_EQ(scripted.records().front().caption, "Sync Pair Wizard");
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
    // The partly copied file is not left behind.
    EXPECT_FALSE(QFile::exists(device.desktopPath("big.vk2")));
}

TEST_F(SyncPairWizardFaultTest, ACopyTheSystemHasNoThreadForIsReportedFailed)
{
    ToTheDesktopCopy();
    scripted.answerMessage(PromptAnswer::Ok);
    {
        // While this object lives, new threads are refused, so Next cannot start the copy; the
        // object is destroyed right after the click.
        const testsupport::RefusedThreads refused;
        Next();
    }
    ASSERT_TRUE(WaitWhileWorking());
    ASSERT_EQ(scripted.records().size(), 1u);
    EXPECT_EQ(scripted.records().front().text, Line(SyncStringId::CopyFailed));
    EXPECT_EQ(wizard.currentId(), WizardPageId::SaveDesktop);
    EXPECT_FALSE(QFile::exists(device.desktopPath("big.vk2")));
    // Back is enabled again, so another source may be chosen.
    EXPECT_TRUE(Button(QWizard::BackButton)->isEnabled());
}

TEST_F(SyncPairWizardTest, ARelativeDesktopPathIsTakenAsAnAbsoluteCanonicalOne)
{
    const QString working = QDir::currentPath();
    const QString desktopFolder = QFileInfo(device.desktopPath("Wallet.vk2")).absolutePath();
    // A link beside the desktop folder points at it, and the working folder becomes their parent,
    // so the typed relative path goes through the link and back up.
    ASSERT_TRUE(QFile::link(desktopFolder, device.desktopPath("../linked")));
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(desktopFolder).absolutePath()));
    ChooseOption(PairOption::Both);
    Next();
    // Whether linked/.. is resolved through the link or dropped as text, this names the wallet in
    // the desktop folder.
    TypePath("linked/../desktop/Wallet.vk2");
    Next();
    TypePath("\\My Documents\\wallet.VK2");
    Next();
    // The working folder is restored before any assertion, so a failure cannot leave it changed
    // for later tests.
    const bool finished = WaitForPage(WizardPageId::Finish);
    QDir::setCurrent(working);
    ASSERT_TRUE(finished);
    // The stored path is canonical: absolute, with no link or parent steps.
    EXPECT_EQ(wizard.FinishPage().DesktopPath(),
              QFileInfo(device.desktopPath("Wallet.vk2")).canonicalFilePath());
    EXPECT_TRUE(QDir::isAbsolutePath(wizard.FinishPage().DesktopPath()));
}

struct LongPathCase
{
    const char* name;
    PairOption option;
    int page;
};

class LongDesktopPathTest : public SyncPairWizardTest,
                            public ::testing::WithParamInterface<LongPathCase>
{
};

TEST_P(LongDesktopPathTest, AnOverLongDesktopPathIsRefusedWhereItIsTyped)
{
    ChooseOption(GetParam().option);
    Next();
    if (GetParam().option == PairOption::DeviceOnly) {
        TypePath("\\My Documents\\wallet.VK2");
        Next();
    }
    ASSERT_EQ(wizard.currentId(), GetParam().page);
    // Long, yet each part short enough for the file system: the file really exists.
    QString folder = QFileInfo(device.desktopPath("Wallet.vk2")).absolutePath();
    // Folders of 40 characters are added until the folder path reaches MaxPairPathLength, so the
    // full file path is over the limit while each part stays short.
    while (folder.size() < MaxPairPathLength) {
        folder += QStringLiteral("/") + QString(40, u'f');
    }
    const QString longPath = folder + QStringLiteral("/Wallet.vk2");
    TestDevice::writeHostFile(longPath, "desktop wallet");
    TypePath(longPath);
    // The file exists, so the lone TooLong prompt also shows that the length check comes before
    // any overwrite question.
    scripted.answerMessage(PromptAnswer::Ok);
    Next();

    EXPECT_EQ(wizard.currentId(), GetParam().page);
    EXPECT_EQ(PromptTexts(), QStringList{LoadResString(SyncStringId::DesktopPathTooLong)});
    EXPECT_EQ(scripted.records().front().icon, platform::PromptIcon::Warning);
    EXPECT_EQ(TestDevice::readHostFile(longPath), "desktop wallet") << "nothing was copied";
}

// Both pages where a desktop path is typed are covered: DesktopDoc for Both, and SaveDesktop for
// DeviceOnly.
INSTANTIATE_TEST_SUITE_P(Table, LongDesktopPathTest,
                         ::testing::Values(LongPathCase{"desktop_doc", PairOption::Both,
                                                        WizardPageId::DesktopDoc},
                                           LongPathCase{"save_desktop", PairOption::DeviceOnly,
                                                        WizardPageId::SaveDesktop}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
