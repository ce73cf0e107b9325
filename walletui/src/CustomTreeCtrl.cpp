/*
 * Shows the wallet's categories as a tree under one root item named after the wallet file, with
 * each category's cards beneath it when the tree shows cards (the device edition). Reload reads
 * the wallet and fills the tree inside a BulkFill. During a fill, new items queue per parent in
 * m_pendingChildren and are attached in sorted batches when the outermost fill ends. Outside a
 * fill, each insert re-sorts the parent and selects the new item at once. Items carry their record
 * as a RecordTreeItem and are found by type and id through FindItem, which uses the
 * m_categoryItems cache only while a fill is open. Edits, key presses, context menus and
 * tap-and-hold act on the items found this way and report through signals.
 */
#include "walletui/CustomTreeCtrl.h"

#include "DialogSupport.h"
#include "ItemViewSupport.h"
#include "NamedTreeItem.h"
#include "brennic/DataLayer.h"
#include "walletui/CategoryPlaces.h"
#include "walletui/DpiScaling.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ObjectTexts.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WriteFailure.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Layout constants are given for this many pixels per inch.
constexpr int kUnscaledDpi = 96;

// A tree item that owns its item record.
class RecordTreeItem : public NamedTreeItem
{
public:
    // ItemData casts back to this class for any item whose type is NamedTreeItem::kItemType, so
    // the record set here is what every later lookup reads.
    RecordTreeItem(CItemData::Type type, int id, bool favorite)
    {
        m_record.SetType(type);
        m_record.SetId(id);
        m_record.SetFavorite(favorite);
    }

    CItemData& Record() { return m_record; }

private:
    // The record lives and dies with its tree item, so deleting the item in RemoveItem or
    // DeleteFromWallet frees the record too.
    CItemData m_record;
};

// Each text is read and folded once, not again for every comparison.
void SortByText(QList<QTreeWidgetItem*>& items)
{
    // Texts are collected in item order, so position i in texts belongs to items[i], and the
    // positions SortedOrder yields index both lists alike.
    QStringList texts;
    texts.reserve(items.size());
    for (const QTreeWidgetItem* item : items) {
        texts.append(NamedTreeItem::NameOf(*item));
    }
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(items.size());
    for (const qsizetype index : SortedOrder(texts)) {
        sorted.append(items.at(index));
    }
    // The caller's list is replaced with the same items, only reordered.
    items = std::move(sorted);
}

// The categories of the subtrees under the given categories, from the wallet's own parent
// links, ordered so that every category comes after all of its descendants. Parents that
// run in a circle are taken once.
std::vector<int> SubtreesDeepestFirst(const CCategoryList& all, const std::vector<int>& tops)
{
    // Maps each parent id to the ids of its child categories; top-level categories are grouped
    // under whatever parent id GetCategoryId reports for them.
    QHash<int, QList<int>> childrenOf;
    for (int i = 0; i < all.GetCount(); ++i) {
        const CCategory* category = all.GetCategory(i);
        childrenOf[category->GetCategoryId()].append(static_cast<int>(category->GetId()));
    }
    std::vector<int> breadthFirst;
    QSet<int> seen;
    for (const int top : tops) {
        // Ids of zero or below are dropped, and so are repeated tops; seen also stops a parent
        // loop from queueing a category twice, which is what lets the walk end.
        if (top > 0 && !seen.contains(top)) {
            seen.insert(top);
            breadthFirst.push_back(top);
        }
    }
    // breadthFirst doubles as the queue: next walks forward while children are appended at the
    // end, so each level follows the one above it.
    for (std::size_t next = 0; next < breadthFirst.size(); ++next) {
        for (const int child : childrenOf.value(breadthFirst[next])) {
            if (child > 0 && !seen.contains(child)) {
                seen.insert(child);
                breadthFirst.push_back(child);
            }
        }
    }
    // Reversing puts every descendant before its ancestors. For example, tops {5} with 5→7 and 7→9
    // give [5, 7, 9], reversed to [9, 7, 5], so 9 is deleted first.
    std::reverse(breadthFirst.begin(), breadthFirst.end());
    return breadthFirst;
}

} // namespace

