#pragma once

// How the card list and the template list lay their items out, whatever arrangement (large
// icons, small icons, list) they show.

#include <QFont>
#include <QSize>
#include <QStyledItemDelegate>

class QListView;

// Items stay where the arrangement puts them (none is dragged about, no drag starts), and
// they flow again whenever the view's size changes.
void KeepItemsArranged(QListView& view);

// Icon arrangement: every item takes one cell of a grid, as wide as its picture or a dozen
// average characters of the font and tall enough for the picture and two lines of its name;
// a longer name wraps inside the cell and is shortened at its end. The other arrangements:
// no grid, and each name on one line.
void FitIconCells(QListView& view, QSize pictureSize, const QFont& font);

// The size an item of the view may take: in the flowing list arrangements no wider than the
// view, so that a longer name ends in "…" inside it rather than being cut off at its edge.
QSize FitItemToView(const QListView& view, QSize size);

// The standard delegate, whose items keep within the view (FitItemToView).
class FittedItemDelegate : public QStyledItemDelegate
{
public:
    explicit FittedItemDelegate(QListView& view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QListView& m_view;
};
