#include "walletui/WalletCommands.h"

#include "FlowSupport.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/Edition.h"
#include "walletui/ItemClipboard.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

namespace {

constexpr int kItemNotDeletedText = 900;

} // namespace

std::unique_ptr<CCard> PrepareNewCard(CDataLayer& wallet, int categoryId, QWidget* owner)
{
    if (categoryId <= 0) {
        return nullptr;
    }
    CCategory category;
    category.SetId(categoryId);
    if (wallet.Load(&category) != 1) {
        return nullptr;
    }
    QString templateId = FromText(category.GetTemplateId());
    if (!ChooseTemplate(&templateId, owner) || templateId.isEmpty()) {
        return nullptr;
    }
    CTemplate cardTemplate;
    cardTemplate.SetTemplateId(ToText(templateId));
    if (wallet.Load(&cardTemplate, 1) != 1) {
        return nullptr;
    }
    auto card = std::make_unique<CCard>();
    card->SetTemplateId(ToText(templateId));
    card->SetIconId(cardTemplate.GetIconId());
    card->SetIconPath(cardTemplate.GetIconPath());
    card->SetCategoryId(categoryId);
    card->SetTextColor(ToText(ColorToHtml(SystemWindowTextColor())));
    card->SetBackColor(ToText(ColorToHtml(SystemWindowColor())));
    return card;
}

bool ConfirmDelete(CItemData::Type type, QWidget* owner)
{
    const int question =
        type == CItemData::TypeCategory ? EditionStringId(EditionText::DeleteCategoryQuestion) : EditionStringId(EditionText::DeleteCardQuestion);
    // The device's message boxes name the program in their caption.
    const QString caption = IsDeviceEdition() ? LoadResString(kProgramTitleString) : QString();
    return platform::UiPrompts::current().message(
               platform::MessagePrompt{.text = LoadResString(question),
                                       .caption = caption,
                                       .icon = platform::PromptIcon::Warning,
                                       .buttons = platform::PromptButtons::YesNo,
                                       .owner = owner}) == platform::PromptAnswer::Yes;
}

bool DeleteCardFromWallet(CDataLayer& wallet, int cardId, QWidget* owner)
{
    if (wallet.DeleteCard(cardId) == 1) {
        return true;
    }
    ReportFailedWrite(wallet, owner, kItemNotDeletedText);
    return false;
}

void ForgetDeletedHeldItem(CItemClipboard& clipboard, CDataLayer& wallet)
{
    if (clipboard.GetMode() == CItemClipboard::ModeEmpty) {
        return;
    }
    const CItemData& held = clipboard.GetItem();
    if (!WalletPasteFacts(wallet).ItemExists(held.GetType(), held.GetId())) {
        clipboard.Clear();
    }
}

std::optional<PastedItem> PasteHeldItem(CItemClipboard& clipboard, CDataLayer& wallet,
                                        int targetCategory, QWidget* owner)
{
    if (!clipboard.Paste(wallet, targetCategory)) {
        ReportFailedWrite(wallet, owner);
        return std::nullopt;
    }
    PastedItem pasted{clipboard.GetItem(), clipboard.GetMode() == CItemClipboard::ModeCut};
    clipboard.Clear();
    return pasted;
}

void ShowCardSet(CCustomListCtrl& list, CCustomListCtrl::CardSet cardSet)
{
    const WaitCursor wait;
    list.SetCardSet(cardSet);
    list.ResetList();
    list.SetCategoryShown(0);
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCardList cards;
    const bool loaded =
        cardSet == CCustomListCtrl::CardSetRecent
            ? LoadRecentCards(*wallet, CAppSettings::current().MaxRecentCards, &cards) > 0
            : wallet->LoadFavoriteCards(&cards) != 0;
    if (loaded && cards.GetCount() > 0) {
        list.ShowCards(cards);
    }
}

void ShowStartupView(const CAppSettings& settings, CDataLayer* wallet,
                     const StartupViewSteps& steps)
{
    if (settings.StartsWith(StartupView::RecentCards) && wallet != nullptr &&
        LoadRecentCards(*wallet, settings.MaxRecentCards, nullptr) > 0) {
        steps.showRecentCards();
        return;
    }
    if (settings.StartsWith(StartupView::FavoriteCards) && steps.showFavoriteCards()) {
        return;
    }
    steps.showCategories();
}
