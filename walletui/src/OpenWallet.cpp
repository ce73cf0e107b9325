/*
 * Opens a wallet file, or creates one from the template wallet, and installs the connected
 * CDataLayer in the WalletHolder. A run of OpenWalletFlow connects, then maps each connect status
 * to a step: login, set password, message, retry, upgrade or fallback. When that step does not end
 * the run, the run falls back to the startup dialog or a file dialog and connects again to the
 * chosen or newly copied file. On success, Install hands over the layer and does the edition's
 * follow-up work; GiveUp drops the layer.
 */
#include "walletui/OpenWallet.h"

#include "DialogSupport.h"
#include "FlowSupport.h"
#include "WalletConnectWait.h"
#include "brennic/DataLayer.h"
#include "walletui/AppSettings.h"
#include "walletui/DlgStartup.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/LoginFlow.h"
#include "walletui/OpenWalletSteps.h"
#include "walletui/RecentFileList.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletPath.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

using platform::PromptIcon;

namespace {

constexpr int kCopyChunkSize = 64 * 1024;
constexpr int kSyncQuestionId = 127;

bool FitsPathBuffer(const QString& path)
{
    // A length below kMaxPath leaves room for the terminating character in a fixed buffer.
    return path.size() < kMaxPath;
}

// The file dialogs' filter from a string of "name|patterns|" pairs.
QString FileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Example: "Wallets|*.vk2|All|*.a;*.b|" splits into five parts and gives "Wallets (*.vk2);;All
    // (*.a *.b)". The loop stops at the trailing empty part, and a name that already shows its
    // patterns is kept as it is.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        filters << (parts[i].contains(shown) ? parts[i] : parts[i] + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

std::filesystem::path FileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Whether both paths name one existing file, through links too.
bool SameFile(const QString& left, const QString& right)
{
    std::error_code error;
    // If either path is missing, error is set, so the answer is false.
    return std::filesystem::equivalent(FileSystemPath(left), FileSystemPath(right), error) &&
           !error;
}

bool IsOpenCurrentWallet(const QString& path)
{
    const CDataLayer* current = CurrentWallet();
    return current != nullptr && current->IsConnected() == 1 &&
           SameFile(path, FromText(current->GetDbPath()));
}

std::optional<QString> TemplateWalletPath()
{
    char16_t folder[kMaxPath];
    if (!GetProgramFolderPath(folder)) {
        return std::nullopt;
    }
    const QString path =
        FromText(folder) + LoadResString(EditionStringId(EditionText::TemplateWalletFileName));
    if (!FitsPathBuffer(path)) {
        return std::nullopt;
    }
    return path;
}

enum class CopyResult
{
    Copied,
    Failed,  // the file system refused: the path is connected as it is
    Refused, // the target must not be written: nothing is connected
};

// Replaces the file at target by a byte copy of the template wallet. The copy is written
// beside it and put in its place at the end, so a failure never leaves half a wallet.
CopyResult CopyTemplateWallet(const QString& target)
{
    // Refusing here keeps the open wallet's own file from being overwritten, and keeps paths too
    // long for the buffers from being used.
    if (!FitsPathBuffer(target) || IsOpenCurrentWallet(target)) {
        return CopyResult::Refused;
    }
    const std::optional<QString> templatePath = TemplateWalletPath();
    if (!templatePath) {
        return CopyResult::Failed;
    }
    QFile source(*templatePath);
    QSaveFile copy(target);
    // The wallet's verifier is its value key: only its owner may read the file.
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) ||
        !copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return CopyResult::Failed;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunkSize);
        if (source.error() != QFileDevice::NoError || copy.write(chunk) != chunk.size()) {
            // Returning without commit leaves the target untouched, since QSaveFile discards an
            // uncommitted copy.
            return CopyResult::Failed;
        }
    }
    return copy.commit() ? CopyResult::Copied : CopyResult::Failed;
}

// One run of the open flow: it owns its CDataLayer until it installs it or gives up.
class OpenWalletFlow
{
public:
    OpenWalletFlow(QString path, bool allowStartup, QString upgradedPath)
        : m_path(std::move(path)), m_allowStartup(allowStartup),
          m_upgradedPath(std::move(upgradedPath)), m_owner(FlowOwner())
    {
    }

