// The main frame's command handlers and the operations the commands share: editing a
// category and the paste test.

#include "walletui/CommandIds.h"
#include "DlgListView.h"
#include "DlgOptions.h"
#include "DlgTemplateManager.h"
#include "DlgTreeView.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "platform/UiPrompts.h"
#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgFind.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/OpenWallet.h"
#include "walletui/PasswordChange.h"
#include "walletui/PasswordGenerator.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/StringTable.h"
#include "walletui/TemplateTasks.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <QApplication>

void CMainFrame::OnCommand(int commandId)
{
    namespace Id = DeviceCommand;
    switch (commandId) {
    case Id::NewWallet:
        OnNewWallet();
        break;
    case Id::OpenWallet:
        RestartIdleCountdown();
        emit openWalletRequested();
        break;
    case Id::About:
        RestartIdleCountdown();
        emit aboutRequested();
        break;
    case Id::Exit:
        close();
        break;
    case Id::ChangePassword:
        OnChangePassword();
        break;
    case Id::Find:
        OnFind();
        break;
    case Id::ManageTemplates:
        OnManageTemplates();
        break;
    case Id::PasswordGenerator:
        OnPasswordGenerator();
        break;
    case Id::Options:
        OnOptions();
        break;
    case Id::Up:
        OnUp();
        break;
    case Id::Cut:
        OnEditCut();
        break;
    case Id::Copy:
        OnEditCopy();
        break;
    case Id::Paste:
        OnEditPaste();
        break;
    case Id::Delete:
        OnDelete();
        break;
    case Id::NewCard:
        OnNewCard();
        break;
    case Id::NewCategory:
        OnNewCategory();
        break;
    case Id::EditSelected:
        OnEditSelected();
        break;
    case Id::Favorite:
        OnToggleFavorite();
        break;
    case Id::RecentCards:
    case Id::FavoriteCards:
    case Id::Categories:
        OnViewCardList(commandId);
        break;
    case Id::ViewToggle:
    case Id::TreeView:
    case Id::ListView:
        OnToggleView();
        break;
    default:
        break;
    }
    UpdateCommandUI();
}

CItemData::Type CMainFrame::SelectedType() const
{
    return IsTreeShown() ? m_pTreeView->Tree().GetSelectedType()
                         : m_pListView->List().GetSelectedType();
}

int CMainFrame::SelectedId() const
{
    return IsTreeShown() ? m_pTreeView->Tree().GetSelectedId()
                         : m_pListView->List().GetSelectedId();
}

int CMainFrame::TreeTargetCategory() const
{
    const CCustomTreeCtrl& tree = m_pTreeView->Tree();
    return TreePasteTarget(tree.GetSelectedType(), tree.GetSelectedId(),
                           tree.GetSelectedParentId());
}

bool CMainFrame::CanPaste() const
{
    CItemClipboard& clipboard = CItemClipboard::current();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || m_pActiveView == nullptr) {
        return false;
    }
    if (IsTreeShown()) {
        return clipboard.CanPaste(*wallet, TreeTargetCategory(),
                                  m_pTreeView->Tree().GetSelectedType());
    }
    const CCustomListCtrl& list = m_pListView->List();
    return clipboard.CanPaste(*wallet, list.GetCategoryId(), list.GetSelectedType());
}

bool CMainFrame::EditCategory(CCategory& category)
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return false;
    }
    CDlgCategory dialog(category, this);
    if (dialog.exec() != QDialog::Accepted || category.IsDirty() == 0 ||
        CurrentWallet() != wallet || wallet->Save(&category) != 1) {
        return false;
    }
    m_pTreeView->Tree().UpdateCardItem(category);
    m_pListView->List().UpdateCardItem(category);
    return true;
}

void CMainFrame::OnNewWallet()
{
    RestartIdleCountdown();
    OpenWallet(QString(), false);
}

void CMainFrame::OnChangePassword()
{
    if (CDataLayer* wallet = CurrentWallet()) {
        ChangePasswordFlow(
            *wallet, [](CDataLayer& layer) { return SetPasswordFlow(layer); }, this);
    }
}

void CMainFrame::OnFind()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgFind dialog(this);
    dialog.exec();
}

