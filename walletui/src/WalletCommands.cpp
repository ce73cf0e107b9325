#include "walletui/WalletCommands.h"

#include "FlowSupport.h"
#include "ItemViewSupport.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgCategory.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/RecentCards.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

#include <memory>

namespace {

using namespace RefusedWriteText;

// The wallet a command started on, while it is still the current one: a dialog the command
// ran may have ended with an idle shutdown, which closed it.
class CommandWallet
{
public:
    CommandWallet() : m_wallet(CurrentWallet()) {}

    [[nodiscard]] CDataLayer* get() const
    {
        return m_wallet != nullptr && CurrentWallet() == m_wallet ? m_wallet : nullptr;
    }

private:
    CDataLayer* m_wallet;
};

// A new card for the category: of the template the user chose (the category's own is offered
// first), with that template's icon and the system's window colours. None when the category
// or the template does not load, or the user cancelled.
std::unique_ptr<CCard> PrepareNewCard(const CommandWallet& wallet, int categoryId, QWidget* owner)
{
    CDataLayer* layer = wallet.get();
    if (layer == nullptr || categoryId <= 0) {
        return nullptr;
    }
    CCategory category;
    category.SetId(categoryId);
    if (!ReadForUser(*layer, owner, [&] { return layer->Load(&category) == 1; })) {
        return nullptr;
    }
    QString templateId = FromText(category.GetTemplateId());
    if (!ChooseTemplate(&templateId, owner) || templateId.isEmpty()) {
        return nullptr;
    }
    layer = wallet.get();
    CTemplate cardTemplate;
    cardTemplate.SetTemplateId(ToText(templateId));
    if (layer == nullptr ||
        !ReadForUser(*layer, owner, [&] { return layer->Load(&cardTemplate, 1) == 1; })) {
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

// Whether two loads of a template found the same stored template: header and fields.
bool SameTemplate(const CTemplate& left, const CTemplate& right)
{
    const CFieldList& leftFields = *left.GetFields();
    const CFieldList& rightFields = *right.GetFields();
    if (QStringView(left.GetName()) != QStringView(right.GetName()) ||
        left.GetIconId() != right.GetIconId() ||
        QStringView(left.GetIconPath()) != QStringView(right.GetIconPath()) ||
        leftFields.GetCount() != rightFields.GetCount()) {
        return false;
    }
    for (int index = 0; index < leftFields.GetCount(); ++index) {
        const CField& a = *leftFields.GetFieldByIndex(index);
        const CField& b = *rightFields.GetFieldByIndex(index);
        if (a.GetId() != b.GetId() || a.GetOrder() != b.GetOrder() ||
            a.GetFieldType() != b.GetFieldType() ||
            QStringView(a.GetName()) != QStringView(b.GetName())) {
            return false;
        }
    }
    return true;
}

// The card's template as the card editor shows it, to tell whether another program changed
// it while the user edited the card.
class EditedTemplate
{
public:
    // Reads the card's template as the user needs it. False when the wallet refused it (the
    // user is then told: a damaged wallet, one held by another program, or one whose password
    // another program changed), so that no editor opens on a card it cannot show whole. A
    // template that is not there is left to the editor.
    [[nodiscard]] bool Read(CDataLayer& wallet, const CCard& card, QWidget* owner)
    {
        return ReadForUser(wallet, owner, [&] {
            m_template = Load(wallet, card);
            return m_template != nullptr || wallet.GetLastFailure() == CDataLayer::FailureNone;
        });
    }

    // Whether the wallet now holds another version of the template, which this follows from
    // now on. The card gives up its values of the fields that version no longer has: the
    // other program took them away with the fields.
    bool FollowChange(CDataLayer& wallet, CCard& card)
    {
        std::unique_ptr<CTemplate> stored = Load(wallet, card);
        if (m_template == nullptr || stored == nullptr || SameTemplate(*m_template, *stored)) {
            return false;
        }
        const CFieldList& before = *m_template->GetFields();
        for (int index = 0; index < before.GetCount(); ++index) {
            const int id = before.GetFieldByIndex(index)->GetId();
            CField* value = card.GetFields()->GetFieldById(id, 0);
            if (value != nullptr && stored->GetFields()->GetFieldById(id, 0) == nullptr) {
                value->SetValue(u"");
            }
        }
        m_template = std::move(stored);
        return true;
    }

private:
    static std::unique_ptr<CTemplate> Load(CDataLayer& wallet, const CCard& card)
    {
        auto loaded = std::make_unique<CTemplate>();
        loaded->SetTemplateId(card.GetTemplateId());
        return wallet.Load(loaded.get(), 0) == 1 ? std::move(loaded) : nullptr;
    }

    std::unique_ptr<CTemplate> m_template;
};

// Asks whether the category or card may be deleted; true for Yes.
bool ConfirmDelete(CItemData::Type type, QWidget* owner)
{
    const int question =
        EditionStringId(type == CItemData::TypeCategory ? EditionText::DeleteCategoryQuestion
                                                        : EditionText::DeleteCardQuestion);
    return platform::UiPrompts::current().message(
               platform::MessagePrompt{.text = LoadResString(question),
                                       .caption = EditionMessageCaption(),
                                       .icon = platform::PromptIcon::Warning,
                                       .buttons = platform::PromptButtons::YesNo,
                                       .owner = owner}) == platform::PromptAnswer::Yes;
}

// After a delete: the held item went with the deleted one when the wallet no longer has it
// (the deleted item itself, or anything of a deleted subtree); another item that shares the
// id stays held.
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

} // namespace

CItemData* ItemCommandTarget::Selection() const
{
    if (m_tree != nullptr) {
        return m_tree->GetSelectedItemData();
    }
    return m_list != nullptr ? m_list->GetSelectedItemData() : nullptr;
}

int ItemCommandTarget::NewCardCategory() const
{
    if (m_tree != nullptr && m_tree->GetSelectedType() == CItemData::TypeNone) {
        return 0;
    }
    return PasteTarget();
}

int ItemCommandTarget::NewCategoryParent() const
{
    if (m_tree != nullptr) {
        return m_tree->IsCategorySelected() ? m_tree->GetSelectedId() : 0;
    }
    return m_list != nullptr ? m_list->GetCategoryId() : 0;
}

int ItemCommandTarget::PasteTarget() const
{
    if (m_tree != nullptr) {
        return TreePasteTarget(m_tree->GetSelectedType(), m_tree->GetSelectedId(),
                               m_tree->GetSelectedParentId());
    }
    return m_list != nullptr ? m_list->GetCategoryId() : 0;
}

bool ItemCommandTarget::CanPaste() const
{
    if (m_tree == nullptr && m_list == nullptr) {
        return false;
    }
    const CItemData* selected = Selection();
    return ItemClipboardCanPaste(PasteTarget(),
                                 selected != nullptr ? selected->GetType() : CItemData::TypeNone);
}

bool ItemCommandTarget::HoldSelection(CItemClipboard::Mode mode) const
{
    const bool cut = mode == CItemClipboard::ModeCut;
    if (m_tree != nullptr) {
        return cut ? m_tree->CutSelected() : m_tree->CopySelected();
    }
    if (m_list != nullptr) {
        return cut ? m_list->CutSelected() : m_list->CopySelected();
    }
    return false;
}

bool ItemCommandViews::CanPasteHere() const
{
    const CItemData* selected = CommandSelection();
    return ItemClipboardCanPaste(PasteTarget(),
                                 selected != nullptr ? selected->GetType() : CItemData::TypeNone);
}

bool ItemCommandHandlers::CanPaste() const
{
    return m_views.CanPasteHere();
}

void ItemCommandHandlers::NewCard()
{
    RestartIdleCountdown();
    const CommandWallet wallet;
    if (const std::unique_ptr<CCard> card =
            PrepareNewCard(wallet, m_views.NewCardCategory(), m_views.CommandOwner())) {
        (void)EditCard(*card, true);
    }
}

void ItemCommandHandlers::NewCategory()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    CCategory category;
    category.SetCategoryId(m_views.NewCategoryParent());
    (void)EditCategory(category);
}

void ItemCommandHandlers::EditSelected()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const CItemData* selected = m_views.CommandSelection();
    if (wallet == nullptr || selected == nullptr) {
        return;
    }
    if (selected->GetType() == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(selected->GetId());
        if (ReadForUser(*wallet, m_views.CommandOwner(),
                        [&] { return wallet->Load(&category) == 1; })) {
            (void)EditCategory(category);
        }
    } else if (selected->GetType() == CItemData::TypeCard) {
        CCard card;
        if (LoadCardForUser(*wallet, selected->GetId(), card, m_views.CommandOwner())) {
            (void)EditCard(card, true);
        }
    }
}

