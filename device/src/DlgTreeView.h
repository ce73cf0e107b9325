#pragma once

#include "DeviceFormView.h"
#include "walletui/CommandIds.h"

#include <QPoint>

class CCustomTreeCtrl;
class QTreeWidgetItem;

// The tree form: the category tree (Content) with every category and, under each, its cards,
// under the header "Categories and Cards". A tap on a card's icon or label opens the card in
// view mode in the card property sheet; a tap on the expand indicator or beside the item
// only expands or collapses.
class CDlgTreeView : public DeviceFormView
{
    Q_OBJECT

public:
    static constexpr int kChildId = PaneId::Second;

    explicit CDlgTreeView(QWidget* parent = nullptr);

    void OnInitialUpdate();
    // A tap at the point (tree viewport coordinates): on an item's icon or label, selects the
    // item and opens it; elsewhere nothing.
    void OnClickTree(QPoint point);
    // Opens the selected card in view mode; nothing for a category or no selection.
    void OpenSelectedItem();
    // Whether the point lies on an item's icon or label (not its indent, expand indicator or
    // the empty space after the label); that item, else null.
    QTreeWidgetItem* HitTestIconOrLabel(QPoint point) const;

    CCustomTreeCtrl& Tree() const { return *m_tree; }
    QWidget& Control() const override;

signals:
    void commandTriggered(int commandId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CCustomTreeCtrl* m_tree;
    QPoint m_lastRelease;
};
