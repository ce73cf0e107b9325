// The main frame's command handlers and the operations the commands share with the panes
// and the shared dialogs: editing a card or a category, and the paste test.

#include "CardsView.h"
#include "DesktopCommands.h"
#include "DetailsView.h"
#include "DlgCard.h"
#include "DlgDbInfo.h"
#include "DlgOptions.h"
#include "DlgTemplatesCurrView.h"
#include "HarbelLibrary.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "PageNavigator.h"
#include "RememberedPassword.h"
#include "TemplatesView.h"
#include "WebLinks.h"
#include "WizardBinding.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/ShellOpen.h"
#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgFind.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/OpenWallet.h"
#include "walletui/PasswordChange.h"
#include "walletui/PasswordGenerator.h"
#include "walletui/RecentCards.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/WriteFailure.h"

namespace {

constexpr int kCardNotSaved = 901;

// The category a paste or a new item goes to from the tree: the selected category, or the
// category of a selected card.
int TreeTargetCategory(const CCustomTreeCtrl& tree)
{
    return TreePasteTarget(tree.GetSelectedType(), tree.GetSelectedId(),
                           tree.GetSelectedParentId());
}

// Cut or copy: the focused view puts its selected item into the item clipboard.
void SelectionToClipboard(const CMainFrame& frame, int mode)
{
    const bool cut = mode == CItemClipboard::ModeCut;
    switch (FocusedItemView(frame)) {
    case CommandFocus::CategoryTree: {
        CCustomTreeCtrl& tree = frame.Categories().Tree();
        cut ? tree.CutSelected() : tree.CopySelected();
        break;
    }
    case CommandFocus::CardList: {
        CCustomListCtrl& list = frame.CardsView()->List();
        cut ? list.CutSelected() : list.CopySelected();
        break;
    }
    case CommandFocus::None:
        break;
    }
}

} // namespace

bool CMainFrame::CanPaste() const
{
    return CanPasteInto(FocusedItemView(*this));
}

bool CMainFrame::CanPasteInto(CommandFocus view) const
{
    const CItemClipboard& clipboard = CItemClipboard::current();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    switch (view) {
    case CommandFocus::CategoryTree: {
        const CCustomTreeCtrl& tree = m_dlgCategories->Tree();
        return clipboard.CanPaste(*wallet, TreeTargetCategory(tree), tree.GetSelectedType());
    }
    case CommandFocus::CardList: {
        if (m_pCardsView == nullptr) {
            return false;
        }
        const CCustomListCtrl& list = m_pCardsView->List();
        return clipboard.CanPaste(*wallet, list.GetCategoryId(), list.GetSelectedType());
    }
    case CommandFocus::None:
        break;
    }
    return false;
}

void CMainFrame::OnNewWallet()
{
    OpenWallet(QString(), false);
}

void CMainFrame::OnChangePassword()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    QString newPassword;
    const PasswordChangeResult result = ChangePasswordFlow(
        *wallet,
        [&newPassword](CDataLayer& layer) { return SetPasswordFlow(layer, {}, &newPassword); },
        this);
    if (result == PasswordChangeResult::Changed &&
        !ReplaceRememberedPassword(*wallet, newPassword)) {
        ReportPasswordNotForgotten(this);
    }
}

void CMainFrame::OnWalletInformation()
{
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgDbInfo dialog(this);
    dialog.exec();
}

void CMainFrame::OnSynchronizeWallet()
{
    const IdleCountdownSuspension suspension;
    // The flow itself tells the user what it could not do and shows whatever is open after.
    (void)::LaunchSyncFlow();
}

void CMainFrame::OnImportExport()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    const IdleCountdownSuspension suspension;
    if (harbel::DoImportExport(*wallet) != 0) {
        RefreshAfterOpen();
    }
}

void CMainFrame::OnEditCut()
{
    SelectionToClipboard(*this, CItemClipboard::ModeCut);
}

void CMainFrame::OnEditCopy()
{
    SelectionToClipboard(*this, CItemClipboard::ModeCopy);
}

void CMainFrame::OnEditPaste()
{
    if (!CanPaste()) {
        return;
    }
    CItemClipboard& clipboard = CItemClipboard::current();
    CDataLayer& wallet = *CurrentWallet();
    CCustomTreeCtrl& tree = m_dlgCategories->Tree();
    const int target = FocusedItemView(*this) == CommandFocus::CategoryTree
                           ? TreeTargetCategory(tree)
                           : m_pCardsView->List().GetCategoryId();
    const std::optional<PastedItem> pasted = PasteHeldItem(clipboard, wallet, target, this);
    if (!pasted) {
        return;
    }
    const CItemData& held = pasted->item;
    const bool moved = pasted->moved;
    CCustomListCtrl* list = m_pCardsView != nullptr ? &m_pCardsView->List() : nullptr;
    if (held.GetType() == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(held.GetId());
        if (wallet.Load(&category) != 1) {
            return;
        }
        if (list != nullptr) {
            list->AddCategoryItem(category);
        }
        tree.PasteItem(CItemData::TypeCategory, held.GetId(), category.GetCategoryId());
    } else if (held.GetType() == CItemData::TypeCard) {
        CCard card;
        card.SetId(held.GetId());
        if (wallet.Load(&card, 1) != 1) {
            return;
        }
        if (list != nullptr) {
            list->AddCardItem(card);
        }
        if (moved) {
            tree.PasteItem(CItemData::TypeCard, held.GetId(), card.GetCategoryId());
        } else {
            tree.AddCardItem(card);
        }
    }
}

