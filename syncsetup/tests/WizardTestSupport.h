#pragma once

// The wizard shown on its own over a seeded registry, with the prompts and links answered by
// the test.

#include "PalvaneApp.h"
#include "PalvaneSheet.h"
#include "PalvaneTestSupport.h"
#include "WizardPages.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/Controls.h"

#include <QAbstractButton>
#include <QTest>
#include <memory>
#include <vector>

template <typename Widget>
Widget* Control(QWidget* parent, int id)
{
    return testsupport::FindControl<Widget>(*parent, id);
}

class WizardTest : public ::testing::Test
{
protected:
    WizardTest()
    {
        QDir().mkpath(m_sync);
        m_state.titleFont = CPalvaneApp::CreateTitleFont();
    }

    // The sheet on the wallet, showing its welcome page.
    void Open(const QString& walletPath)
    {
        m_state.walletPath = walletPath;
        m_sheet = std::make_unique<CPalvaneSheet>(m_state);
        m_sheet->show();
    }

    void Press(QWizard::WizardButton which)
    {
        QAbstractButton* button = m_sheet->button(which);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "button " << which;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Next() { Press(QWizard::NextButton); }
    void Back() { Press(QWizard::BackButton); }

    bool IsEnabled(QWizard::WizardButton which) const
    {
        const QAbstractButton* button = m_sheet->button(which);
        return button->isVisible() && button->isEnabled();
    }

    int Page() const { return m_sheet->currentId(); }
    QWizardPage* CurrentPage() const { return m_sheet->currentPage(); }

    // Welcome, action with its first option, device page on the first partnership.
    void ToDevicePage(const QString& walletPath)
    {
        Open(walletPath);
        Next();
        Next();
        ASSERT_EQ(Page(), IDD_CEPARTNERS);
    }

    // ... and on to the folder page of the first partnership.
    void ToFolderPage(const QString& walletPath)
    {
        ToDevicePage(walletPath);
        Next();
        ASSERT_EQ(Page(), IDD_CEFOLDER);
    }

    std::vector<platform::PromptRecord> Messages() const { return m_prompts.records(); }

    SeededRegistry m_registry;
    QTemporaryDir m_folder;
    QString m_sync = m_folder.filePath(QStringLiteral("sync"));
    QString m_wallet = WriteFile(m_folder.filePath(QStringLiteral("home/Wallet.vk2")), "mine");
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    platform::RecordingUrlOpener m_urls;
    platform::ScopedService<platform::UrlOpener> m_installedUrls{m_urls};
    WizardState m_state;
    std::unique_ptr<CPalvaneSheet> m_sheet;
};
