#include "walletui/CustomListCtrl.h"

#include "DialogSupport.h"
#include "ItemViewSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/EditionHooks.h"
#include "walletui/ItemClipboard.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WindowHelpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kCategoriesAndCardsString = 183;
constexpr int kTopLevelCategories = -1;

bool SmallIconsChosen()
{
    return CAppSettings::current().CardsViewSmallIcons;
}

} // namespace

// A list item that owns its item record and sorts by its text, letter case ignored first.
class CCustomListCtrl::RecordListItem : public QListWidgetItem
{
public:
    static constexpr int kItemType = QListWidgetItem::UserType + 1;

    RecordListItem(CItemData::Type type, int id, bool favorite)
        : QListWidgetItem(nullptr, kItemType)
    {
        m_record.SetType(type);
        m_record.SetId(id);
        m_record.SetFavorite(favorite);
    }

    CItemData& Record() { return m_record; }

    // The text is kept aside as well: sorting thousands of items compares it often.
    void setData(int role, const QVariant& value) override
    {
        QListWidgetItem::setData(role, value);
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_text = value.toString();
        }
    }

    const QString& Text() const { return m_text; }

    bool operator<(const QListWidgetItem& other) const override
    {
        if (other.type() == kItemType) {
            return SortsBefore(m_text, static_cast<const RecordListItem&>(other).m_text);
        }
        return SortsBefore(text(), other.text());
    }

private:
    CItemData m_record;
    QString m_text;
};

// The items' sizes, each name measured once. The flowing arrangements size every item by
// its name, and each layout (a fill, another arrangement, a wider list) would shape every
// name's text again. A size is reused only for the same text, font and picture size under the
// same view options, which is all that the plain measure reads, so every item stays exactly
// as large as a plain list makes it.
class CCustomListCtrl::MeasuredSizes : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.data(Qt::SizeHintRole).isValid()) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const ViewOptions view = ViewOptionsOf(item);
        if (view != m_view || m_sizes.size() >= kMostRemembered) {
            Forget();
            m_view = view;
        }
        const Measure measure{item.text, FontIndex(item.font), item.decorationSize, item.features};
        const auto found = m_sizes.constFind(measure);
        if (found != m_sizes.constEnd()) {
            return *found;
        }
        // The plain measure of the item's options, prepared above already.
        const QStyle* style = view.style != nullptr ? view.style : QApplication::style();
        const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &item, {}, item.widget);
        m_sizes.insert(measure, size);
        return size;
    }

    // Drops every size: names of a wallet are not kept once it is no longer shown.
    void Forget() const
    {
        m_sizes.clear();
        m_fonts.clear();
    }

private:
    // A bound on the sizes remembered, far above the cards a wallet shows at once.
    static constexpr qsizetype kMostRemembered = 200000;

    // What a size depends on beside the item's own text, font, picture size and features.
    struct ViewOptions
    {
        const QStyle* style = nullptr;
        QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
        Qt::Alignment decorationAlignment;
        Qt::Alignment displayAlignment;
        Qt::TextElideMode elideMode = Qt::ElideNone;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // Only wrapped text depends on the item's room.
        int wrapWidth = -1;

        bool operator==(const ViewOptions&) const = default;
    };

    struct Measure
    {
        QString text;
        int font = 0;
        QSize decoration;
        QStyleOptionViewItem::ViewItemFeatures features;

        bool operator==(const Measure& other) const
        {
            return font == other.font && decoration == other.decoration &&
                   features == other.features && text == other.text;
        }
        friend size_t qHash(const Measure& measure, size_t seed = 0)
        {
            return qHashMulti(seed, measure.text, measure.font, measure.decoration.width(),
                              measure.decoration.height(), measure.features.toInt());
        }
    };

    static ViewOptions ViewOptionsOf(const QStyleOptionViewItem& item)
    {
        const bool wraps = item.features.testFlag(QStyleOptionViewItem::WrapText);
        return {item.widget != nullptr ? item.widget->style() : nullptr,
                item.decorationPosition,
                item.decorationAlignment,
                item.displayAlignment,
                item.textElideMode,
                item.direction,
                wraps ? item.rect.width() : -1};
    }

    // Lists use a few fonts (cards and bold categories): each gets a small number.
    int FontIndex(const QFont& font) const
    {
        const qsizetype index = m_fonts.indexOf(font);
        if (index >= 0) {
            return static_cast<int>(index);
        }
        m_fonts.append(font);
        return static_cast<int>(m_fonts.size() - 1);
    }

    mutable ViewOptions m_view;
    mutable QList<QFont> m_fonts;
    mutable QHash<Measure, QSize> m_sizes;
};