bool ItemCommandHandlers::EditCard(CCard& card, bool editMode)
{
    RestartIdleCountdown();
    const CommandWallet wallet;
    if (wallet.get() == nullptr) {
        return false;
    }
    EditedTemplate edited;
    if (!edited.Read(*wallet.get(), card, m_views.CommandOwner())) {
        return false;
    }
    const bool isNew = card.GetId() <= 0;
    if (isNew) {
        editMode = true;
    } else {
        RecordViewedCard(*wallet.get(), static_cast<int>(card.GetId()));
    }
    for (;;) {
        const CardEditorEnd end = m_views.RunCardEditor(card, editMode);
        CDataLayer* layer = wallet.get();
        if (layer == nullptr || end == CardEditorEnd::Cancelled) {
            return false;
        }
        if (!editMode) {
            return end == CardEditorEnd::ReopenToEdit ? EditCard(card, true) : true;
        }
        if (card.IsDirty() == 0) {
            return false;
        }
        if (WriteForUser(
                *layer, m_views.CommandOwner(), [&] { return layer->Save(&card) == 1; },
                CardNotSaved)) {
            m_views.ShowSavedCard(card, isNew);
            return true;
        }
        // The edits stay in the card and the editor opens on them again: also when another
        // program changed the card's template meanwhile, on the template as it is now.
        if (WalletChangedElsewhere(*layer) && !edited.FollowChange(*layer, card)) {
            return false;
        }
    }
}

