#pragma once

#include "walletui/WalletCommands.h"

class CMainFrame;

// Where the Pocket PC program's item commands act and how their results show: on the shown
// form (the tree form or the list form), with the card property sheet as the card editor;
// the tree and the list both follow every change.
class DeviceCommandViews : public ItemControlViews
{
public:
    explicit DeviceCommandViews(CMainFrame& frame) : m_frame(frame) {}

    // The shown form's control; none until a form shows.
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
    CCustomTreeCtrl& Tree() const;
    CCustomListCtrl& List() const;

    CMainFrame& m_frame;
};
