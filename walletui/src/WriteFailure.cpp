/*
 * Tells the user why a wallet read or write failed, choosing the message from the data layer's
 * last failure. The caption is the program title only on the device edition.
 */
#include "walletui/WriteFailure.h"

#include "brennic/DataLayer.h"
#include "walletui/StringTable.h"

namespace {

void ShowMessage(int textId, platform::PromptIcon icon, QWidget* owner)
{
    // Every message has a lone OK button and is owned by the given widget.
    platform::UiPrompts::current().message(
        platform::MessagePrompt{.text = LoadResString(textId),
                                .caption = EditionMessageCaption(),
                                .icon = icon,
                                .buttons = platform::PromptButtons::Ok,
                                .owner = owner});
}

} // namespace

QString EditionMessageCaption()
{
    return IsDeviceEdition() ? LoadResString(kProgramTitleString) : QString();
}

bool WalletChangedElsewhere(const CDataLayer& layer)
{
    return layer.GetLastFailure() == CDataLayer::FailureChangedElsewhere;
}

bool WalletDamaged(const CDataLayer& layer)
{
    return layer.GetLastFailure() == CDataLayer::FailureDamaged;
}

void ReportFailedWrite(const CDataLayer& layer, QWidget* owner, int genericTextId,
                       platform::PromptIcon genericIcon)
{
    // Changed-elsewhere is checked first, so only one message shows; a genericTextId of 0 with any
    // other failure shows nothing.
    if (WalletChangedElsewhere(layer)) {
        ShowMessage(kWalletChangedElsewhereText, platform::PromptIcon::Warning, owner);
    } else if (WalletDamaged(layer)) {
        ShowMessage(kWalletDamagedText, kWalletDamagedIcon, owner);
    } else if (genericTextId != 0) {
        ShowMessage(genericTextId, genericIcon, owner);
    }
}

// Reads report only damage; any other read failure shows nothing.
void ReportFailedRead(const CDataLayer& layer, QWidget* owner)
{
    if (WalletDamaged(layer)) {
        ShowMessage(kWalletDamagedText, kWalletDamagedIcon, owner);
    }
}
