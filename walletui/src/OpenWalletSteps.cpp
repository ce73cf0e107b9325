#include "walletui/OpenWalletSteps.h"

#include "brennic/DataLayer.h"
#include "walletui/WriteFailure.h"

using platform::PromptIcon;

namespace {

ConnectStep MessageStep(Edition edition, int deviceId, int desktopId, PromptIcon icon)
{
    return {ConnectReaction::Message, edition == Edition::Device ? deviceId : desktopId, icon};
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
        return MessageStep(edition, 138, 104, PromptIcon::Warning);
    case CDataLayer::ConnectInvalidFile:
        if (walletDamaged) {
            return {ConnectReaction::Message, kWalletDamagedText, PromptIcon::Warning};
        }
        return MessageStep(edition, 137, 103, PromptIcon::Warning);
    case CDataLayer::ConnectBusy:
        return {ConnectReaction::Busy, kWalletBusyText, PromptIcon::Warning};
    case CDataLayer::ConnectNeedsUpgrade:
        if (edition == Edition::Device) {
            return {ConnectReaction::Message, 160, PromptIcon::Stop};
        }
        if (upgradeTried) {
            return MessageStep(edition, 137, 103, PromptIcon::Warning);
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
    if (!pathEmpty || fileDialogCancelled) {
        return FallbackStep::GiveUp;
    }
    return FallbackStep::CreateFile;
}
