// The desktop program with the wizard library from its program folder, as a user runs
// File > Wallet Synchronization Wizard.

#include "MainFrame.h"
#include "PalvaneTestSupport.h"
#include "VessikApp.h"
#include "WizardBinding.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPassword1.h"
#include "walletui/Edition.h"
#include "walletui/WalletHolder.h"
#include "walletui/testing/ModalDialogScript.h"
#include "walletui/testing/TestWalletFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWizard>

namespace {

constexpr int kSynchronizeWalletCommand = 32801;

void TypeSecret(CDlgPassword1& dialog)
{
    FindControl<QLineEdit>(&dialog, 1010)->setText(QStringLiteral("secret"));
    FindControl<QPushButton>(&dialog, IDOK)->click();
}

QString OpenWalletPath()
{
    const CDataLayer* wallet = CurrentWallet();
    return wallet != nullptr ? QString::fromUtf16(wallet->GetDbPath()) : QString();
}

QStringList CategoryNames(CDataLayer& wallet)
{
    CCategoryList categories;
    wallet.Load(&categories, 0);
    QStringList names;
    for (int i = 0; i < categories.GetCount(); ++i) {
        names << QString::fromUtf16(categories.GetCategory(i)->GetName());
    }
    return names;
}

class DesktopWizardTest : public ::testing::Test
{
protected:
    DesktopWizardTest() { QDir().mkpath(m_sync); }

    // Opens the File menu on the menu bar and clicks the wizard's command, as a user does.
    static void ClickSynchronizationWizard(CMainFrame& frame)
    {
        QMenuBar* bar = frame.menuBar();
        QAction* fileAction = bar->actions().constFirst();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileAction).center());
        QMenu* fileMenu = fileAction->menu();
        ASSERT_TRUE(QTest::qWaitFor([fileMenu] { return fileMenu->isVisible(); }, 10000));
        QAction* wizard = nullptr;
        for (QAction* action : fileMenu->actions()) {
            if (action->data().toInt() == kSynchronizeWalletCommand) {
                wizard = action;
            }
        }
        ASSERT_NE(wizard, nullptr);
        QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(wizard).center());
    }

    SeededRegistry m_registry;
    ScopedEdition m_edition{Edition::Desktop};
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    ModalDialogScript m_dialogs;
    QTemporaryDir m_folder;
    QString m_sync = m_folder.filePath(QStringLiteral("Pocket_PC My Documents"));
};

TEST_F(DesktopWizardTest, TheMovedWalletIsTheOneOpenAfterTheWizard)
{
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    TestWalletFile wallet;
    wallet.AddCategory(QStringLiteral("Kept"));
    wallet.layer.Disconnect();
    const QString moved = m_sync + "/Work/wallet.vk2";

    CVessikApp app;
    m_dialogs.Then<CDlgPassword1>(TypeSecret);
    ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik"), wallet.Path()}));
    QApplication::processEvents();
    ASSERT_EQ(OpenWalletPath(), wallet.Path());

    QDir().mkpath(m_sync + "/Work");
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        for (int page = 0; page < 3; ++page) {
            QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        }
        auto* subfolders = wizard.currentPage()->findChild<QComboBox*>(QStringLiteral("id1004"));
        ASSERT_NE(subfolders, nullptr);
        subfolders->setCurrentIndex(subfolders->findText(QStringLiteral("Work")));
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    });
    m_dialogs.Then<CDlgPassword1>(TypeSecret);
    ClickSynchronizationWizard(*app.MainFrame());
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenWalletPath() != u""; }, 10000));

    EXPECT_EQ(m_dialogs.Shown(), (QStringList{"CDlgPassword1", "QWizard", "CDlgPassword1"}))
        << "the wizard, then the login of the moved wallet";
    EXPECT_EQ(OpenWalletPath(), moved);
    ASSERT_NE(CurrentWallet(), nullptr);
    EXPECT_EQ(CurrentWallet()->IsConnected(), 1);
    EXPECT_EQ(CategoryNames(*CurrentWallet()), QStringList{"Kept"});
    EXPECT_FALSE(QFile::exists(wallet.Path()));
    EXPECT_TRUE(m_prompts.records().empty());
}

TEST_F(DesktopWizardTest, ANewWalletIsOfferedForSynchronizationOnlyWhenNotSynchronized)
{
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    const QString synced = WriteFile(m_sync + "/synced.vk2");
    const QString elsewhere = WriteFile(m_folder.filePath(QStringLiteral("home/new.vk2")));
    EXPECT_FALSE(IsSyncRecommended(synced));
    EXPECT_TRUE(IsSyncRecommended(elsewhere));
}

} // namespace
