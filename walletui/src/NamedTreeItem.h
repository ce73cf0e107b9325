#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <initializer_list>

// A tree item shown by its name and icon that sorts by its name, letter case ignored first.
// It holds both itself rather than in the item's role values: sorting reads the name often,
// and lists of thousands of items are made and deleted at once. Changes are announced to the
// views of its tree as the item's own values are.
class NamedTreeItem : public QTreeWidgetItem
{
public:
    // The type of every named item; no other item of a tree has it.
    static constexpr int kItemType = QTreeWidgetItem::UserType + 1;

    NamedTreeItem() : QTreeWidgetItem(kItemType) {}

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

    // The item's name, for a named item without going through its role values.
    static QString NameOf(const QTreeWidgetItem& item);

private:
    // Items not yet in a tree, as while a list is filled, announce nothing.
    void AnnounceChange(std::initializer_list<int> roles);

    QString m_name;
    QVariant m_icon;
};
