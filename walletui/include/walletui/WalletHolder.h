#pragma once

#include "walletui/ScopedOverride.h"

#include <memory>

class CDataLayer;

// The program's current wallet: the one connected and unlocked CDataLayer that every view,
// dialog and command works on. The application object owns the holder; the open flow
// installs each wallet it opened, and the holder destroys the last one when it ends.
class WalletHolder
{
public:
    WalletHolder();
    ~WalletHolder();
    WalletHolder(const WalletHolder&) = delete;
    WalletHolder& operator=(const WalletHolder&) = delete;

    // The current wallet; null until one was installed.
    CDataLayer* Get() const { return m_wallet.get(); }

    // Destroys the current wallet (which disconnects it), empties the installed item
    // clipboard, then makes wallet the current one.
    void Install(std::unique_ptr<CDataLayer> wallet);

private:
    std::unique_ptr<CDataLayer> m_wallet;
};

// The application's holder, which the shared interface reaches; null until the application
// object installs one.
WalletHolder* InstalledWalletHolder();
void InstallWalletHolder(WalletHolder* holder);

using ScopedWalletHolder =
    ScopedOverride<WalletHolder*, &InstalledWalletHolder, &InstallWalletHolder>;

// The installed holder's wallet; null when there is none.
CDataLayer* CurrentWallet();
