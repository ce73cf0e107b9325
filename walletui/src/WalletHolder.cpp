#include "walletui/WalletHolder.h"

#include "brennic/DataLayer.h"
#include "walletui/ItemClipboard.h"

WalletHolder::WalletHolder() = default;

WalletHolder::~WalletHolder() = default;

void WalletHolder::Install(std::unique_ptr<CDataLayer> wallet)
{
    // The previous wallet goes first, so that two objects never hold the program's wallet.
    m_wallet.reset();
    // What the clipboard holds names items of the wallet that just went.
    CItemClipboard::current().Clear();
    m_wallet = std::move(wallet);
}

WalletHolder& WalletHolder::defaultInstance()
{
    static WalletHolder empty;
    return empty;
}
