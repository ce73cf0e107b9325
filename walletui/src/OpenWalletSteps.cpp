/*
 * Turns a connect status from the data layer into the next step of opening a wallet. Statuses that
 * only need a message get the device or desktop text through MessageStep, and any unknown status
 * becomes Fallback, which StepForFallback then settles.
 */
#include "walletui/OpenWalletSteps.h"

#include "brennic/DataLayer.h"
#include "walletui/StringTable.h"
#include "walletui/WriteFailure.h"

using platform::PromptIcon;

namespace {

ConnectStep MessageStep(Edition edition, EditionString text, PromptIcon icon)
{
    // Each message has a separate string id for each edition, and every edition other than Device
    // takes the desktop id.
    return {ConnectReaction::Message, edition == Edition::Device ? text.deviceId : text.desktopId,
            icon};
}

} // namespace

ConnectStep StepForConnectStatus(int status, Edition edition, bool upgradeTried, bool walletDamaged)
{
    switch (status) {
    case CDataLayer::ConnectOk:
        return {ConnectReaction::Login};
    case CDataLayer::ConnectNoPassword:
        return {ConnectReaction::SetPassword};
    case CDataLayer::ConnectReadOnly:
        return MessageStep(edition, EditionText::ReadOnlyWallet, PromptIcon::Warning);
    case CDataLayer::ConnectInvalidFile:
        if (walletDamaged) {
            return {ConnectReaction::Message, kWalletDamagedText, kWalletDamagedIcon};
        }
        return MessageStep(edition, EditionText::NotAValidDataFile, PromptIcon::Warning);
    case CDataLayer::ConnectBusy:
        return {ConnectReaction::Busy, kWalletBusyText, PromptIcon::Warning};
    case CDataLayer::ConnectNeedsUpgrade:
        if (edition == Edition::Device) {
            return {ConnectReaction::Message, 160, PromptIcon::Stop};
        }
        // If the desktop wallet still needs an upgrade after one was tried, it is reported as not
        // a valid data file instead of being upgraded again.
        if (upgradeTried) {
            return MessageStep(edition, EditionText::NotAValidDataFile, PromptIcon::Warning);
        }
        return {ConnectReaction::Upgrade};
    default:
        return {ConnectReaction::Fallback};
    }
}

FallbackStep StepForFallback(bool startupAllowed, bool pathEmpty, bool fileDialogCancelled)
{
    if (startupAllowed) {
        return FallbackStep::StartupDialog;
    }
    // A path that was already named, or a cancelled file dialog, ends the attempt. Only an empty
    // path with no cancel leads to creating a file.
    if (!pathEmpty || fileDialogCancelled) {
        return FallbackStep::GiveUp;
    }
    return FallbackStep::CreateFile;
}