    bool Run(WalletHolder& holder);

private:
    CDataLayer::ConnectStatus Connect();
    // Asks where to create the wallet or which to open; none when the dialog was cancelled.
    std::optional<QString> AskForFile(bool create) const;
    void ShowPathMessage(int stringId, PromptIcon icon) const;
    // Shows the message with Retry and Cancel; true for Retry.
    bool AskRetry(int stringId, PromptIcon icon) const;
    bool Install(WalletHolder& holder);
    bool GiveUp();

    QString m_path;
    const bool m_allowStartup;
    // The file whose upgrade reported success before this run; it is not upgraded again.
    const QString m_upgradedPath;
    QWidget* const m_owner;
    std::unique_ptr<CDataLayer> m_layer = std::make_unique<CDataLayer>();
    // Set once a template copy has succeeded in this run, even if another file is chosen
    // afterwards; synchronisation is offered only when it is set.
    bool m_createdHere = false;
    // Tells the fallback choice that a file dialog has already been cancelled.
    bool m_fileDialogCancelled = false;
};

bool OpenWalletFlow::Run(WalletHolder& holder)
{
    // An empty path is handled as a missing file, without connecting.
    CDataLayer::ConnectStatus status =
        m_path.isEmpty() ? CDataLayer::ConnectFileNotFound : Connect();
    for (;;) {
        // True when this run is the rerun started after this very file was upgraded, so the file
        // is not upgraded twice.
        const bool upgradeTried = !m_upgradedPath.isEmpty() && m_path == m_upgradedPath;
        const bool damaged = status == CDataLayer::ConnectInvalidFile && WalletDamaged(*m_layer);
        const ConnectStep step =
            StepForConnectStatus(status, CurrentEdition(), upgradeTried, damaged);
        switch (step.reaction) {
        case ConnectReaction::Login:
            if (LoginFlow(*m_layer)) {
                return Install(holder);
            }
            m_layer->Disconnect();
            // A failed or cancelled login disconnects, and the run carries on as a failed open
            // through the fallback below.
            status = CDataLayer::ConnectOpenFailed;
            break;
        case ConnectReaction::SetPassword:
            if (SetPasswordFlow(*m_layer, CreateDefaultCategories)) {
                return Install(holder);
            }
            break;
        case ConnectReaction::Message:
            ShowPathMessage(step.messageId, step.icon);
            break;
        case ConnectReaction::Busy:
            if (AskRetry(step.messageId, step.icon)) {
                // Retry reconnects to the same path and skips the fallback.
                status = Connect();
                continue;
            }
            return GiveUp();
        case ConnectReaction::Upgrade:
            if (DesktopEditionHooks::current().Sqlite3Upgrade(m_path)) {
                // This run's layer is released before a fresh run reopens the upgraded file with
                // the path marked as upgraded.
                m_layer.reset();
                return OpenWalletFlow(m_path, m_allowStartup, m_path).Run(holder);
            }
            // Not upgraded: the user is told why the wallet does not open, as for any file
            // this version cannot read, wherever it was chosen.
            ShowPathMessage(EditionStringId(EditionText::NotAValidDataFile), PromptIcon::Warning);
            break;
        case ConnectReaction::Fallback:
            break;
        }

        bool create = true;
        // Every reaction that neither returns nor continues ends here. The fallback decides
        // whether to give up, show the startup dialog (whose choice sets create) or go straight to
        // creating a file.
        switch (StepForFallback(m_allowStartup, m_path.isEmpty(), m_fileDialogCancelled)) {
        case FallbackStep::GiveUp:
            return GiveUp();
        case FallbackStep::StartupDialog: {
            CDlgStartup startup(m_owner);
            if (startup.exec() != QDialog::Accepted) {
                return GiveUp();
            }
            create = startup.CreateNew();
            break;
        }
        case FallbackStep::CreateFile:
            break;
        }

        const std::optional<QString> chosen = AskForFile(create);
        if (!chosen) {
            // The same status is handled again.
            m_fileDialogCancelled = true;
            continue;
        }
        m_path = *chosen;
        if (create) {
            // The flow's own wallet may be connected to the file about to be replaced.
            m_layer->Disconnect();
            const CopyResult copied = CopyTemplateWallet(m_path);
            // A failed copy is reported, yet the path is still connected as it is. A refused copy
            // is not connected at all and goes round again as a missing file.
            if (copied != CopyResult::Copied) {
                ShowPathMessage(EditionStringId(EditionText::CannotCreateFile),
                                PromptIcon::Warning);
            }
            if (copied == CopyResult::Refused) {
                status = CDataLayer::ConnectFileNotFound;
                continue;
            }
            m_createdHere = m_createdHere || copied == CopyResult::Copied;
        }
        status = Connect();
    }
}