// A fill of many items: redrawing off, no item selected one by one, icons and fonts reused.
// The new items wait until the fill ends and then enter the list in their order, so that
// the list neither sorts nor lays out its items again for each one. Fills nest; the
// outermost one does the work.
class CCustomListCtrl::BulkFill
{
public:
    explicit BulkFill(CCustomListCtrl& list) : m_list(list), m_redraw(list)
    {
        if (m_list.m_fill == nullptr) {
            m_list.m_fill = this;
            m_list.m_icons->BeginReuse();
        }
    }

    ~BulkFill()
    {
        if (m_list.m_fill == this) {
            m_list.m_icons->EndReuse();
            m_list.m_fill = nullptr;
            EnterPendingItems();
        }
    }

    BulkFill(const BulkFill&) = delete;
    BulkFill& operator=(const BulkFill&) = delete;

    const AppFonts& Fonts() const { return m_fonts; }
    void Add(RecordListItem* item) { m_pending.emplace_back(item); }

private:
    // Into an empty list the sorted items go one after the other; into a list that holds
    // items already, each goes to its sorted place.
    void EnterPendingItems()
    {
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(m_pending.size()));
        for (const std::unique_ptr<RecordListItem>& item : m_pending) {
            texts.append(item->Text());
        }
        m_list.setSortingEnabled(m_list.count() > 0);
        for (const qsizetype index : SortedOrder(texts)) {
            m_list.addItem(m_pending[static_cast<std::size_t>(index)].release());
        }
        m_list.setSortingEnabled(true);
    }

    CCustomListCtrl& m_list;
    RedrawSuspended m_redraw;
    AppFonts m_fonts = CurrentAppFonts();
    std::vector<std::unique_ptr<RecordListItem>> m_pending;
};

CCustomListCtrl::CCustomListCtrl(QWidget* parent)
    : QListWidget(parent), m_showsCategories(IsDeviceEdition()),
      m_icons(std::make_unique<ItemIcons>()), m_sizes(new MeasuredSizes(this))
{
    setItemDelegate(m_sizes);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    new TapAndHold(*viewport(), [this](QPoint position) { OnTapAndHold(position); });
}

CCustomListCtrl::~CCustomListCtrl() = default;

void CCustomListCtrl::ShowCategory(int categoryId)
{
    ResetList();
    CDataLayer* wallet = CurrentWallet();
    const bool topLevel = categoryId < 1;
    {
        const BulkFill fill(*this);
        m_categoryShown = categoryId;
        CCategoryList categories;
        if (wallet != nullptr && m_showsCategories &&
            wallet->Load(&categories, topLevel ? kTopLevelCategories : categoryId)) {
            for (int i = 0; i < categories.GetCount(); ++i) {
                AddCategoryItem(*categories.GetCategory(i));
            }
        }
        // The top level holds no cards; asking the wallet for category 0 would give them all.
        CCardList cards;
        if (wallet != nullptr && !topLevel) {
            // Cards that cannot be read are not shown: a failed load leaves the list empty.
            (void)wallet->Load(&cards, 1, categoryId);
        }
        ShowCards(cards);
    }
    if (!IsDeviceEdition()) {
        return;
    }
    if (topLevel) {
        DeviceEditionHooks::current().ListFormSetTitleById(kCategoriesAndCardsString);
    } else {
        CCategory category;
        category.SetId(categoryId);
        // A category that cannot be read leaves no stale title behind.
        if (wallet != nullptr && wallet->Load(&category)) {
            DeviceEditionHooks::current().ListFormSetTitle(FromText(category.GetName()));
        } else {
            DeviceEditionHooks::current().ListFormSetTitleById(kCategoriesAndCardsString);
        }
    }
    m_cardSet = CardSetCategory;
}