void CMainFrame::OnManageTemplates()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    CDlgTemplateManager dialog(this);
    dialog.exec();
}

void CMainFrame::OnPasswordGenerator()
{
    RestartIdleCountdown();
    ShowPasswordGenerator(this);
}

void CMainFrame::OnOptions()
{
    RestartIdleCountdown();
    CAppSettings& settings = CAppSettings::current();
    const bool smallIcons = settings.CardsViewSmallIcons;
    {
        CDlgOptions sheet(settings, this);
        if (sheet.exec() != QDialog::Accepted) {
            return;
        }
    }
    m_idleTimer.stop();
    settings.Save();
    settings.NotifyChanged();
    if (settings.CardsViewSmallIcons != smallIcons) {
        m_pListView->List().ShowCategory(0);
    }
    StartIdleTimerBySettings();
}

void CMainFrame::OnUp()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const int categoryId = m_pListView->List().GetCategoryId();
    if (IsTreeShown() || wallet == nullptr || categoryId <= 0) {
        return;
    }
    CCategory category;
    category.SetId(categoryId);
    if (wallet->Load(&category) == 1) {
        m_pListView->List().ShowCategory(category.GetCategoryId());
    }
}

void CMainFrame::OnEditCut()
{
    RestartIdleCountdown();
    IsTreeShown() ? m_pTreeView->Tree().CutSelected() : m_pListView->List().CutSelected();
}

void CMainFrame::OnEditCopy()
{
    RestartIdleCountdown();
    IsTreeShown() ? m_pTreeView->Tree().CopySelected() : m_pListView->List().CopySelected();
}

void CMainFrame::OnEditPaste()
{
    RestartIdleCountdown();
    CItemClipboard& clipboard = CItemClipboard::current();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || !CanPaste()) {
        return;
    }
    const int target = IsTreeShown() ? TreeTargetCategory() : m_pListView->List().GetCategoryId();
    const std::optional<PastedItem> pasted = PasteHeldItem(clipboard, *wallet, target, this);
    if (!pasted) {
        return;
    }
    const CItemData& held = pasted->item;
    CCustomTreeCtrl& tree = m_pTreeView->Tree();
    CCustomListCtrl& list = m_pListView->List();
    if (held.GetType() == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(held.GetId());
        if (wallet->Load(&category) == 1) {
            tree.PasteItem(CItemData::TypeCategory, held.GetId(), target);
            if (list.GetCategoryId() == category.GetCategoryId() && list.ShowsCategories()) {
                list.AddCategoryItem(category);
            }
        }
    } else if (held.GetType() == CItemData::TypeCard) {
        CCard card;
        card.SetId(held.GetId());
        if (wallet->Load(&card, 1) == 1) {
            if (pasted->moved) {
                tree.PasteItem(CItemData::TypeCard, held.GetId(), card.GetCategoryId());
            } else {
                tree.AddCardItem(card);
            }
            if (list.GetCategoryId() == card.GetCategoryId() &&
                list.FindItem(CItemData::TypeCard, held.GetId()) < 0) {
                list.AddCardItem(card);
            }
        }
    }
}

void CMainFrame::OnDelete()
{
    RestartIdleCountdown();
    const CItemData::Type type = SelectedType();
    const int id = SelectedId();
    if (type == CItemData::TypeNone || id <= 0) {
        return;
    }
    AskToDelete(type, id);
}

void CMainFrame::AskToDelete(CItemData::Type type, int id)
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    CCustomTreeCtrl& tree = m_pTreeView->Tree();
    if (type == CItemData::TypeCategory) {
        if (!ConfirmDelete(type, this)) {
            return;
        }
        QTreeWidgetItem* item = tree.FindItem(CItemData::TypeCategory, id);
        // A failed delete has told the user and rebuilt the tree from the wallet.
        if (item == nullptr || !tree.DeleteFromWallet(item)) {
            m_pListView->List().ShowCategory(m_pListView->List().GetCategoryId());
            return;
        }
    } else {
        if (!ConfirmDelete(type, this) || !DeleteCardFromWallet(*wallet, id, this)) {
            return;
        }
        tree.RemoveItem(type, id);
    }
    m_pListView->List().RemoveItem(type, id);
    ForgetDeletedHeldItem(CItemClipboard::current(), *wallet);
}