// A fill of many items: redrawing off, new items neither sorted nor selected one by one but
// attached to their parents in one sorted batch each when the fill ends, parents found
// through the category cache, and icons reused. Fills nest; the outermost one finishes.
class CCustomTreeCtrl::BulkFill
{
public:
    // m_redraw keeps redrawing suspended for the fill's whole life; only the outermost fill,
    // entered at depth 0, starts icon reuse.
    explicit BulkFill(CCustomTreeCtrl& tree) : m_tree(tree), m_redraw(tree)
    {
        if (m_tree.m_bulkFillDepth++ == 0) {
            m_tree.m_icons->BeginReuse();
        }
    }

    ~BulkFill()
    {
        // Only the outermost fill attaches the queued children, drops the category cache so a
        // later fill cannot find items removed since, and ends icon reuse. m_redraw is destroyed
        // after this body, so redrawing resumes only once everything is attached.
        if (--m_tree.m_bulkFillDepth == 0) {
            m_tree.AttachPendingChildren();
            m_tree.m_categoryItems.clear();
            m_tree.m_icons->EndReuse();
        }
    }

    BulkFill(const BulkFill&) = delete;
    BulkFill& operator=(const BulkFill&) = delete;

private:
    CCustomTreeCtrl& m_tree;
    RedrawSuspended m_redraw;
};

// m_showsCards is fixed here from the edition, and every card path checks it. Single selection
// keeps the first entry of selectedItems() the only selected item.
CCustomTreeCtrl::CCustomTreeCtrl(QWidget* parent)
    : QTreeWidget(parent), m_showsCards(IsDeviceEdition()), m_icons(std::make_unique<ItemIcons>())
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    new TapAndHold(*viewport(), [this](QPoint position) { OnTapAndHold(position); });
}

CCustomTreeCtrl::~CCustomTreeCtrl() = default;

// A wallet counts as open only when IsConnected() returns 1; otherwise the tree is reset to empty.
// Categories are read first, and cards are read only when shown and only if the category read
// succeeded.
void CCustomTreeCtrl::Reload()
{
    CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || wallet->IsConnected() != 1) {
        InsertRootItem();
        return;
    }
    const WalletAction action(*wallet);
    CCategoryList categories;
    CCardList cards;
    QWidget* owner = window();
    const bool read =
        ReadForUser(*wallet, owner, [&] { return wallet->Load(&categories, 0) == 1; }) &&
        (!m_showsCards ||
         ReadForUser(*wallet, owner, [&] { return wallet->Load(&cards, 1, 0) == 1; }));
    // A tree that could not be read keeps what it showed; once the wallet refused a load as
    // damaged, nothing more of it is shown.
    if (!read && !WalletDamaged(*wallet)) {
        return;
    }
    // After a refusal for damage, this leaves only the root, with no categories or cards under it.
    InsertRootItem();
    if (read) {
        // One fill spans both adds, so cards can find their category items through the cache while
        // those items still wait off the tree. The nested fills inside AddCategories and AddCards
        // do nothing when they end.
        const BulkFill fill(*this);
        AddCategories(categories);
        AddCards(cards);
    }
    if (m_root != nullptr) {
        m_root->setExpanded(true);
    }
}

void CCustomTreeCtrl::InsertRootItem()
{
    // m_root is cleared first because clear() deletes the root item. The cache and the queue refer
    // to items of the old fill and are dropped with it.
    m_root = nullptr;
    clear();
    m_categoryItems.clear();
    m_pendingChildren.clear();
    // The icon set is rebuilt, and the view's icon size is taken from it, on every reset.
    m_icons->Create(false);
    setIconSize(m_icons->IconSize());

    // Without an open wallet the tree stays empty.
    const CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || wallet->IsConnected() != 1) {
        return;
    }
    m_root = new QTreeWidgetItem;
    m_root->setText(0, GetFileTitleText(FromText(wallet->GetDbPath()), false));
    m_root->setIcon(0, m_icons->BuiltInIcon(kWalletIcon));
    m_root->setFont(0, BoldFont());
    addTopLevelItem(m_root);
}

