#pragma once

#include "platform/ServiceInstance.h"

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

    // The application's holder (installed by the application object for its whole life),
    // else an empty one.
    static WalletHolder& current() { return platform::ServiceInstance<WalletHolder>::current(); }
    static WalletHolder& defaultInstance();

    // The current wallet; null until one was installed.
    CDataLayer* Get() const { return m_wallet.get(); }

    // Destroys the current wallet (which disconnects it), empties the current item
    // clipboard, then makes wallet the current one.
    void Install(std::unique_ptr<CDataLayer> wallet);

private:
    std::unique_ptr<CDataLayer> m_wallet;
};

// Installs the application's holder for as long as it lives.
using ScopedWalletHolder = platform::ScopedService<WalletHolder>;

// The current holder's wallet; null when there is none.
inline CDataLayer* CurrentWallet()
{
    return WalletHolder::current().Get();
}
