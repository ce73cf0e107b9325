#pragma once

#include "DesktopRecentFileList.h"
#include "walletui/WalletApp.h"

#include <QString>
#include <QStringList>
#include <optional>

class CMainFrame;

// The desktop program's application object: beside what both programs share, it gives the
// shared interface the desktop's fonts and its list of recent wallets, lets one copy run per
// desktop, registers the wallet file type and clears a copied password at the end.
class CVessikApp : public WalletApp
{
public:
    static constexpr char kInstanceBaseName[] = "{B0423998-DFCA-4624-BBA7-5892E42DE652}";
    static constexpr char kActivationMessage[] = "VK2006DESKTOP";

    CVessikApp();
    ~CVessikApp() override;

    CMainFrame* MainFrame() const;
    DesktopRecentFileList& RecentFiles() { return m_recentFiles; }

    // The wallet the command line names, canonical; none when it names no file.
    static std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments);
    // The instance name of this desktop: the base name, "-" and the display's name.
    static QString BuildInstanceName(const QString& baseName);

private:
    QString InstanceName() const override;
    QString ActivationMessage() const override;
    bool ActivateRunningCopy(platform::SingleInstance& running) override;
    void BeforeMainFrame() override;
    std::optional<QString> CommandLineWallet(const QStringList& arguments) const override;
    std::unique_ptr<WalletFrame> CreateMainFrame() override;
    // The frame opens recent wallets and shows the list.
    void ConnectEditionFrame() override;

    DesktopRecentFileList m_recentFiles;
    ScopedRecentFileList m_installedRecentFiles;
};
