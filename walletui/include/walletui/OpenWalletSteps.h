#pragma once

#include "platform/UiPrompts.h"
#include "walletui/Edition.h"

// The decisions of the open flow (OpenWallet): what it does with each status that
// CDataLayer::Connect reports, and where it goes when that status gave no wallet.

// "%s is in use by another program..." (both editions' tables); asked with Retry and Cancel.
inline constexpr int kWalletBusyText = 920;

enum class ConnectReaction
{
    Login,       // a wallet with a password: log in
    SetPassword, // a new wallet: choose its first password
    Message,     // report the file, then fall back
    Upgrade,     // hand a file of the older format to the upgrade, then open it anew
    Busy,        // another program holds the file: report it and offer to try again; it is
                 // never taken for a missing file, so nothing is offered in its place
    Fallback,    // no wallet here: fall back at once
};

struct ConnectStep
{
    ConnectReaction reaction = ConnectReaction::Fallback;
    // The message's string (its %s is the path) and icon.
    int messageId = 0;
    platform::PromptIcon icon = platform::PromptIcon::None;
};

// The step for a status (any value) in an edition. The desktop upgrades a file of the older
// format once: when upgradeTried is set the file is reported as not valid instead, so an
// upgrade that reports success but leaves the older format cannot loop. A file the data
// layer refused as a damaged wallet (walletDamaged) is reported as damaged, not as a file
// of another kind.
ConnectStep StepForConnectStatus(int status, Edition edition, bool upgradeTried,
                                 bool walletDamaged);

enum class FallbackStep
{
    GiveUp,        // the previous wallet stays current
    StartupDialog, // ask whether to create a new wallet file or open another one
    CreateFile,    // go straight to creating a new wallet file
};

// Where the flow goes without a wallet. Callers that do not allow the start-up dialog give
// up once they named a path or the user cancelled the file dialog; only the New wallet
// command (no path, no start-up dialog) goes straight to creating a file.
FallbackStep StepForFallback(bool startupAllowed, bool pathEmpty, bool fileDialogCancelled);
