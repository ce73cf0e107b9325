/*
 * Shows the device frame's item-command results on both of its forms, the tree form and the list
 * form, which are both reached through the frame. Commands act on whichever form is currently
 * shown. Each saved, pasted, deleted or favoured item is applied to the tree and, where it
 * belongs, to the list. The card editor is the card property sheet, run modally.
 */
#include "DeviceCommandViews.h"

#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "MainFrame.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/RecentCards.h"
#include "walletui/WalletHolder.h"

QWidget* DeviceCommandViews::CommandOwner()
{
    return &m_frame;
}

CCustomTreeCtrl& DeviceCommandViews::Tree() const
{
    return m_frame.TreeView().Tree();
}

CCustomListCtrl& DeviceCommandViews::List() const
{
    return m_frame.ListView().List();
}

ItemCommandTarget DeviceCommandViews::CommandTarget() const
{
    // With no active view there is no form to act on, so the target is empty.
    if (m_frame.ActiveView() == nullptr) {
        return ItemCommandTarget();
    }
    return m_frame.IsTreeShown() ? ItemCommandTarget(Tree()) : ItemCommandTarget(List());
}

CCustomTreeCtrl& DeviceCommandViews::CategoryTree()
{
    return Tree();
}

CardEditorEnd DeviceCommandViews::RunCardEditor(CCard& card, bool editMode)
{
    CDlgCard sheet(&m_frame);
    sheet.SetCard(&card, editMode);
    // Anything but acceptance, such as closing the sheet, counts as a cancel.
    if (sheet.exec() != QDialog::Accepted) {
        return CardEditorEnd::Cancelled;
    }
    // An accepted sheet that asks to be reopened is reported as ReopenToEdit rather than
    // Confirmed.
    return sheet.IsReopenInEditMode() ? CardEditorEnd::ReopenToEdit : CardEditorEnd::Confirmed;
}

void DeviceCommandViews::ShowSavedCard(CCard& card, bool isNew)
{
    CCustomTreeCtrl& tree = Tree();
    CCustomListCtrl& list = List();
    // A new card always goes into the tree, but into the list only when the list shows the card's
    // category. It is then recorded as viewed in the current wallet, if there is one.
    if (isNew) {
        tree.AddCardItem(card);
        if (list.GetCategoryId() == card.GetCategoryId()) {
            list.AddCardItem(card);
        }
        if (CDataLayer* wallet = CurrentWallet()) {
            RecordViewedCard(*wallet, static_cast<int>(card.GetId()));
        }
        return;
    }
    tree.UpdateCardItem(card);
    list.UpdateCardItem(card);
    // In the favourites list, a card saved with its favourite flag cleared drops out of the list.
    if (list.GetCardSet() == CCustomListCtrl::CardSetFavorites && card.IsFavorite() == 0) {
        list.RemoveItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
    }
}

void DeviceCommandViews::ShowSavedCategory(CCategory& category, bool isNew)
{
    CCustomTreeCtrl& tree = Tree();
    CCustomListCtrl& list = List();
    if (!isNew) {
        tree.UpdateCardItem(category);
        list.UpdateCardItem(category);
        return;
    }
    // A new category always joins the tree. The list gains it only in category mode while it shows
    // the category it was created in.
    tree.AddCategoryItem(category);
    if (list.GetCardSet() == CCustomListCtrl::CardSetCategory &&
        list.GetCategoryId() == category.GetCategoryId()) {
        list.AddCategoryItem(category);
    }
}

void DeviceCommandViews::ShowPastedCategory(const CCategory& category)
{
    const int id = static_cast<int>(category.GetId());
    // The tree item is moved under the category's new category; the list gains it only if it shows
    // that category and shows categories at all.
    Tree().PasteItem(CItemData::TypeCategory, id, category.GetCategoryId());
    CCustomListCtrl& list = List();
    if (list.GetCategoryId() == category.GetCategoryId() && list.ShowsCategories()) {
        list.AddCategoryItem(category);
    }
}

void DeviceCommandViews::ShowPastedCard(const CCard& card, bool moved)
{
    const int id = static_cast<int>(card.GetId());
    // A moved card's existing tree item is moved; a copied card gets a new tree item.
    if (moved) {
        Tree().PasteItem(CItemData::TypeCard, id, card.GetCategoryId());
    } else {
        Tree().AddCardItem(card);
    }
    CCustomListCtrl& list = List();
    // The FindItem check keeps a card pasted into the category it already sits in from being
    // listed twice.
    if (list.GetCategoryId() == card.GetCategoryId() &&
        list.FindItem(CItemData::TypeCard, id) < 0) {
        list.AddCardItem(card);
    }
}

void DeviceCommandViews::ShowDeletedItem(CItemData::Type type, int id)
{
    // Only the list is changed here; the tree is not touched.
    List().RemoveItem(type, id);
}

void DeviceCommandViews::ShowRefusedSubtreeDelete()
{
    // Redisplays the list's current category, so the items that stayed are shown again.
    List().ShowCategory(List().GetCategoryId());
}

void DeviceCommandViews::ShowFavorite(int cardId, bool favorite)
{
    CCustomListCtrl& list = List();
    // Both forms' records follow, so neither shows or writes back a stale flag.
    for (CItemData* record :
         {CCustomTreeCtrl::ItemData(Tree().FindItem(CItemData::TypeCard, cardId)),
          CCustomListCtrl::ItemData(list.item(list.FindItem(CItemData::TypeCard, cardId)))}) {
        if (record != nullptr) {
            record->SetFavorite(favorite);
        }
    }
    // A card that is no longer a favourite leaves the favourites list.
    if (list.GetCardSet() == CCustomListCtrl::CardSetFavorites && !favorite) {
        list.RemoveItem(CItemData::TypeCard, cardId);
    }
}
