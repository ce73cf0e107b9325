// The library as the desktop program loads it: by name from the program folder, through its
// two exports.

#include "CallerBuffer.h"
#include "PalvaneExports.h"
#include "PalvaneTestSupport.h"
#include "WizardPages.h"
#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"
#include "syncsetup/PalvaneContract.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/ControlIds.h"

#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>
#include <QWizard>
#include <type_traits>

namespace {

// Walks from the welcome page through the move onto the finish page, then cancels.
void MoveAndCancel(QWizard& wizard)
{
    for (int step = 0; step < 4; ++step) {
        wizard.next();
    }
    wizard.reject();
}

class ExportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.isLoaded());
        m_isRecommended =
            m_library.function<IsPalvaneRecommendedFunction>(kIsPalvaneRecommendedExport);
        m_launch = m_library.function<LaunchPalvaneFunction>(kLaunchPalvaneExport);
        ASSERT_NE(m_isRecommended, nullptr);
        ASSERT_NE(m_launch, nullptr);
    }

    static const char16_t* Text(const QString& text)
    {
        return reinterpret_cast<const char16_t*>(text.utf16());
    }

    // A synchronized folder whose wallet path is exactly length units long.
    QString SyncFolderForPathOf(int length, const QString& fileName)
    {
        const QString base = m_folder.filePath(QStringLiteral("s"));
        const int padding = length - static_cast<int>(base.size() + 2 + fileName.size());
        EXPECT_GT(padding, 0);
        EXPECT_LT(padding, 250);
        const QString folder = base + u'/' + QString(padding, u'p');
        QDir().mkpath(folder);
        SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"), folder);
        return folder;
    }

    SeededRegistry m_registry;
    QTemporaryDir m_folder;
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::OutsideLibrary m_library{u"libPalvane.so"};
    IsPalvaneRecommendedFunction* m_isRecommended = nullptr;
    LaunchPalvaneFunction* m_launch = nullptr;
    ModalDialogScript m_dialogs;
};

TEST_F(ExportsTest, TheExportsAreOfTheTypesTheDesktopCalls)
{
    static_assert(std::is_same_v<decltype(&IsPalvaneRecommended), IsPalvaneRecommendedFunction*>);
    static_assert(std::is_same_v<decltype(&LaunchPalvane), LaunchPalvaneFunction*>);
    const QString wallet = WriteFile(m_folder.filePath(QStringLiteral("sync/w.vk2")));
    EXPECT_TRUE(m_isRecommended(Text(wallet)));
    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"),
                                    m_folder.filePath(QStringLiteral("sync")));
    EXPECT_FALSE(m_isRecommended(Text(wallet)));
}

TEST_F(ExportsTest, CancelLeavesTheBufferUntouched)
{
    CallerBuffer buffer(WriteFile(m_folder.filePath(QStringLiteral("home/w.vk2"))));
    m_dialogs.Then<QWizard>([](QWizard& wizard) { wizard.reject(); });
    EXPECT_EQ(m_launch(buffer.data()), PalvaneWalletUnchanged);
    EXPECT_TRUE(buffer.Unchanged());
}

TEST_F(ExportsTest, ANewPathThatFillsTheBufferEndsAtItsLastUnit)
{
    const QString wallet = WriteFile(m_folder.filePath(QStringLiteral("home/w.vk2")));
    const QString folder = SyncFolderForPathOf(CallerBuffer::kRoom - 1, QStringLiteral("w.vk2"));
    CallerBuffer buffer(wallet);
    m_dialogs.Then<QWizard>(MoveAndCancel);
    EXPECT_EQ(m_launch(buffer.data()), PalvaneWalletMoved);
    EXPECT_EQ(buffer.Text(), folder + "/w.vk2");
    EXPECT_EQ(buffer.Text().size(), CallerBuffer::kRoom - 1);
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_TRUE(QFile::exists(folder + "/w.vk2"));
}

