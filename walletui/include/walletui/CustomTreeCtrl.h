#pragma once

#include "walletui/CommandLook.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/ItemData.h"

#include <QHash>
#include <QTreeWidget>
#include <memory>

class CCard;
class CCardList;
class CCategory;
class CCategoryList;
class ItemIcons;
class QMenu;

// The category tree: the whole open wallet under one bold root item named after the wallet
// file, the categories nested by their parents and, in the Pocket PC edition, each card
// under its category (the categories then bold). Every item but the root carries an item
// record; siblings stand in the text order of their names, letter case ignored.
//
// The tree rebuilds itself from the wallet (Reload), follows the hosts' edits item by item
// (add, refresh, remove, move after a paste) and deletes a subtree from the wallet. Its
// context menu (tap-and-hold on the Pocket PC, right click or the menu key on the desktop)
// never acts itself: the chosen command's identifier goes out through commandTriggered, for
// the main window to handle. Keys go to the edition's shell: Enter on a card opens it on the
// Pocket PC, Tab moves the focus on on the desktop.
//
// The control reads the open wallet (CurrentWallet) and the item clipboard
// (CItemClipboard::current) of the application.
class CCustomTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // MoveItem's position for the end of the new parent's children.
    static constexpr int kAtEnd = -1;

    explicit CCustomTreeCtrl(QWidget* parent = nullptr);
    ~CCustomTreeCtrl() override;

    // Rebuilds the tree from the wallet: the root, every category reachable from the top
    // level and, where the tree shows cards, every card under its category. The root ends
    // selected and expanded. Without an open wallet the tree is empty, without a root.
    void Reload();

    // Adds every category of the list, depth first under its parent (under the root when its
    // parent is missing or its parents form a loop, CategoryPlaces), or every card, in one
    // fill; afterwards the root is selected.
    void AddCategories(CCategoryList& categories);
    void AddCards(const CCardList& cards);
    // Adds the category under its parent's item, or under the root when its parent has none,
    // and marks it displayed; false for id 0 or a category already marked displayed. Outside
    // a fill the new item is sorted among its siblings, selected, and its parent expanded.
    bool AddCategoryItem(CCategory& category);
    // Adds the card under its category's item, as AddCategoryItem; false where the tree shows
    // no cards, for id 0, category 0, or a category without an item.
    bool AddCardItem(const CCard& card);

    // The item whose record has that type and id; null when none (and for id 0).
    QTreeWidgetItem* FindItem(CItemData::Type type, int id) const;
    // Refreshes the card's or category's item (name, icon, favourite flag) and sorts its
    // siblings again; false when the tree has no item for it.
    bool UpdateCardItem(const CCard& card);
    bool UpdateCardItem(const CCategory& category);
    // Removes the item with its subtree; false when there is none. A card where the tree
    // shows no cards: true, nothing to do.
    bool RemoveItem(CItemData::Type type, int id);

    // Moves item with its subtree under newParent at position (an index among its children,
    // or kAtEnd). The item comes back collapsed and unselected. An item moved under itself or
    // its current parent stays where it is and is returned; a move into the item's own
    // subtree is refused: null. Null for a null item or parent.
    QTreeWidgetItem* MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                              int position = kAtEnd);
    // After a cut item was pasted into targetCategoryId (0: the top level) in the wallet:
    // moves its item to the end of the new parent's children, expands the parent and selects
    // the item. False when the item or the parent has no item, or the move is refused. A card
    // where the tree shows no cards: true, nothing to do.
    bool PasteItem(CItemData::Type type, int id, int targetCategoryId);
    // Deletes the item's category (with every sub-category the wallet holds beneath it, and
    // their cards) or card from the wallet, deepest first, in one transaction; for the root,
    // every category under it. Then removes the item from the tree and returns true. When the
    // wallet refuses any part nothing is deleted: the user is told, the tree is rebuilt from
    // the wallet (items taken from it before are gone), and the result is false. A record
    // without an identifier deletes nothing.
    bool DeleteFromWallet(QTreeWidgetItem* item);

    // The wallet's item at the top; null without an open wallet.
    QTreeWidgetItem* RootItem() const { return m_root; }

    // The record of the selected item; null for the root or no selection.
    CItemData* GetSelectedItemData() const;
    // Of the selected item; 0 for the root or no selection.
    CItemData::Type GetSelectedType() const;
    int GetSelectedId() const;
    bool IsCategorySelected() const;
    bool IsCardSelected() const;
    // The category of the selected item's parent; 0 when that is the root, or when the
    // selected item has no record.
    int GetSelectedParentId() const;

    // The selected item into the item clipboard, with its parent's category as the source.
    // False for the root, no selection, or when the clipboard refuses it.
    [[nodiscard]] bool CutSelected();
    [[nodiscard]] bool CopySelected();

    // Fills the menu with the item context menu for the current selection.
    void UpdateContextMenu(QMenu& menu) const;
    // The main window's command rules, which caption, check and enable the context menu's
    // items as they do the menu bar's; without them the items are as the layout has them.
    void SetCommandRules(CommandRules rules) { m_commandRules = std::move(rules); }

    // Card items are shown (the Pocket PC edition).

    // The record of an item of this tree; null for the root and none.
    static CItemData* ItemData(QTreeWidgetItem* item);

signals:
    // A command chosen in the context menu, by its command identifier.
    void commandTriggered(int commandId);
    // Pocket PC: Enter was pressed on a card; the tree form opens it.
    void openSelectedRequested();
    // Desktop: Tab (shift: Shift+Tab) was pressed; the focus moves on.
    void tabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QFont BoldFont() const;
    // Sets the fonts of the rows that carry their own again, from the control's fonts.
    void RefreshItemFonts();
    class BulkFill;

    void InsertRootItem();
    QTreeWidgetItem* NewRecordItem(CItemData::Type type, int id, bool favorite);
    void InsertItemWithData(QTreeWidgetItem* parent, QTreeWidgetItem* item);
    void AttachPendingChildren();
    void Select(QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedItem() const;
    ContextMenuLayout ContextMenuForSelection() const;
    void ShowContextMenu(QPoint globalPosition);
    void OnTapAndHold(QPoint position);

    bool m_showsCards;
    int m_bulkFillDepth = 0;
    QTreeWidgetItem* m_root = nullptr;
    // During a fill: the category items by id, and the new items waiting to be attached to
    // their parents in one batch each.
    QHash<int, QTreeWidgetItem*> m_categoryItems;
    QHash<QTreeWidgetItem*, QList<QTreeWidgetItem*>> m_pendingChildren;
    std::unique_ptr<ItemIcons> m_icons;
    CommandRules m_commandRules = [](int) { return CommandLook{}; };
};
