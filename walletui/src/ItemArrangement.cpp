/*
 * Sets up a QListView for the wallet's item lists. Items stay where the view puts them. In icon
 * mode each grid cell is sized from the picture and the font, so that names wrap under their
 * pictures. A wrapping list keeps each item no wider than its viewport, and FittedItemDelegate
 * applies that limit to every size hint the view asks for.
 */
#include "walletui/ItemArrangement.h"

#include <QFontMetrics>
#include <QListView>
#include <algorithm>

namespace {

// Icon arrangement: a name wraps under its picture within this many average characters and
// is shortened after this many lines.
constexpr int kIconLabelChars = 13;
constexpr int kIconLabelLines = 2;
// Room around a picture and its name inside their cell.
constexpr int kIconCellPadding = 8;

} // namespace

void KeepItemsArranged(QListView& view)
{
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
}

void FitIconCells(QListView& view, QSize pictureSize, const QFont& font)
{
    const bool iconView = view.viewMode() == QListView::IconMode;
    QSize cell;
    if (iconView) {
        const QFontMetrics metrics(font);
        // Example: 32×32 pictures, an average character 7 px wide and 16 px line spacing give a
        // cell of max(32, 91) + 8 = 99 wide by 32 + 32 + 16 = 80 high.
        cell = {std::max(pictureSize.width(), metrics.averageCharWidth() * kIconLabelChars) +
                    kIconCellPadding,
                pictureSize.height() + metrics.lineSpacing() * kIconLabelLines +
                    2 * kIconCellPadding};
    }
    // Outside icon mode, cell stays a default, empty QSize, which turns the grid off; an unchanged
    // size is not set again.
    if (view.gridSize() != cell) {
        view.setGridSize(cell);
    }
    if (view.wordWrap() != iconView) {
        view.setWordWrap(iconView);
    }
}

QSize FitItemToView(const QListView& view, QSize size)
{
    if (view.viewMode() != QListView::ListMode || !view.isWrapping()) {
        return size;
    }
    const int room = view.viewport()->width() - 2 * view.spacing();
    // Example: a 300 px viewport with spacing 4 caps a 400 px item at 292. Before the viewport has
    // any width, the size passes unchanged.
    return room > 0 ? QSize(std::min(size.width(), room), size.height()) : size;
}

FittedItemDelegate::FittedItemDelegate(QListView& view) : QStyledItemDelegate(&view), m_view(view)
{
}

QSize FittedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    return FitItemToView(m_view, QStyledItemDelegate::sizeHint(option, index));
}