bool ItemCommandHandlers::EditCategory(CCategory& category)
{
    RestartIdleCountdown();
    const CommandWallet wallet;
    if (wallet.get() == nullptr) {
        return false;
    }
    bool accepted = false;
    {
        CDlgCategory dialog(category, m_views.CommandOwner());
        accepted = dialog.OffersTemplates() && dialog.exec() == QDialog::Accepted;
    }
    CDataLayer* layer = wallet.get();
    if (layer == nullptr || !accepted || category.IsDirty() == 0) {
        return false;
    }
    const bool isNew = category.GetId() <= 0;
    if (!WriteForUser(
            *layer, m_views.CommandOwner(), [&] { return layer->Save(&category) == 1; },
            CategoryNotSaved)) {
        return false;
    }
    m_views.ShowSavedCategory(category, isNew);
    return true;
}

void ItemCommandHandlers::Paste()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    // Whether the held item may go there is read from the wallet too.
    bool canPaste = false;
    if (!ReadForUser(*wallet, m_views.CommandOwner(),
                     [&] {
                         canPaste = CanPaste();
                         return canPaste || wallet->GetLastFailure() == CDataLayer::FailureNone;
                     }) ||
        !canPaste) {
        return;
    }
    CItemClipboard& clipboard = CItemClipboard::current();
    if (!WriteForUser(
            *wallet, m_views.CommandOwner(),
            [&] { return clipboard.Paste(*wallet, m_views.PasteTarget()); }, ItemNotPasted)) {
        return;
    }
    // A held item is pasted at most once, a copy included.
    const CItemData held = clipboard.GetItem();
    const bool moved = clipboard.GetMode() == CItemClipboard::ModeCut;
    clipboard.Clear();
    if (held.GetType() == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(held.GetId());
        if (ReadForUser(*wallet, m_views.CommandOwner(),
                        [&] { return wallet->Load(&category) == 1; })) {
            m_views.ShowPastedCategory(category);
        }
    } else if (held.GetType() == CItemData::TypeCard) {
        CCard card;
        card.SetId(held.GetId());
        if (ReadForUser(*wallet, m_views.CommandOwner(),
                        [&] { return wallet->Load(&card, 1) == 1; })) {
            m_views.ShowPastedCard(card, moved);
        }
    }
}