TEST_F(ExportsTest, ADestinationThatDoesNotFitTheBufferIsNotMovedTo)
{
    const QString wallet = WriteFile(m_folder.filePath(QStringLiteral("home/w.vk2")));
    const QString folder = SyncFolderForPathOf(CallerBuffer::kRoom, QStringLiteral("w.vk2"));
    CallerBuffer buffer(wallet);
    m_dialogs.Then<QWizard>(MoveAndCancel);
    m_dialogs.Then<QMessageBox>([](QMessageBox& message) {
        EXPECT_TRUE(message.text().startsWith(QStringLiteral("There was an error moving")));
        message.accept();
    });
    EXPECT_EQ(m_launch(buffer.data()), PalvaneWalletUnchanged);
    EXPECT_TRUE(buffer.Unchanged());
    EXPECT_TRUE(QFile::exists(wallet));
    EXPECT_FALSE(QFile::exists(folder + "/w.vk2"));
}

// The desktop program loads the library for each call and lets it go after; the library's
// title font stays in Qt's font cache meanwhile.
class LibraryLifetimeTest : public ::testing::Test
{
protected:
    // One run of the wizard as the desktop program makes it: loaded, called, released.
    std::int32_t LaunchOnce(CallerBuffer& buffer)
    {
        const platform::OutsideLibrary library(kPalvaneLibrary);
        auto* launch = library.function<LaunchPalvaneFunction>(kLaunchPalvaneExport);
        EXPECT_NE(launch, nullptr);
        return launch != nullptr ? launch(buffer.data()) : -1;
    }

    SeededRegistry m_registry;
    QTemporaryDir m_folder;
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    ModalDialogScript m_dialogs;
};

TEST_F(LibraryLifetimeTest, EachRunStartsAfreshAndQtPaintsAfterTheLibraryIsReleased)
{
    const QString sync = m_folder.filePath(QStringLiteral("sync"));
    QDir().mkpath(sync);
    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"), sync);
    const QString wallet = WriteFile(m_folder.filePath(QStringLiteral("home/w.vk2")));

    // What the first run's welcome page showed, to compare the second run's with.
    QString firstTitleFamily;
    const auto titleFamily = [](QWizard& wizard) {
        auto* title =
            wizard.currentPage()->findChild<QLabel*>(ControlName(WizardStatePageControl::Title));
        return title != nullptr ? title->font().family() : QString();
    };
    CallerBuffer first(wallet);
    // Each run's pages are drawn, as the user sees them: their fonts go into Qt's caches.
    m_dialogs.Then<QWizard>([&](QWizard& wizard) {
        EXPECT_FALSE(wizard.grab().isNull());
        firstTitleFamily = titleFamily(wizard);
        MoveAndCancel(wizard);
    });
    ASSERT_EQ(LaunchOnce(first), PalvaneWalletMoved);
    ASSERT_EQ(first.Text(), sync + "/w.vk2");

    CallerBuffer second(first.Text());
    m_dialogs.Then<QWizard>([&](QWizard& wizard) {
        EXPECT_FALSE(wizard.grab().isNull());
        EXPECT_EQ(wizard.currentId(), 111) << "the welcome page";
        EXPECT_EQ(titleFamily(wizard), firstTitleFamily);
        wizard.reject();
    });
    EXPECT_EQ(LaunchOnce(second), PalvaneWalletUnchanged);
    EXPECT_TRUE(second.Unchanged());
    EXPECT_EQ(m_dialogs.Shown(), (QStringList{"QWizard", "QWizard"}));
    EXPECT_FALSE(firstTitleFamily.isEmpty());

    // A tree drawn in bold in the desktop program's text font, which Qt looks up in the cache
    // where the wizard's title font went.
    QTreeWidget tree;
    QFont bold = tree.font();
    bold.setFamilies({QStringLiteral("Tahoma"), bold.family()});
    bold.setBold(true);
    for (const QString& name : {QStringLiteral("Kept"), QStringLiteral("Other")}) {
        auto* item = new QTreeWidgetItem(&tree, {name});
        item->setFont(0, bold);
    }
    tree.resize(200, 100);
    tree.show();
    EXPECT_FALSE(tree.grab().isNull());
}

} // namespace