void CMainFrame::OnDelete()
{
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (m_pTemplatesView != nullptr) {
            m_pTemplatesView->DeleteSelected();
        }
        return;
    }
    const CommandFocus focus = FocusedItemView(*this);
    const CItemData* item = FocusedSelection(*this);
    if (item == nullptr || item->GetType() == CItemData::TypeNone) {
        return;
    }
    DeleteCategoryOrCard(item->GetType(), item->GetId());
    if (focus == CommandFocus::CategoryTree) {
        m_dlgCategories->Tree().setFocus();
    } else if (m_pCardsView != nullptr) {
        m_pCardsView->List().setFocus();
    }
}

void CMainFrame::DeleteCategoryOrCard(CItemData::Type type, int id)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCustomTreeCtrl& tree = m_dlgCategories->Tree();
    if (type == CItemData::TypeCategory) {
        if (!ConfirmDelete(type, this)) {
            return;
        }
        QTreeWidgetItem* treeItem = tree.FindItem(CItemData::TypeCategory, id);
        if (treeItem == nullptr || !tree.DeleteFromWallet(treeItem)) {
            return;
        }
    } else if (type == CItemData::TypeCard) {
        if (!ConfirmDelete(type, this) || !DeleteCardFromWallet(*wallet, id, this)) {
            return;
        }
        tree.RemoveItem(type, id);
    } else {
        return;
    }
    OnItemDeleted(type, id);
}

void CMainFrame::OnItemDeleted(CItemData::Type type, int id)
{
    if (m_pCardsView != nullptr) {
        m_pCardsView->List().RemoveItem(type, id);
        // The recent and favourite card sets may hold cards of the deleted subtree.
        if (type == CItemData::TypeCategory &&
            m_pCardsView->DisplayMode() != CCustomListCtrl::CardSetCategory) {
            m_pCardsView->Refresh();
        }
    }
    if (CDataLayer* wallet = CurrentWallet()) {
        ForgetDeletedHeldItem(CItemClipboard::current(), *wallet);
    }
}

void CMainFrame::OnEditSelected()
{
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (m_pTemplatesView != nullptr) {
            m_pTemplatesView->EditSelected();
        }
        return;
    }
    switch (FocusedItemView(*this)) {
    case CommandFocus::CardList:
        if (m_pCardsView->List().IsCardSelected()) {
            m_pCardsView->OnDblClkCardList();
        }
        break;
    case CommandFocus::CategoryTree: {
        CDataLayer* wallet = CurrentWallet();
        CCustomTreeCtrl& tree = m_dlgCategories->Tree();
        if (wallet == nullptr || !tree.IsCategorySelected()) {
            break;
        }
        CCategory category;
        category.SetId(tree.GetSelectedId());
        if (wallet->Load(&category) == 1) {
            EditCategory(category);
        }
        break;
    }
    case CommandFocus::None:
        break;
    }
}

void CMainFrame::OnNewCategory()
{
    int parentId = 0;
    switch (FocusedItemView(*this)) {
    case CommandFocus::CategoryTree:
        if (m_dlgCategories->Tree().IsCategorySelected()) {
            parentId = m_dlgCategories->Tree().GetSelectedId();
        }
        break;
    case CommandFocus::CardList:
        parentId = m_pCardsView->List().GetCategoryId();
        break;
    case CommandFocus::None:
        break;
    }
    CCategory category;
    category.SetCategoryId(parentId);
    if (EditCategory(category)) {
        m_dlgCategories->Tree().AddCategoryItem(category);
    }
}

bool CMainFrame::EditCategory(CCategory& category)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    CDlgCategory dialog(category, this);
    if (dialog.exec() != QDialog::Accepted || category.IsDirty() == 0) {
        return false;
    }
    if (wallet->Save(&category) != 1) {
        ReportFailedWrite(*wallet, this);
        return false;
    }
    CCustomTreeCtrl& tree = m_dlgCategories->Tree();
    tree.UpdateCardItem(category);
    tree.setFocus();
    return true;
}

void CMainFrame::OnNewCard()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    int categoryId = 0;
    switch (FocusedItemView(*this)) {
    case CommandFocus::CategoryTree: {
        const CCustomTreeCtrl& tree = m_dlgCategories->Tree();
        if (tree.GetSelectedType() != CItemData::TypeNone) {
            categoryId = TreeTargetCategory(tree);
        }
        break;
    }
    case CommandFocus::CardList:
        categoryId = m_pCardsView->List().GetCategoryId();
        break;
    case CommandFocus::None:
        break;
    }
    if (const std::unique_ptr<CCard> card = PrepareNewCard(*wallet, categoryId, this)) {
        EditCard(*card);
    }
}

