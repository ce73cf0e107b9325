#include "walletui/WalletHolder.h"

#include "brennic/DataLayer.h"
#include "walletui/ItemClipboard.h"

namespace {

WalletHolder* g_installed = nullptr;

} // namespace

WalletHolder::WalletHolder() = default;

WalletHolder::~WalletHolder() = default;

void WalletHolder::Install(std::unique_ptr<CDataLayer> wallet)
{
    // The previous wallet goes first, so that two objects never hold the program's wallet.
    m_wallet.reset();
    // What the clipboard holds names items of the wallet that just went.
    if (CItemClipboard* clipboard = InstalledItemClipboard()) {
        clipboard->Clear();
    }
    m_wallet = std::move(wallet);
}

WalletHolder* InstalledWalletHolder()
{
    return g_installed;
}

void InstallWalletHolder(WalletHolder* holder)
{
    g_installed = holder;
}

CDataLayer* CurrentWallet()
{
    return g_installed != nullptr ? g_installed->Get() : nullptr;
}
