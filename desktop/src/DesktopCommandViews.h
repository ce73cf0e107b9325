#pragma once

#include "walletui/WalletCommands.h"

class CMainFrame;

// Where the desktop program's item commands act and how their results show: on the item
// view that holds the keyboard focus (the category tree or the card list), with the card
// dialog as the card editor; a saved card shows in the details pane.
class DesktopCommandViews : public ItemControlViews
{
public:
    explicit DesktopCommandViews(CMainFrame& frame) : m_frame(frame) {}

    // The item view that holds the keyboard focus.
    ItemCommandTarget CommandTarget() const override;
    QWidget* CommandOwner() override;
    CCustomTreeCtrl& CategoryTree() override;
    CardEditorEnd RunCardEditor(CCard& card, bool editMode) override;
    void ShowSavedCard(CCard& card, bool isNew) override;
    void ShowSavedCategory(CCategory& category, bool isNew) override;
    void ShowPastedCategory(const CCategory& category) override;
    void ShowPastedCard(const CCard& card, bool moved) override;
    void ShowDeletedItem(CItemData::Type type, int id) override;
    void ShowRefusedSubtreeDelete() override;
    void ShowFavorite(int cardId, bool favorite) override;

private:
    // The card list; null while the templates view stands in its place.
    CCustomListCtrl* List() const;

    CMainFrame& m_frame;
};
