/*
 * Drives CPalvaneApp::Launch over a caller's buffer, as the desktop program does. Each test queues
 * handlers for the modal wizard, then checks Launch's result code, the buffer's text and its
 * guard, and the app's State(). The setup road goes welcome, action, partners, folder, finish; the
 * other road goes welcome, action, then the list of synchronized wallets. Every test starts with
 * one file-sync partnership over m_sync.
 */
#include "CallerBuffer.h"
#include "WizardTestSupport.h"
#include "testsupport/ModalDialogScript.h"

#include <QTreeWidget>
#include <QWizard>

namespace {

// Runs the wizard as the desktop program does, modally, each step acting on the sheet.
class LaunchTest : public WizardTest
{
protected:
    void SetUp() override
    {
        // Every test runs with this partnership over m_sync, so the device page lists it and the
        // folder page shows m_sync.
        SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"), m_sync);
    }

    // Checks the page before each next(). On a mismatch the ASSERT leaves only Walk, and the
    // handler goes on from whatever page the wizard is on.
    static void Walk(QWizard& wizard, std::initializer_list<int> pages)
    {
        for (const int expected : pages) {
            ASSERT_EQ(wizard.currentId(), expected);
            wizard.next();
        }
    }

    ModalDialogScript m_dialogs;
};

TEST_F(LaunchTest, AnEmptyPathShowsNothing)
{
    // With an empty path, Launch returns before any dialog and writes nothing to the buffer.
    CallerBuffer buffer(QString{});
    EXPECT_EQ(CPalvaneApp().Launch(buffer.data()), WizardWalletUnchanged);
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
    EXPECT_TRUE(buffer.Unchanged());
}

TEST_F(LaunchTest, CancelOnTheWelcomePageChangesNothing)
{
    CallerBuffer buffer(m_wallet);
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        EXPECT_EQ(wizard.currentId(), IDD_WELCOME);
        QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton);
    });
    EXPECT_EQ(CPalvaneApp().Launch(buffer.data()), WizardWalletUnchanged);
    EXPECT_TRUE(buffer.Unchanged());
    // The file still holds the bytes it was created with, so nothing was moved or rewritten.
    EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));
}

TEST_F(LaunchTest, CancelAfterTheMoveStillReturnsTheNewPath)
{
    CallerBuffer buffer(m_wallet);
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        // Next on the folder page has already moved the file. Cancelling on the finish page cannot
        // undo that, so Launch still reports the move.
        Walk(wizard, {IDD_WELCOME, IDD_ACTION, IDD_CEPARTNERS, IDD_CEFOLDER});
        EXPECT_EQ(wizard.currentId(), IDD_FINISH);
        QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton);
    });
    CPalvaneApp app;
    EXPECT_EQ(app.Launch(buffer.data()), WizardWalletMoved);
    EXPECT_EQ(buffer.Text(), m_sync + "/Wallet.vk2");
    EXPECT_TRUE(buffer.GuardIntact());
    EXPECT_EQ(app.State().partnershipFolder, m_sync);
}

TEST_F(LaunchTest, AWalletDifferingOnlyInLetterCaseIsAnotherWallet)
{
    const QString open = WriteFile(m_sync + "/Wallet.vk2");
    const QString other = WriteFile(m_sync + "/wallet.vk2");
    CallerBuffer buffer(open);
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        Walk(wizard, {IDD_WELCOME});
        // On the action page, the other road lists the synchronized wallets instead of setting one
        // up.
        QTest::mouseClick(Control<QWidget>(wizard.currentPage(), DlgActionControl::OpenOther),
                          Qt::LeftButton);
        Walk(wizard, {IDD_ACTION});
        auto* list = Control<QTreeWidget>(wizard.currentPage(), ReportListPageControl::List);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            // The exact, letter-case-sensitive comparison picks the lower-case file, not the open
            // one.
            if (list->topLevelItem(row)->text(0) == u"wallet.vk2") {
                list->setCurrentItem(list->topLevelItem(row));
            }
        }
        Walk(wizard, {IDD_CURRENTDOCS});
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    });
    EXPECT_EQ(CPalvaneApp().Launch(buffer.data()), WizardWalletChosen);
    EXPECT_EQ(buffer.Text(), other);
    EXPECT_TRUE(buffer.GuardIntact());
}

// The same app is launched twice. The second run must take its path from the new buffer, not from
// the first run's state.
TEST_F(LaunchTest, EveryRunStartsFromTheCallersPath)
{
    CallerBuffer moved(m_wallet);
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        Walk(wizard, {IDD_WELCOME, IDD_ACTION, IDD_CEPARTNERS, IDD_CEFOLDER});
        wizard.accept();
    });
    CPalvaneApp app;
    ASSERT_EQ(app.Launch(moved.data()), WizardWalletMoved);

    CallerBuffer again(moved.Text());
    m_dialogs.Then<QWizard>([](QWizard& wizard) { wizard.reject(); });
    EXPECT_EQ(app.Launch(again.data()), WizardWalletUnchanged);
    EXPECT_TRUE(again.Unchanged());
    // After the cancelled second run, the state holds the path passed in, which is the first run's
    // destination.
    EXPECT_EQ(app.State().walletPath, moved.Text());
}

} // namespace
