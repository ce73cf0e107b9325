/*
 * Keeps a tree item's column-0 name and icon in members instead of the base item's role values,
 * and answers data() and setData() for them. Changes are reported to the tree's model by the item
 * itself, because the base item does not see them. Other columns and roles go to QTreeWidgetItem.
 */
#include "NamedTreeItem.h"

#include "DialogSupport.h"

#include <QTreeWidget>
#include <utility>

namespace {

bool IsName(int column, int role)
{
    return column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole);
}

bool IsIcon(int column, int role)
{
    return column == 0 && role == Qt::DecorationRole;
}

} // namespace

QVariant NamedTreeItem::data(int column, int role) const
{
    if (IsName(column, role)) {
        return m_name;
    }
    if (IsIcon(column, role)) {
        return m_icon;
    }
    return QTreeWidgetItem::data(column, role);
}

void NamedTreeItem::setData(int column, int role, const QVariant& value)
{
    if (IsName(column, role)) {
        QString name = value.toString();
        // Setting an unchanged name announces nothing.
        if (name != m_name) {
            m_name = std::move(name);
            AnnounceChange({Qt::DisplayRole, Qt::EditRole});
        }
        return;
    }
    if (IsIcon(column, role)) {
        m_icon = value;
        AnnounceChange({Qt::DecorationRole});
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

bool NamedTreeItem::operator<(const QTreeWidgetItem& other) const
{
    return SortsBefore(m_name, NameOf(other));
}

QString NamedTreeItem::NameOf(const QTreeWidgetItem& item)
{
    // Other items, which have a different type, give their column-0 text.
    return item.type() == kItemType ? static_cast<const NamedTreeItem&>(item).m_name : item.text(0);
}

void NamedTreeItem::AnnounceChange(std::initializer_list<int> roles)
{
    // The item's own announcement covers only the role values it holds, which may be none.
    if (QTreeWidget* tree = treeWidget()) {
        const QModelIndex index = tree->indexFromItem(this);
        // dataChanged names only the changed roles, for this item's column-0 index.
        emit tree->model()->dataChanged(index, index, QList<int>(roles));
    }
}
