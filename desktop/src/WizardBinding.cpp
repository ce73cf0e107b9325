#include "WizardBinding.h"

#include "brennic/DataLayer.h"
#include "platform/OutsideLibrary.h"
#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/EditionHooks.h"
#include "walletui/OpenWallet.h"
#include "walletui/RecentFileList.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <algorithm>
#include <array>

namespace {

using PathBuffer = std::array<char16_t, kPalvanePathBufferSize>;

constexpr int kWalletClosedMessage = 902;

// The wallet path in a zero-terminated buffer; false when it does not fit.
bool FillPathBuffer(const char16_t* path, PathBuffer& buffer)
{
    const std::u16string_view text(path);
    if (text.size() >= buffer.size()) {
        return false;
    }
    std::fill(std::copy(text.begin(), text.end(), buffer.begin()), buffer.end(), u'\0');
    return true;
}

// The wallet no longer stands for an open file: the program stops showing it.
void CloseCurrentWallet()
{
    WalletHolder::current().Install(nullptr);
    DesktopEditionHooks::current().RefreshAfterOpen();
}

// After the wizard left no usable wallet: the user is told and may open or create another.
bool OfferAnotherWallet()
{
    CloseCurrentWallet();
    platform::MessagePrompt prompt;
    prompt.text = LoadResString(kWalletClosedMessage);
    prompt.icon = platform::PromptIcon::Warning;
    prompt.owner = EditionHooks::current().DialogOwner();
    platform::UiPrompts::current().message(prompt);
    return OpenWallet(QString(), true);
}

// What the program remembers names the moved wallet where it now is, never the old place.
void RememberMovedWallet(const QString& from, const QString& to)
{
    CAppSettings::current().SetDbPath(to);
    RecentFileList& recentFiles = RecentFileList::current();
    recentFiles.Remove(from);
    recentFiles.Add(to);
}

} // namespace

bool IsSyncRecommended(const QString& walletPath)
{
    const platform::OutsideLibrary library(kPalvaneLibrary);
    auto* isRecommended =
        library.function<IsPalvaneRecommendedFunction>(kIsPalvaneRecommendedExport);
    return isRecommended != nullptr && isRecommended(ToText(walletPath));
}

bool LaunchSyncFlow()
{
    const platform::OutsideLibrary library(kPalvaneLibrary);
    auto* launch = library.function<LaunchPalvaneFunction>(kLaunchPalvaneExport);
    if (launch == nullptr) {
        return true;
    }
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    PathBuffer buffer;
    if (!FillPathBuffer(wallet->GetDbPath(), buffer)) {
        return true;
    }

    const QString original = FromText(wallet->GetDbPath());
    wallet->Disconnect();
    const std::int32_t result = launch(buffer.data());
    // The wizard's text is read only within the buffer, whatever it wrote.
    buffer.back() = u'\0';

    switch (result) {
    case PalvaneWalletUnchanged:
        if (wallet->Connect(buffer.data()) == CDataLayer::ConnectOk) {
            return true;
        }
        break;
    case PalvaneWalletMoved:
        // The wallet is at its new place whether or not the user logs in to it now.
        RememberMovedWallet(original, FromText(buffer.data()));
        if (OpenWallet(FromText(buffer.data()), true)) {
            return true;
        }
        CloseCurrentWallet();
        return false;
    case PalvaneWalletChosen:
        if (OpenWallet(FromText(buffer.data()), true)) {
            return true;
        }
        // Given up on the chosen wallet: the untouched one from before the wizard goes on.
        if (CurrentWallet() == wallet &&
            wallet->Connect(ToText(original)) == CDataLayer::ConnectOk) {
            DesktopEditionHooks::current().RefreshAfterOpen();
            return true;
        }
        CloseCurrentWallet();
        return false;
    default:
        break;
    }
    return OfferAnotherWallet();
}
