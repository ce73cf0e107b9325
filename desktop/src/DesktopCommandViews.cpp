/*
 * Connects the shared item commands to the desktop main frame's views. It names the frame as the
 * command owner, reaches the card list, the category tree and the focused command target through
 * the frame, and runs the card dialog as the editor. It then mirrors each saved, pasted, deleted
 * or favourite-toggled item into the list, the tree and the details. The frame may have no cards
 * view, so every list update goes through List(), which then yields null and is skipped.
 */
#include "DesktopCommandViews.h"

#include "CardsView.h"
#include "DesktopCommands.h"
#include "DetailsView.h"
#include "DlgCard.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "walletui/CardInspector.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

QWidget* DesktopCommandViews::CommandOwner()
{
    return &m_frame;
}

CCustomListCtrl* DesktopCommandViews::List() const
{
    return m_frame.CardsView() != nullptr ? &m_frame.CardsView()->List() : nullptr;
}

ItemCommandTarget DesktopCommandViews::CommandTarget() const
{
    return TargetOf(m_frame, FocusedItemView(m_frame));
}

CCustomTreeCtrl& DesktopCommandViews::CategoryTree()
{
    return m_frame.Categories().Tree();
}

CardEditorEnd DesktopCommandViews::RunCardEditor(CCard& card, bool)
{
    // The card dialog always edits: there is no view mode to leave.
    CDlgCard dialog(card, &m_frame);
    // Accepted maps to Confirmed and any other ending maps to Cancelled; the unnamed second
    // argument has no effect.
    return dialog.exec() == QDialog::Accepted ? CardEditorEnd::Confirmed : CardEditorEnd::Cancelled;
}

void DesktopCommandViews::ShowSavedCard(CCard& card, bool isNew)
{
    if (CCustomListCtrl* list = List()) {
        if (isNew) {
            list->AddCardItem(card);
            m_frame.Categories().Tree().AddCardItem(card);
        } else {
            list->UpdateCardItem(card);
            // A card that stops being a favourite leaves the list at once while the favourites set
            // is shown. In other sets, its updated item stays.
            if (card.IsFavorite() == 0 &&
                m_frame.CardsView()->DisplayMode() == CCustomListCtrl::CardSetFavorites) {
                list->RemoveItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
            }
        }
    }
    // The inspector gets the current wallet before the card, and the notes pane then shows the
    // card's notes, whether or not a list exists.
    CCardInspector& inspector = m_frame.DetailsView().Inspector();
    inspector.SetWallet(CurrentWallet());
    inspector.ShowCard(&card);
    m_frame.ShowNotes(FromText(card.GetNotes()));
}

void DesktopCommandViews::ShowSavedCategory(CCategory& category, bool isNew)
{
    CCustomTreeCtrl& tree = m_frame.Categories().Tree();
    if (isNew) {
        tree.AddCategoryItem(category);
    } else {
        tree.UpdateCardItem(category);
    }
    tree.setFocus();
}

void DesktopCommandViews::ShowPastedCategory(const CCategory& category)
{
    if (CCustomListCtrl* list = List()) {
        list->AddCategoryItem(category);
    }
    m_frame.Categories().Tree().PasteItem(
        CItemData::TypeCategory, static_cast<int>(category.GetId()), category.GetCategoryId());
}

void DesktopCommandViews::ShowPastedCard(const CCard& card, bool moved)
{
    if (CCustomListCtrl* list = List()) {
        list->AddCardItem(card);
    }
    CCustomTreeCtrl& tree = m_frame.Categories().Tree();
    // A moved card is relocated in the tree under its new category, while a copied card is added
    // as a new tree item.
    if (moved) {
        tree.PasteItem(CItemData::TypeCard, static_cast<int>(card.GetId()), card.GetCategoryId());
    } else {
        tree.AddCardItem(card);
    }
}

void DesktopCommandViews::ShowDeletedItem(CItemData::Type type, int id)
{
    CCardsView* cards = m_frame.CardsView();
    if (cards == nullptr) {
        return;
    }
    // Removal is by kind and id, so a category id and a card id with the same number are not
    // confused.
    cards->List().RemoveItem(type, id);
    // The recent and favourite card sets may hold cards of the deleted subtree.
    if (type == CItemData::TypeCategory &&
        cards->DisplayMode() != CCustomListCtrl::CardSetCategory) {
        cards->Refresh();
    }
}

void DesktopCommandViews::ShowRefusedSubtreeDelete()
{
    // The card list shows no category items, and the wallet kept the cards it shows.
}

void DesktopCommandViews::ShowFavorite(int cardId, bool favorite)
{
    CCustomListCtrl* list = List();
    if (list == nullptr) {
        return;
    }
    // The list item's record takes the new favourite flag, so later command looks read the right
    // add or remove label.
    if (CItemData* record =
            CCustomListCtrl::ItemData(list->item(list->FindItem(CItemData::TypeCard, cardId)))) {
        record->SetFavorite(favorite);
    }
    // This matches ShowSavedCard: clearing the favourite flag while the favourites set is shown
    // drops the card from the list.
    if (!favorite && m_frame.CardsView()->DisplayMode() == CCustomListCtrl::CardSetFavorites) {
        list->RemoveItem(CItemData::TypeCard, cardId);
    }
}