void CCustomTreeCtrl::AddCategories(CCategoryList& categories)
{
    const BulkFill fill(*this);
    QHash<int, QList<CCategory*>> childrenOf;
    for (int i = 0; i < categories.GetCount(); ++i) {
        CCategory* category = categories.GetCategory(i);
        childrenOf[category->GetCategoryId()].append(category);
    }
    // Depth first from the top level, in list order. Categories cut off from it (a parent
    // that does not exist, a loop of parents) stand at the top too, with all below them. The
    // stack keeps long chains of parents off the call stack.
    const CategoryPlaces places(categories);
    // pending is a stack. Pushing the top level in reverse makes the first listed category pop
    // first, and children are pushed the same way, so siblings come out in list order and each
    // subtree is finished before its next sibling.
    std::vector<CCategory*> pending(places.TopLevel().rbegin(), places.TopLevel().rend());
    const auto pushChildren = [&](int parentId) {
        const QList<CCategory*> children = childrenOf.value(parentId);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    while (!pending.empty()) {
        CCategory* category = pending.back();
        pending.pop_back();
        // Children are queued only when their parent was actually added; an already displayed
        // category is refused, so a loop cannot visit it twice.
        if (AddCategoryItem(*category)) {
            pushChildren(static_cast<int>(category->GetId()));
        }
    }
    // Inside a fill, new items are not selected one by one, so the root ends up selected.
    Select(m_root);
}

void CCustomTreeCtrl::AddCards(const CCardList& cards)
{
    const BulkFill fill(*this);
    for (int i = 0; i < cards.GetCount(); ++i) {
        AddCardItem(*cards.GetCard(i));
    }
    Select(m_root);
}

bool CCustomTreeCtrl::AddCategoryItem(CCategory& category)
{
    const int id = static_cast<int>(category.GetId());
    // Skips id 0 and categories already displayed. SetDisplayed(1) below makes a second call for
    // the same category add nothing.
    if (m_root == nullptr || id == 0 || category.IsDisplayed()) {
        return false;
    }
    // A parent that is not found leaves the category directly under the root.
    QTreeWidgetItem* parent = FindItem(CItemData::TypeCategory, category.GetCategoryId());
    QTreeWidgetItem* item = NewRecordItem(CItemData::TypeCategory, id, false);
    item->setText(0, FromText(category.GetName()));
    item->setIcon(0, m_icons->ObjectIcon(category, kCategoryIcon));
    if (m_showsCards) {
        item->setFont(0, BoldFont());
    }
    category.SetDisplayed(1);
    // The cache holds items only during a fill and keeps the first item per id, matching
    // FindItem's first-match rule.
    if (m_bulkFillDepth > 0 && !m_categoryItems.contains(id)) {
        m_categoryItems.insert(id, item);
    }
    InsertItemWithData(parent != nullptr ? parent : m_root, item);
    return true;
}

bool CCustomTreeCtrl::AddCardItem(const CCard& card)
{
    // A card needs a nonzero id and category. A card whose category has no item in the tree is not
    // shown, and the call returns false.
    if (!m_showsCards || card.GetId() == 0 || card.GetCategoryId() == 0) {
        return false;
    }
    QTreeWidgetItem* parent = FindItem(CItemData::TypeCategory, card.GetCategoryId());
    if (parent == nullptr) {
        return false;
    }
    QTreeWidgetItem* item =
        NewRecordItem(CItemData::TypeCard, static_cast<int>(card.GetId()), card.IsFavorite());
    item->setText(0, FromText(card.GetName()));
    item->setIcon(0, m_icons->ObjectIcon(card, kCardIcon));
    InsertItemWithData(parent, item);
    return true;
}

QTreeWidgetItem* CCustomTreeCtrl::NewRecordItem(CItemData::Type type, int id, bool favorite)
{
    return new RecordTreeItem(type, id, favorite);
}

void CCustomTreeCtrl::InsertItemWithData(QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    // Queued items wait per parent until the outermost fill ends. Outside a fill, the parent is
    // re-sorted, the new item selected and the parent expanded right away.
    if (m_bulkFillDepth > 0) {
        m_pendingChildren[parent].append(item);
        return;
    }
    parent->addChild(item);
    parent->sortChildren(0, Qt::AscendingOrder);
    Select(item);
    parent->setExpanded(true);
}

void CCustomTreeCtrl::AttachPendingChildren()
{
    // New parents take their children first, so that each subtree joins the tree whole, in
    // one insertion under the parent that is already in the tree.
    QList<QTreeWidgetItem*> parentsInTree;
    for (auto it = m_pendingChildren.begin(); it != m_pendingChildren.end(); ++it) {
        if (it.key()->treeWidget() != nullptr) {
            parentsInTree.append(it.key());
            continue;
        }
        SortByText(it.value());
        it.key()->addChildren(it.value());
    }
    for (QTreeWidgetItem* parent : parentsInTree) {
        QList<QTreeWidgetItem*>& children = m_pendingChildren[parent];
        // A parent that already had children needs a full re-sort, because the sorted batch is
        // only appended after them. A parent that was empty takes the batch already in order.
        const bool hadChildren = parent->childCount() > 0;
        SortByText(children);
        parent->addChildren(children);
        if (hadChildren) {
            parent->sortChildren(0, Qt::AscendingOrder);
        }
    }
    // The queue is emptied so that the next fill starts fresh; the items now belong to the tree.
    m_pendingChildren.clear();
}

QTreeWidgetItem* CCustomTreeCtrl::FindItem(CItemData::Type type, int id) const
{
    if (m_root == nullptr || id == 0) {
        return nullptr;
    }
    // During a fill, new categories are not in the tree yet, so the cache is the only way to find
    // them. The walk below sees only items that are attached.
    if (m_bulkFillDepth > 0 && type == CItemData::TypeCategory) {
        if (QTreeWidgetItem* cached = m_categoryItems.value(id)) {
            return cached;
        }
    }
    // Depth first from the root; the first match wins.
    std::vector<QTreeWidgetItem*> pending{m_root};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        // The root has no record, so ItemData returns null for it and it never matches.
        const CItemData* record = ItemData(item);
        if (record != nullptr && record->GetType() == type && record->GetId() == id) {
            return item;
        }
        // Children are pushed last to first, so the first child pops first and the walk follows
        // display order.
        for (int child = item->childCount() - 1; child >= 0; --child) {
            pending.push_back(item->child(child));
        }
    }
    return nullptr;
}

