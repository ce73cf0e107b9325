#pragma once

#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemClipboard.h"
#include "walletui/SecretClipboard.h"
#include "walletui/WalletHolder.h"

// What every window of a program shares: the edition with its fonts, the edition's settings,
// the current wallet, the item clipboard, the idle timer and the clipboard of copied secrets.
// The application object owns one for its whole life; while it lives, each is the installed
// service that `current()` returns.
class ProgramServices
{
public:
    // The settings start with the edition's defaults; loading them is the owner's choice.
    // An idle shutdown goes to target.
    ProgramServices(Edition edition, IdleShutdownTarget& target);
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    EditionState& EditionAndFonts() { return m_edition; }
    CAppSettings& Settings() { return m_settings; }
    WalletHolder& Holder() { return m_holder; }
    CItemClipboard& Clipboard() { return m_clipboard; }
    CIdleTimer& IdleTimer() { return m_idleTimer; }
    SecretClipboard& Secrets() { return m_secrets; }

private:
    // Installed first: the settings' defaults depend on the edition.
    EditionState m_edition;
    platform::ScopedService<EditionState> m_installedEdition{m_edition};
    CAppSettings m_settings;
    WalletHolder m_holder;
    CItemClipboard m_clipboard;
    CIdleTimer m_idleTimer;
    SecretClipboard m_secrets;
    // Declared last: uninstalled before the services they name are destroyed.
    ScopedAppSettings m_installedSettings{m_settings};
    ScopedWalletHolder m_installedHolder{m_holder};
    ScopedItemClipboard m_installedClipboard{m_clipboard};
    ScopedIdleTimer m_installedIdleTimer{m_idleTimer};
    platform::ScopedService<SecretClipboard> m_installedSecrets{m_secrets};
};
