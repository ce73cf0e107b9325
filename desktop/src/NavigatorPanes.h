#pragma once

#include "walletui/CustomTreeCtrl.h"

#include <QTreeWidget>
#include <QWidget>

class CMainFrame;

// The card lists the Easy Find pane offers.
enum class EasyFindList : int
{
    None = 0,
    RecentCards = 1,
    FavoriteCards = 2,
};

// The Easy Find tree: two root items, "Recently Viewed Cards" and "Favorite Cards", each
// carrying its EasyFindList as its data.
class CEasyFindTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CEasyFindTreeCtrl(QWidget* parent = nullptr);

    void InsertRootItems();
    // The list of the selected item; None when nothing is selected.
    EasyFindList GetSelectedList() const;
    // Selects the root item of the list; nothing when none offers it.
    void SelectList(EasyFindList list);

signals:
    // Tab: the focus moves on (shift: back to the card list).
    void tabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
};

// The Easy Find pane's control identifiers.
namespace DlgEasyFindControl {
inline constexpr int Tree = 1001;
} // namespace DlgEasyFindControl

// The "Easy Find" pane of the navigator.
class CDlgEasyFind : public QWidget
{
    Q_OBJECT

public:
    explicit CDlgEasyFind(QWidget* parent = nullptr);

    CEasyFindTreeCtrl& Tree() { return m_tree; }
    // Asks for the list of the selected item.
    void OnSelChangedTree();
    // Draws the selected item highlighted, or like the others while the card list follows
    // the other tree; the selection itself stays.
    void ShowSelection(bool shown);

signals:
    // The list's cards are to be shown.
    void listSelected(EasyFindList list);
    // Tab (or Shift+Tab) in the tree.
    void tabPressed(bool shift);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CEasyFindTreeCtrl m_tree;
};

// The All Categories pane's control identifiers.
namespace DlgCategoriesControl {
inline constexpr int Tree = 1001;
} // namespace DlgCategoriesControl

// The "All Categories" pane of the navigator: the wallet's category tree.
class CDlgCategories : public QWidget
{
    Q_OBJECT

public:
    explicit CDlgCategories(QWidget* parent = nullptr);

    CCustomTreeCtrl& Tree() { return m_tree; }
    // Announces the selected category (nothing selected or the root: 0).
    void OnSelChangedTree();
    // As the Easy Find pane's.
    void ShowSelection(bool shown);

signals:
    void categorySelected(int categoryId);
    // A command of the tree's context menu.
    void commandTriggered(int commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCustomTreeCtrl m_tree;
};