void ItemCommandHandlers::Delete()
{
    RestartIdleCountdown();
    const CItemData* selected = m_views.CommandSelection();
    if (CurrentWallet() == nullptr || selected == nullptr || selected->GetId() <= 0) {
        return;
    }
    const CItemData::Type type = selected->GetType();
    const int id = selected->GetId();
    if (type != CItemData::TypeCategory && type != CItemData::TypeCard) {
        return;
    }
    const CommandWallet wallet;
    QWidget* owner = m_views.CommandOwner();
    if (!ConfirmDelete(type, owner) || wallet.get() == nullptr) {
        return;
    }
    CDataLayer& layer = *wallet.get();
    CCustomTreeCtrl& tree = m_views.CategoryTree();
    if (type == CItemData::TypeCategory) {
        QTreeWidgetItem* item = tree.FindItem(CItemData::TypeCategory, id);
        // A refused delete has told the user and rebuilt the tree from the wallet.
        if (item == nullptr || !tree.DeleteFromWallet(item)) {
            m_views.ShowRefusedSubtreeDelete();
            return;
        }
    } else {
        if (!WriteForUser(
                layer, owner, [&] { return layer.DeleteCard(id) == 1; }, ItemNotDeleted)) {
            return;
        }
        tree.RemoveItem(type, id);
    }
    m_views.ShowDeletedItem(type, id);
    ForgetDeletedHeldItem(CItemClipboard::current(), layer);
}

void ItemCommandHandlers::ToggleFavorite()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const CItemData* selected = m_views.CommandSelection();
    if (wallet == nullptr || selected == nullptr || selected->GetType() != CItemData::TypeCard) {
        return;
    }
    const int cardId = selected->GetId();
    const bool favorite = !selected->IsFavorite();
    if (!WriteForUser(
            *wallet, m_views.CommandOwner(),
            [&] { return wallet->MakeFavorite(cardId, favorite ? 1 : 0) == 1; },
            FavoriteNotChanged)) {
        return;
    }
    m_views.ShowFavorite(cardId, favorite);
}

void ItemCommandHandlers::Cut()
{
    RestartIdleCountdown();
    // Nothing selected holds nothing, and the rules grey the command then: nothing to tell.
    (void)m_views.HoldSelection(CItemClipboard::ModeCut);
}

void ItemCommandHandlers::Copy()
{
    RestartIdleCountdown();
    // As for Cut; a selected category is never copied, and Copy is greyed for it.
    (void)m_views.HoldSelection(CItemClipboard::ModeCopy);
}

bool LoadCardForUser(CDataLayer& wallet, int cardId, CCard& card, QWidget* owner)
{
    card.SetId(cardId);
    return ReadForUser(wallet, owner, [&] { return wallet.Load(&card, 0) == 1; });
}

bool ShowCardSet(CCustomListCtrl& list, CCustomListCtrl::CardSet cardSet)
{
    CDataLayer* wallet = CurrentWallet();
    auto cards = std::make_unique<CCardList>();
    if (wallet != nullptr) {
        const WalletAction action(*wallet);
        const bool read = ReadForUser(*wallet, list.window(), [&] {
            cards = std::make_unique<CCardList>();
            return cardSet == CCustomListCtrl::CardSetRecent
                       ? LoadRecentCards(*wallet, CAppSettings::current().MaxRecentCards,
                                         cards.get()) >= 0
                       : wallet->LoadFavoriteCards(cards.get()) != 0;
        });
        if (!read && !WalletDamaged(*wallet)) {
            return false;
        }
        if (!read) {
            cards = std::make_unique<CCardList>();
        }
    }
    const WaitCursor wait;
    list.SetCardSet(cardSet);
    list.ResetList();
    list.SetCategoryShown(0);
    if (cards->GetCount() > 0) {
        list.ShowCards(*cards);
    }
    return true;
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