bool CCustomTreeCtrl::UpdateCardItem(const CCard& card)
{
    QTreeWidgetItem* item = FindItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
    if (item == nullptr) {
        return false;
    }
    // The sort below keeps siblings in order, since the card's name may have changed.
    ItemData(item)->SetFavorite(card.IsFavorite() != 0);
    item->setText(0, FromText(card.GetName()));
    item->setIcon(0, m_icons->ObjectIcon(card, kCardIcon));
    item->parent()->sortChildren(0, Qt::AscendingOrder);
    return true;
}

bool CCustomTreeCtrl::UpdateCardItem(const CCategory& category)
{
    // This overload takes a category and updates only its item's name and icon; there is no
    // favorite flag to update.
    QTreeWidgetItem* item = FindItem(CItemData::TypeCategory, static_cast<int>(category.GetId()));
    if (item == nullptr) {
        return false;
    }
    item->setText(0, FromText(category.GetName()));
    item->setIcon(0, m_icons->ObjectIcon(category, kCategoryIcon));
    item->parent()->sortChildren(0, Qt::AscendingOrder);
    return true;
}

bool CCustomTreeCtrl::RemoveItem(CItemData::Type type, int id)
{
    // When cards are not shown there is nothing to remove, and the call reports success.
    if (type == CItemData::TypeCard && !m_showsCards) {
        return true;
    }
    QTreeWidgetItem* item = FindItem(type, id);
    if (item == nullptr) {
        return false;
    }
    // Deleting a QTreeWidgetItem detaches it from its parent and deletes its whole subtree with
    // it.
    delete item;
    return true;
}

