#include "walletui/WriteFailure.h"

#include "brennic/DataLayer.h"
#include "walletui/StringTable.h"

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
    int textId = genericTextId;
    platform::PromptIcon icon = genericIcon;
    if (WalletChangedElsewhere(layer)) {
        textId = kWalletChangedElsewhereText;
        icon = platform::PromptIcon::Warning;
    } else if (WalletDamaged(layer)) {
        textId = kWalletDamagedText;
        icon = platform::PromptIcon::Stop;
    }
    if (textId == 0) {
        return;
    }
    platform::UiPrompts::current().message(
        platform::MessagePrompt{.text = LoadResString(textId),
                                .caption = EditionMessageCaption(),
                                .icon = icon,
                                .buttons = platform::PromptButtons::Ok,
                                .owner = owner});
}