void CMainFrame::OnNewCard()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr) {
        return;
    }
    int target = 0;
    if (IsTreeShown()) {
        if (m_pTreeView->Tree().GetSelectedType() == CItemData::TypeNone) {
            return;
        }
        target = TreeTargetCategory();
    } else {
        target = m_pListView->List().GetCategoryId();
    }
    if (const std::unique_ptr<CCard> card = PrepareNewCard(*wallet, target, this)) {
        OpenCardProperties(*card, true);
    }
}

void CMainFrame::OnNewCategory()
{
    RestartIdleCountdown();
    if (CurrentWallet() == nullptr) {
        return;
    }
    int parentId = 0;
    if (IsTreeShown()) {
        const CCustomTreeCtrl& tree = m_pTreeView->Tree();
        parentId = tree.IsCategorySelected() ? tree.GetSelectedId() : 0;
    } else {
        parentId = m_pListView->List().GetCategoryId();
    }
    CCategory category;
    category.SetCategoryId(parentId);
    if (!EditCategory(category)) {
        return;
    }
    m_pTreeView->Tree().AddCategoryItem(category);
    CCustomListCtrl& list = m_pListView->List();
    if (list.GetCardSet() == CCustomListCtrl::CardSetCategory &&
        list.GetCategoryId() == category.GetCategoryId()) {
        list.AddCategoryItem(category);
    }
}

void CMainFrame::OnEditSelected()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const CItemData::Type type = SelectedType();
    if (wallet == nullptr || type == CItemData::TypeNone) {
        return;
    }
    if (type == CItemData::TypeCategory) {
        CCategory category;
        category.SetId(SelectedId());
        if (wallet->Load(&category) == 1) {
            EditCategory(category);
        }
        return;
    }
    CCard card;
    card.SetId(SelectedId());
    if (wallet->Load(&card, 0) == 1) {
        OpenCardProperties(card, true);
    }
}

void CMainFrame::OnToggleFavorite()
{
    RestartIdleCountdown();
    CDataLayer* wallet = CurrentWallet();
    const CItemData* selected = IsTreeShown() ? m_pTreeView->Tree().GetSelectedItemData()
                                              : m_pListView->List().GetSelectedItemData();
    if (wallet == nullptr || selected == nullptr || selected->GetType() != CItemData::TypeCard) {
        return;
    }
    const int cardId = selected->GetId();
    const bool favorite = !selected->IsFavorite();
    if (wallet->MakeFavorite(cardId, favorite ? 1 : 0) != 1) {
        return;
    }
    // Both forms' records follow, so neither shows or writes back a stale flag.
    for (CItemData* record :
         {CCustomTreeCtrl::ItemData(m_pTreeView->Tree().FindItem(CItemData::TypeCard, cardId)),
          CCustomListCtrl::ItemData(m_pListView->List().item(
              m_pListView->List().FindItem(CItemData::TypeCard, cardId)))}) {
        if (record != nullptr) {
            record->SetFavorite(favorite);
        }
    }
    CCustomListCtrl& list = m_pListView->List();
    if (list.GetCardSet() == CCustomListCtrl::CardSetFavorites && !favorite) {
        list.RemoveItem(CItemData::TypeCard, cardId);
    }
}

void CMainFrame::OnViewCardList(int commandId)
{
    RestartIdleCountdown();
    if (IsTreeShown() || m_pActiveView == nullptr) {
        SwitchView(m_pListView);
    }
    switch (commandId) {
    case DeviceCommand::RecentCards:
        m_pListView->ShowRecentCards();
        break;
    case DeviceCommand::FavoriteCards:
        m_pListView->ShowFavoriteCards();
        break;
    default:
        m_pListView->List().ShowCategory(0);
        break;
    }
}

void CMainFrame::OnToggleView()
{
    if (IsTreeShown()) {
        m_pListView->List().ShowCategory(TreeTargetCategory());
        SwitchView(m_pListView);
        return;
    }
    SwitchView(m_pTreeView);
}
