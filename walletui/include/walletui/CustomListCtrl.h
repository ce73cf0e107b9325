#pragma once

#include "walletui/CommandLook.h"
#include "walletui/ItemCommandRules.h"
#include "walletui/ItemData.h"

#include <QListWidget>
#include <memory>

class CCard;
class CCardList;
class CCategory;
class CDataLayer;
class ItemIcons;
class QMenu;

// The card list: the content of one category of the open wallet (its sub-categories first
// in the Pocket PC edition, then its cards), or a set of cards its host hands it (the
// recently viewed or the favourite cards). Every item carries an item record; categories
// are drawn bold; items stand in the text order of their names, letter case ignored.
//
// The context menu (tap-and-hold on the Pocket PC, right click or the menu key on the
// desktop) never acts itself: the chosen command's identifier goes out through
// commandTriggered, for the main window to handle. Keys go to the edition's shell: Enter
// opens the selected item on the Pocket PC, Tab moves the focus on on the desktop.
//
// The control reads the open wallet (CurrentWallet), the settings (CAppSettings::current)
// and the item clipboard (CItemClipboard::current) of the application.
class CCustomListCtrl : public QListWidget
{
    Q_OBJECT

public:
    // What the list shows; its hosts set and read it.
    enum CardSet
    {
        CardSetCategory = 0,
        CardSetRecent = 1,
        CardSetFavorites = 2,
    };

    explicit CCustomListCtrl(QWidget* parent = nullptr);
    ~CCustomListCtrl() override;

    // Fills the list with the content of the category; any id below 1 shows the top level of
    // the wallet, which holds categories only. No item is selected afterwards. The Pocket PC
    // edition also sets the list form's title and the card set. A category that could not be
    // read (the user gave up waiting for the wallet, or it closed) leaves the list as it was;
    // one the wallet refused as damaged shows empty.
    void ShowCategory(int categoryId) { (void)ReadAndShowCategory(categoryId); }
    // ShowCategory; false when the list was left as it was.
    [[nodiscard]] bool ReadAndShowCategory(int categoryId);
    // Adds the cards (headers) in one fill; no item is selected afterwards.
    void ShowCards(const CCardList& cards);
    // Empties the list and starts a new image list at the size the settings ask for; with
    // small icons the list switches to the list arrangement.
    void ResetList();

    // Adds the category (only where the list shows categories, and not with id 0), bold.
    // Outside a fill the new item is selected and scrolled into view.
    bool AddCategoryItem(const CCategory& category);
    // Adds the card (not with id 0), as AddCategoryItem.
    bool AddCardItem(const CCard& card);

    // Selects and focuses the item at index and scrolls it into view.
    void SelectItem(int index);
    // The index of the first item whose record has that type and id; -1 when none.
    int FindItem(CItemData::Type type, int id) const;
    // Refreshes the card's or category's item (name, icon, favourite flag); false when the
    // list has no item for it.
    bool UpdateCardItem(const CCard& card);
    bool UpdateCardItem(const CCategory& category);
    // Removes the item whose record has that type and id; nothing when there is none.
    void RemoveItem(CItemData::Type type, int id);

    // The record of the selected item; null when nothing is selected.
    CItemData* GetSelectedItemData() const;
    // Of the selected item; 0 when nothing is selected.
    CItemData::Type GetSelectedType() const;
    int GetSelectedId() const;
    bool IsCardSelected() const;

    // The category shown, 0 for the top level or none.
    int GetCategoryId() const;
    // The category shown as the hosts keep it: -1 when no category is shown, 0 in the card sets.
    int CategoryShown() const { return m_categoryShown; }
    void SetCategoryShown(int categoryId) { m_categoryShown = categoryId; }
    CardSet GetCardSet() const { return m_cardSet; }
    void SetCardSet(CardSet cardSet) { m_cardSet = cardSet; }
    // Pocket PC only: the list shows the sub-categories of a category.
    bool ShowsCategories() const { return m_showsCategories; }

    // The selected item into the item clipboard, with the category shown as its source.
    // False when nothing is selected or the clipboard refuses it.
    [[nodiscard]] bool CutSelected();
    [[nodiscard]] bool CopySelected();

    // Fills the menu with the item context menu for the current selection.
    void UpdateContextMenu(QMenu& menu) const;
    // The main window's command rules, which caption, check and enable the context menu's
    // items as they do the menu bar's; without them the items are as the layout has them.
    void SetCommandRules(CommandRules rules) { m_commandRules = std::move(rules); }

    // The record of an item of this list; null for none.
    static CItemData* ItemData(QListWidgetItem* item);

    // Lays the items out in the list's current arrangement.
    void doItemsLayout() override;

signals:
    // A command chosen in the context menu, by its command identifier.
    void commandTriggered(int commandId);
    // Pocket PC: the list now shows the category of this name, or the top level ("Categories
    // and Cards"); the list form shows it as its title.
    void titleChanged(const QString& title);
    // Pocket PC: Enter was pressed; the selected item opens as a tap would.
    void openSelectedRequested();
    // Desktop: Tab (shift: Shift+Tab) was pressed; the focus moves on.
    void tabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Gives every row its font again from the application's fonts (categories bold).
    void RefreshItemFonts();
    class RecordListItem;
    class BulkFill;
    class MeasuredSizes;

    void InsertItemWithData(RecordListItem* item);
    // The lowest selected row; -1 when nothing is selected.
    int SelectedRow() const;
    ContextMenuLayout ContextMenuForSelection() const;
    void ShowContextMenu(QPoint globalPosition);
    void OnTapAndHold(QPoint position);

    bool m_showsCategories;
    int m_categoryShown = 0;
    CardSet m_cardSet = CardSetCategory;
    BulkFill* m_fill = nullptr;
    std::unique_ptr<ItemIcons> m_icons;
    // Owned by the list as its item delegate.
    MeasuredSizes* m_sizes;
    // The wallet whose names the sizes were measured for.
    const CDataLayer* m_measuredWallet = nullptr;
    CommandRules m_commandRules = [](int) { return CommandLook{}; };
};