void CCustomListCtrl::ShowCards(const CCardList& cards)
{
    const WaitCursor waitCursor;
    {
        const BulkFill fill(*this);
        for (int i = 0; i < cards.GetCount(); ++i) {
            AddCardItem(*cards.GetCard(i));
        }
    }
    clearSelection();
    viewport()->update();
}

void CCustomListCtrl::ResetList()
{
    clear();
    const CDataLayer* wallet = CurrentWallet();
    if (wallet == nullptr || wallet != m_measuredWallet) {
        m_sizes->Forget();
        m_measuredWallet = wallet;
    }
    const bool smallIcons = SmallIconsChosen();
    m_icons->Create(!smallIcons);
    setIconSize(m_icons->IconSize());
    if (smallIcons) {
        SetListViewStyle(this, ListViewStyle::List);
    }
}

bool CCustomListCtrl::AddCategoryItem(const CCategory& category)
{
    if (!m_showsCategories || category.GetId() == 0) {
        return false;
    }
    auto* item =
        new RecordListItem(CItemData::TypeCategory, static_cast<int>(category.GetId()), false);
    item->setText(FromText(category.GetName()));
    item->setIcon(m_icons->ObjectIcon(category, kCategoryIcon));
    item->setFont(m_fill != nullptr ? m_fill->Fonts().bold : CurrentAppFonts().bold);
    InsertItemWithData(item);
    return true;
}

bool CCustomListCtrl::AddCardItem(const CCard& card)
{
    if (card.GetId() == 0) {
        return false;
    }
    auto* item = new RecordListItem(CItemData::TypeCard, static_cast<int>(card.GetId()),
                                    card.IsFavorite() != 0);
    item->setText(FromText(card.GetName()));
    item->setIcon(m_icons->ObjectIcon(card, kCardIcon));
    item->setFont(m_fill != nullptr ? m_fill->Fonts().normal : CurrentAppFonts().normal);
    InsertItemWithData(item);
    return true;
}

void CCustomListCtrl::InsertItemWithData(RecordListItem* item)
{
    if (m_fill != nullptr) {
        m_fill->Add(item);
        return;
    }
    addItem(item);
    SelectItem(row(item));
}

void CCustomListCtrl::SelectItem(int index)
{
    QListWidgetItem* selected = item(index);
    if (selected == nullptr) {
        return;
    }
    setCurrentItem(selected, QItemSelectionModel::ClearAndSelect);
    scrollToItem(selected, QAbstractItemView::EnsureVisible);
}

int CCustomListCtrl::FindItem(CItemData::Type type, int id) const
{
    for (int index = 0; index < count(); ++index) {
        const CItemData* record = ItemData(item(index));
        if (record != nullptr && record->GetType() == type && record->GetId() == id) {
            return index;
        }
    }
    return -1;
}

bool CCustomListCtrl::UpdateCardItem(const CCard& card)
{
    QListWidgetItem* found = item(FindItem(CItemData::TypeCard, static_cast<int>(card.GetId())));
    if (found == nullptr) {
        return false;
    }
    ItemData(found)->SetFavorite(card.IsFavorite() != 0);
    found->setText(FromText(card.GetName()));
    found->setIcon(m_icons->ObjectIcon(card, kCardIcon));
    return true;
}

bool CCustomListCtrl::UpdateCardItem(const CCategory& category)
{
    QListWidgetItem* found =
        item(FindItem(CItemData::TypeCategory, static_cast<int>(category.GetId())));
    if (found == nullptr) {
        return false;
    }
    found->setText(FromText(category.GetName()));
    found->setIcon(m_icons->ObjectIcon(category, kCategoryIcon));
    return true;
}

void CCustomListCtrl::RemoveItem(CItemData::Type type, int id)
{
    const int index = FindItem(type, id);
    if (index >= 0) {
        delete takeItem(index);
    }
}

int CCustomListCtrl::SelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return -1;
    }
    const auto first = std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& left, const QModelIndex& right) { return left.row() < right.row(); });
    return first->row();
}

CItemData* CCustomListCtrl::GetSelectedItemData() const
{
    return ItemData(item(SelectedRow()));
}

CItemData::Type CCustomListCtrl::GetSelectedType() const
{
    const CItemData* record = GetSelectedItemData();
    return record != nullptr ? record->GetType() : CItemData::TypeNone;
}