QTreeWidgetItem* CCustomTreeCtrl::MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent,
                                           int position)
{
    if (item == nullptr || newParent == nullptr) {
        return nullptr;
    }
    // When the item is already under the new parent, nothing moves and position is ignored; the
    // item is returned as is.
    if (newParent == item || newParent == item->parent()) {
        return item;
    }
    // Walks up from newParent. Meeting the item on the way means newParent lies inside the item's
    // own subtree, so the move is refused with nullptr.
    for (const QTreeWidgetItem* above = newParent; above != nullptr; above = above->parent()) {
        if (above == item) {
            return nullptr;
        }
    }
    // The item must leave its old place first; a top-level item is taken from the widget itself.
    if (QTreeWidgetItem* oldParent = item->parent()) {
        oldParent->removeChild(item);
    } else {
        takeTopLevelItem(indexOfTopLevelItem(item));
    }
    // A position that is negative or past the last child appends. For example, position 5 with 3
    // children adds the item at the end.
    if (position < 0 || position > newParent->childCount()) {
        newParent->addChild(item);
    } else {
        newParent->insertChild(position, item);
    }
    return item;
}

bool CCustomTreeCtrl::PasteItem(CItemData::Type type, int id, int targetCategoryId)
{
    if (type == CItemData::TypeCard && !m_showsCards) {
        return true;
    }
    QTreeWidgetItem* moved = FindItem(type, id);
    // A category pasted to target id 0 goes under the root; a card always needs a category item as
    // its target.
    QTreeWidgetItem* newParent = type == CItemData::TypeCategory && targetCategoryId == 0
                                     ? m_root
                                     : FindItem(CItemData::TypeCategory, targetCategoryId);
    if (moved == nullptr || newParent == nullptr || MoveItem(moved, newParent, kAtEnd) == nullptr) {
        return false;
    }
    newParent->setExpanded(true);
    Select(FindItem(type, id));
    return true;
}

bool CCustomTreeCtrl::DeleteFromWallet(QTreeWidgetItem* item)
{
    CDataLayer* wallet = CurrentWallet();
    if (item == nullptr || wallet == nullptr) {
        return false;
    }
    const WaitCursor waitCursor;
    // The root stands for the whole wallet and is never deleted itself; its children are.
    QList<QTreeWidgetItem*> doomed;
    if (ItemData(item) != nullptr) {
        doomed.append(item);
    } else {
        for (int child = 0; child < item->childCount(); ++child) {
            doomed.append(item->child(child));
        }
    }
    std::vector<int> cardIds;
    std::vector<int> topCategoryIds;
    for (QTreeWidgetItem* target : doomed) {
        const CItemData* record = ItemData(target);
        // Items without a record, or with an id of 0 or below, are skipped.
        if (record == nullptr || record->GetId() <= 0) {
            continue;
        }
        (record->GetType() == CItemData::TypeCard ? cardIds : topCategoryIds)
            .push_back(record->GetId());
    }

    const bool deleted = WriteForUser(
        *wallet, this,
        [&] {
            CTransaction transaction(*wallet);
            CCategoryList allCategories;
            // All categories are loaded only when some category is being deleted, to find its
            // subtree. Each later step runs only while every step before it succeeded, and Commit
            // is reached only if all of them did.
            bool done = transaction.IsActive() &&
                        (topCategoryIds.empty() || wallet->Load(&allCategories, 0));
            for (const int cardId : cardIds) {
                done = done && wallet->DeleteCard(cardId);
            }
            // Each category goes with its own cards, after every category beneath it.
            for (const int categoryId : SubtreesDeepestFirst(allCategories, topCategoryIds)) {
                done = done && wallet->DeleteCategory(categoryId);
            }
            return done && transaction.Commit();
        },
        RefusedWriteText::ItemNotDeleted);
    if (!deleted) {
        // A wallet refused for a named reason (damaged, busy, changed elsewhere) was refused
        // whole: the tree still shows what it holds, and a reload would only tell of it again.
        if (wallet->GetLastFailure() == CDataLayer::FailureNone) {
            Reload();
        }
        return false;
    }
    // Tree items are removed only after the wallet write succeeded; qDeleteAll deletes each one
    // along with its subtree.
    qDeleteAll(doomed);
    return true;
}

