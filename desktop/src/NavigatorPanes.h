#pragma once

#include "walletui/CustomTreeCtrl.h"

#include <QTreeWidget>
#include <QWidget>

class CMainFrame;

// The Easy Find tree: two root items, "Recently Viewed Cards" (data 1) and "Favorite Cards"
// (data 2).
class CEasyFindTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CEasyFindTreeCtrl(QWidget* parent = nullptr);

    void InsertRootItems();
    // The data of the selected item; 0 when nothing is selected.
    int GetSelectedData() const;
    // Selects the first root item carrying data; nothing when none does.
    void SelectByData(int data);

signals:
    // Tab: the focus moves on (shift: back to the card list).
    void tabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
};

// The "Easy Find" pane of the navigator.
class CDlgEasyFind : public QWidget
{
    Q_OBJECT

public:
    explicit CDlgEasyFind(CMainFrame& frame, QWidget* parent = nullptr);

    CEasyFindTreeCtrl& Tree() { return m_tree; }
    // Shows the list of the selected item in the card list.
    void OnSelChangedTree();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTab(bool shift);

    CMainFrame& m_frame;
    CEasyFindTreeCtrl m_tree;
};

// The "All Categories" pane of the navigator: the wallet's category tree.
class CDlgCategories : public QWidget
{
    Q_OBJECT

public:
    explicit CDlgCategories(CMainFrame& frame, QWidget* parent = nullptr);

    CCustomTreeCtrl& Tree() { return m_tree; }
    // Shows the selected category in the card list (nothing selected or the root: none).
    void OnSelChangedTree();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMainFrame& m_frame;
    CCustomTreeCtrl m_tree;
};