int CCustomListCtrl::GetSelectedId() const
{
    const CItemData* record = GetSelectedItemData();
    return record != nullptr ? record->GetId() : 0;
}

bool CCustomListCtrl::IsCardSelected() const
{
    return GetSelectedType() == CItemData::TypeCard;
}

int CCustomListCtrl::GetCategoryId() const
{
    return m_categoryShown < 1 ? 0 : m_categoryShown;
}

bool CCustomListCtrl::CutSelected()
{
    return HoldInItemClipboard(GetSelectedType(), GetSelectedId(), GetCategoryId(),
                               CItemClipboard::ModeCut);
}

bool CCustomListCtrl::CopySelected()
{
    return HoldInItemClipboard(GetSelectedType(), GetSelectedId(), GetCategoryId(),
                               CItemClipboard::ModeCopy);
}

void CCustomListCtrl::UpdateContextMenu(QMenu& menu) const
{
    FillContextMenu(menu, ContextMenuForSelection(), m_commandRules);
}

ContextMenuLayout CCustomListCtrl::ContextMenuForSelection() const
{
    const CItemData::Type selectedType = GetSelectedType();
    const bool canPaste = ItemClipboardCanPaste(GetCategoryId(), selectedType);
    return ListContextMenu(
        {.selectedType = selectedType, .categoryShown = m_categoryShown, .canPaste = canPaste});
}

CItemData* CCustomListCtrl::ItemData(QListWidgetItem* item)
{
    if (item == nullptr || item->type() != RecordListItem::kItemType) {
        return nullptr;
    }
    return &static_cast<RecordListItem*>(item)->Record();
}

void CCustomListCtrl::doItemsLayout()
{
    // In a single column every row is one line as tall as the icons and at least as wide as
    // the view, so one measured item stands for all and thousands of cards are not measured
    // one by one. The flowing arrangements size each item by its own name.
    setUniformItemSizes(viewMode() == QListView::ListMode && flow() == QListView::TopToBottom &&
                        !isWrapping());
    QListWidget::doItemsLayout();
}

void CCustomListCtrl::RefreshItemFonts()
{
    const AppFonts fonts = CurrentAppFonts();
    for (int row = 0; row < count(); ++row) {
        const CItemData* record = ItemData(item(row));
        const bool category = record != nullptr && record->GetType() == CItemData::TypeCategory;
        item(row)->setFont(category ? fonts.bold : fonts.normal);
    }
}

bool CCustomListCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Rows carry their own fonts: they follow the list's new text size now, not when the
        // list is next filled.
        RefreshItemFonts();
    }
    if (!IsDeviceEdition()) {
        if (const std::optional<bool> shift = TabKeyShift(*event)) {
            DesktopEditionHooks::current().MoveFocusFromCardList(*shift);
            return true;
        }
    }
    return QListWidget::event(event);
}

void CCustomListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (IsDeviceEdition() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        DeviceEditionHooks::current().ListFormOnClickList();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CCustomListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (IsDeviceEdition()) {
        // A right click, or the Menu key on the selected item, stands for the stylus held down.
        if (event->reason() == QContextMenuEvent::Mouse) {
            OnTapAndHold(viewport()->mapFromGlobal(event->globalPos()));
        } else if (const QListWidgetItem* selected = item(SelectedRow())) {
            OnTapAndHold(visualItemRect(selected).center());
        }
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        ShowContextMenu(event->globalPos());
        return;
    }
    const QListWidgetItem* selected = item(SelectedRow());
    const QPoint corner =
        selected != nullptr ? visualItemRect(selected).bottomLeft() : QPoint(0, 0);
    ShowContextMenu(viewport()->mapToGlobal(corner));
}

void CCustomListCtrl::OnTapAndHold(QPoint position)
{
    QListWidgetItem* touched = itemAt(position);
    if (touched != nullptr) {
        SelectItem(row(touched));
    } else {
        clearSelection();
    }
    ShowContextMenu(viewport()->mapToGlobal(position));
}

void CCustomListCtrl::ShowContextMenu(QPoint globalPosition)
{
    const int command =
        RunContextMenu(*this, ContextMenuForSelection(), m_commandRules, globalPosition);
    if (command != 0) {
        emit commandTriggered(command);
    }
}