QTreeWidgetItem* CCustomTreeCtrl::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // With single selection, the first entry is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

void CCustomTreeCtrl::Select(QTreeWidgetItem* item)
{
    // A null item clears the selection instead of setting a current item.
    if (item == nullptr) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
}

CItemData* CCustomTreeCtrl::GetSelectedItemData() const
{
    return ItemData(SelectedItem());
}

CItemData::Type CCustomTreeCtrl::GetSelectedType() const
{
    const CItemData* record = GetSelectedItemData();
    return record != nullptr ? record->GetType() : CItemData::TypeNone;
}

int CCustomTreeCtrl::GetSelectedId() const
{
    const CItemData* record = GetSelectedItemData();
    return record != nullptr ? record->GetId() : 0;
}

bool CCustomTreeCtrl::IsCategorySelected() const
{
    return GetSelectedType() == CItemData::TypeCategory;
}

bool CCustomTreeCtrl::IsCardSelected() const
{
    return GetSelectedType() == CItemData::TypeCard;
}

int CCustomTreeCtrl::GetSelectedParentId() const
{
    // Gives the parent's id only for a record item whose parent also has a record; an item
    // directly under the root gives 0.
    QTreeWidgetItem* selected = SelectedItem();
    const CItemData* record = ItemData(selected);
    if (record == nullptr || record->GetType() == CItemData::TypeNone) {
        return 0;
    }
    const CItemData* parentRecord = ItemData(selected->parent());
    return parentRecord != nullptr ? parentRecord->GetId() : 0;
}

bool CCustomTreeCtrl::CutSelected()
{
    return HoldInItemClipboard(GetSelectedType(), GetSelectedId(), GetSelectedParentId(),
                               CItemClipboard::ModeCut);
}

bool CCustomTreeCtrl::CopySelected()
{
    return HoldInItemClipboard(GetSelectedType(), GetSelectedId(), GetSelectedParentId(),
                               CItemClipboard::ModeCopy);
}

void CCustomTreeCtrl::UpdateContextMenu(QMenu& menu) const
{
    FillContextMenu(menu, ContextMenuForSelection(), m_commandRules);
}

ContextMenuLayout CCustomTreeCtrl::ContextMenuForSelection() const
{
    const CItemData::Type selectedType = GetSelectedType();
    // The paste target comes from the selection and its parent, and the menu offers paste only if
    // the clipboard accepts that target.
    const int target = TreePasteTarget(selectedType, GetSelectedId(), GetSelectedParentId());
    const bool canPaste = ItemClipboardCanPaste(target, selectedType);
    return TreeContextMenu({.selectedType = selectedType, .canPaste = canPaste});
}

CItemData* CCustomTreeCtrl::ItemData(QTreeWidgetItem* item)
{
    // Only items of type kItemType are RecordTreeItems; the root and any other item give nullptr.
    if (item == nullptr || item->type() != NamedTreeItem::kItemType) {
        return nullptr;
    }
    return &static_cast<RecordTreeItem*>(item)->Record();
}