void CMainFrame::OnToggleFavorite()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || m_pCardsView == nullptr ||
        FocusedItemView(*this) != CommandFocus::CardList) {
        return;
    }
    CCustomListCtrl& list = m_pCardsView->List();
    CItemData* item = list.GetSelectedItemData();
    if (item == nullptr || item->GetType() != CItemData::TypeCard) {
        return;
    }
    const bool favorite = !item->IsFavorite();
    if (wallet->MakeFavorite(item->GetId(), favorite ? 1 : 0) != 1) {
        return;
    }
    item->SetFavorite(favorite);
    if (!favorite && m_pCardsView->DisplayMode() == CCustomListCtrl::CardSetFavorites) {
        list.RemoveItem(CItemData::TypeCard, item->GetId());
    }
}

void CMainFrame::OnFind()
{
    CDlgFind dialog(this);
    dialog.exec();
}

void CMainFrame::OnTogglePasswords()
{
    CCardInspector& inspector = m_pDetailsView->Inspector();
    if (inspector.HasCard()) {
        inspector.TogglePasswordMasks();
    }
}

void CMainFrame::OnViewPage(int commandId)
{
    SelectNavigatorPage(commandId == CommandId::TemplatesPage ? NavigatorPage::Templates
                                                              : NavigatorPage::Categories);
}

void CMainFrame::OnViewIconSize(int commandId)
{
    CAppSettings& settings = CAppSettings::current();
    const bool small = commandId == CommandId::SmallIcons;
    if (SelectedNavigatorPage() == NavigatorPage::Templates) {
        if (settings.TemplatesViewSmallIcons == small) {
            return;
        }
        settings.TemplatesViewSmallIcons = small;
        m_dlgTemplatesCurrView->ApplyIconSize();
        return;
    }
    if (settings.CardsViewSmallIcons == small) {
        return;
    }
    settings.CardsViewSmallIcons = small;
    if (m_pCardsView != nullptr) {
        m_pCardsView->Refresh();
        SetListViewStyle(&m_pCardsView->List(), small ? ListViewStyle::List : ListViewStyle::Icon);
    }
}

void CMainFrame::OnPasswordGenerator()
{
    ShowPasswordGenerator(this);
}

void CMainFrame::OnHelpLink(int commandId)
{
    if (const std::optional<int> link = WebLinkOfCommand(commandId)) {
        platform::ShellOpen::open(::GetWebLink(*link));
    }
}

void CMainFrame::OnOptions()
{
    CDlgOptions dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        StartIdleTimerBySettings();
    }
}

void CMainFrame::StartIdleTimerBySettings()
{
    m_idleTimer.stop();
    if (CAppSettings::current().AutoShutdown) {
        RestartIdleCountdown();
        m_idleTimer.start();
    }
}

void CMainFrame::EditCardById(int cardId)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCard card;
    card.SetId(cardId);
    if (wallet->Load(&card, 0) != 0) {
        EditCard(card);
    }
}

bool CMainFrame::EditCard(CCard& card)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    const bool isNew = card.GetId() <= 0;
    if (!isNew) {
        RecordViewedCard(*wallet, static_cast<int>(card.GetId()));
    }
    // A save the wallet refuses is reported and the dialog comes back with the edits, until
    // the card is saved or the user gives up.
    for (;;) {
        CDlgCard dialog(card, this);
        if (dialog.exec() != QDialog::Accepted || card.IsDirty() == 0) {
            return false;
        }
        bool saved = false;
        {
            const WaitCursor waitCursor;
            saved = wallet->Save(&card) == 1;
        }
        if (saved) {
            break;
        }
        ReportFailedWrite(*wallet, this, kCardNotSaved);
        // Every further save would be refused the same way.
        if (WalletChangedElsewhere(*wallet)) {
            return false;
        }
    }
    ShowSavedCard(card, isNew);
    return true;
}

void CMainFrame::ShowSavedCard(CCard& card, bool isNew)
{
    if (m_pCardsView != nullptr) {
        CCustomListCtrl& list = m_pCardsView->List();
        if (isNew) {
            list.AddCardItem(card);
            m_dlgCategories->Tree().AddCardItem(card);
        } else {
            list.UpdateCardItem(card);
            if (card.IsFavorite() == 0 &&
                m_pCardsView->DisplayMode() == CCustomListCtrl::CardSetFavorites) {
                list.RemoveItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
            }
        }
    }
    CCardInspector& inspector = m_pDetailsView->Inspector();
    inspector.SetWallet(CurrentWallet());
    inspector.ShowCard(&card);
    ShowNotes(FromText(card.GetNotes()));
}