CDataLayer::ConnectStatus OpenWalletFlow::Connect()
{
    return ConnectShowingWait(*m_layer, m_path);
}

std::optional<QString> OpenWalletFlow::AskForFile(bool create) const
{
    platform::FilePrompt prompt;
    prompt.filter = FileDialogFilter(LoadResString(EditionStringId(EditionText::WalletFileFilter)));
    prompt.defaultSuffix = QStringLiteral("vk2");
    prompt.owner = m_owner;
    std::optional<QString> chosen;
    if (create) {
        prompt.fileName = LoadResString(EditionStringId(EditionText::NewWalletFileName));
        chosen = platform::UiPrompts::current().saveFile(prompt);
    } else {
        chosen = platform::UiPrompts::current().openFile(prompt);
    }
    // An empty answer counts as a cancel.
    if (chosen && chosen->isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}

void OpenWalletFlow::ShowPathMessage(int stringId, PromptIcon icon) const
{
    // Every path message is a string-table format filled in with the current path.
    ShowMessage(m_owner, FormatResString(stringId, m_path), icon);
}

bool OpenWalletFlow::AskRetry(int stringId, PromptIcon icon) const
{
    platform::MessagePrompt prompt;
    prompt.text = FormatResString(stringId, m_path);
    prompt.icon = icon;
    prompt.buttons = platform::PromptButtons::RetryCancel;
    prompt.owner = m_owner;
    return platform::UiPrompts::current().message(prompt) == platform::PromptAnswer::Retry;
}

bool OpenWalletFlow::Install(WalletHolder& holder)
{
    // From here on m_layer is empty and the holder owns the wallet.
    holder.Install(std::move(m_layer));
    CAppSettings::current().SetDbPath(m_path);
    if (IsDeviceEdition()) {
        DeviceEditionHooks::current().ShowInitialView();
        return true;
    }
    DesktopEditionHooks& hooks = DesktopEditionHooks::current();
    hooks.RefreshAfterOpen();
    RecentFileList::current().Add(m_path);
    // Sync is offered only for a wallet this run created, and a Yes returns the sync flow's result
    // as the run's result.
    if (m_createdHere && hooks.IsSyncRecommended(m_path)) {
        platform::MessagePrompt question;
        question.text = LoadResString(kSyncQuestionId);
        question.icon = PromptIcon::Information;
        question.buttons = platform::PromptButtons::YesNo;
        question.owner = m_owner;
        if (platform::UiPrompts::current().message(question) == platform::PromptAnswer::Yes) {
            return hooks.LaunchSyncFlow();
        }
    }
    return true;
}

bool OpenWalletFlow::GiveUp()
{
    m_layer->Disconnect();
    m_layer.reset();
    return false;
}

} // namespace

bool OpenWallet(const QString& path, bool allowStartup)
{
    // A first run has no upgraded path.
    return OpenWalletFlow(path, allowStartup, QString()).Run(WalletHolder::current());
}

void OpenAnotherWallet(const QString& path)
{
    const CDataLayer* current = CurrentWallet();
    // Choosing the wallet that is already open, compared by canonical path, does nothing rather
    // than reconnecting.
    if (current != nullptr &&
        CanonicalWalletPath(FromText(current->GetDbPath())) == CanonicalWalletPath(path)) {
        return;
    }
    OpenWallet(path, false);
}

bool CreateDefaultCategories(CDataLayer& layer)
{
    // Saves the edition's business and personal categories. Any save that does not answer 1 stops
    // the loop at once and leaves the categories already saved.
    for (const int nameId : {EditionStringId(EditionText::BusinessCategory),
                             EditionStringId(EditionText::PersonalCategory)}) {
        CCategory category;
        category.SetName(ToText(LoadResString(nameId)));
        if (layer.Save(&category) != 1) {
            return false;
        }
    }
    return true;
}

bool GetProgramFolderPath(std::span<char16_t, kMaxPath> buffer)
{
    // The buffer holds an empty string whenever no folder is found.
    buffer[0] = u'\0';
    const std::optional<QString> folder = GetProgramFolder();
    if (!folder) {
        return false;
    }
    const auto* text = ToText(*folder);
    // Copies size() + 1 characters, so the terminator is included.
    std::copy(text, text + folder->size() + 1, buffer.begin());
    return true;
}