void CCustomTreeCtrl::drawBranches(QPainter* painter, const QRect& rect,
                                   const QModelIndex& index) const
{
    // The style draws its expand arrows at the host screen's size; a denser device screen
    // gets them larger by its own scale, about the middle of the arrow's column.
    const qreal scale = ScaleX(kUnscaledDpi) / qreal(kUnscaledDpi);
    // scale is ScaleX(96) / 96; for example, a ScaleX of 144 gives 1.5. At 1.0 or below, the style
    // draws as usual.
    if (scale <= 1.0) {
        QTreeWidget::drawBranches(painter, rect, index);
        return;
    }
    // centre is the middle of the indentation column that ends at the rect's right edge.
    // Translating, scaling and translating back enlarges the arrow about that point, and the clip
    // keeps it inside the branch rect.
    const QPointF centre(rect.right() + 1 - indentation() / 2.0, rect.center().y() + 0.5);
    painter->save();
    painter->setClipRect(rect);
    painter->translate(centre);
    painter->scale(scale, scale);
    painter->translate(-centre);
    QTreeWidget::drawBranches(painter, rect, index);
    painter->restore();
}

QFont CCustomTreeCtrl::BoldFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void CCustomTreeCtrl::RefreshItemFonts()
{
    // The root and the categories among cards are bold at the tree's own size.
    const QFont bold = BoldFont();
    // Item fonts are fixed copies taken when they were set, so they would keep the old size after
    // a font change unless they are set again here.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        const CItemData* record = ItemData(*it);
        const bool category = record != nullptr && record->GetType() == CItemData::TypeCategory;
        if (*it == m_root || (category && m_showsCards)) {
            (*it)->setFont(0, bold);
        }
    }
}

bool CCustomTreeCtrl::event(QEvent* event)
{
    // FontChange still falls through, so the base class handles it as well.
    if (event->type() == QEvent::FontChange) {
        RefreshItemFonts();
    }
    // Outside the device edition, a Tab press is reported with its shift state and consumed, so
    // the base view does not handle it.
    if (!IsDeviceEdition()) {
        if (const std::optional<bool> shift = TabKeyShift(*event)) {
            emit tabPressed(*shift);
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void CCustomTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // On a device, Return or Enter on a selected card asks for it to be opened instead of the
    // default key handling.
    if (IsDeviceEdition() && IsCardSelected() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit openSelectedRequested();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CCustomTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const QPoint viewportPosition = viewport()->mapFromGlobal(event->globalPos());
    if (IsDeviceEdition()) {
        // A right click, or the Menu key on the selected item, stands for the stylus held down.
        if (event->reason() == QContextMenuEvent::Mouse) {
            OnTapAndHold(viewportPosition);
        } else if (const QTreeWidgetItem* selected = SelectedItem()) {
            OnTapAndHold(visualItemRect(selected).center());
        }
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        Select(itemAt(viewportPosition));
        ShowContextMenu(event->globalPos());
        return;
    }
    // A keyboard menu opens at the selected row's bottom, moved right by the row's height; with
    // nothing selected it opens at the viewport's top-left corner.
    QPoint corner(0, 0);
    if (const QTreeWidgetItem* selected = SelectedItem()) {
        const QRect rect = visualItemRect(selected);
        corner = QPoint(rect.left() + rect.height(), rect.bottom());
    }
    ShowContextMenu(viewport()->mapToGlobal(corner));
}

void CCustomTreeCtrl::OnTapAndHold(QPoint position)
{
    QTreeWidgetItem* touched = itemAt(position);
    // A hold on empty space selects nothing and shows no menu.
    if (touched == nullptr) {
        return;
    }
    Select(touched);
    ShowContextMenu(viewport()->mapToGlobal(position));
}

void CCustomTreeCtrl::ShowContextMenu(QPoint globalPosition)
{
    const int command =
        RunContextMenu(*this, ContextMenuForSelection(), m_commandRules, globalPosition);
    // A command of 0 means nothing was chosen, so no signal is sent.
    if (command != 0) {
        emit commandTriggered(command);
    }
}
