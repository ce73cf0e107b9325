#include "walletui/WriteFailure.h"

#include "brennic/DataLayer.h"
#include "walletui/StringTable.h"

bool WalletChangedElsewhere(const CDataLayer& layer)
{
    return layer.GetLastFailure() == CDataLayer::FailureChangedElsewhere;
}

void ReportFailedWrite(const CDataLayer& layer, QWidget* owner, int genericTextId,
                       platform::PromptIcon genericIcon)
{
    const bool changedElsewhere = WalletChangedElsewhere(layer);
    if (!changedElsewhere && genericTextId == 0) {
        return;
    }
    platform::UiPrompts::current().message(platform::MessagePrompt{
        .text = LoadResString(changedElsewhere ? kWalletChangedElsewhereText : genericTextId),
        .icon = changedElsewhere ? platform::PromptIcon::Warning : genericIcon,
        .buttons = platform::PromptButtons::Ok,
        .owner = owner});
}
