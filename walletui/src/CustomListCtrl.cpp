#include "walletui/CustomListCtrl.h"

#include "DialogSupport.h"
#include "ItemViewSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/CategoryPlaces.h"
#include "walletui/ItemArrangement.h"
#include "walletui/ItemClipboard.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"
#include "walletui/WindowHelpers.h"
#include "walletui/WriteFailure.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kCategoriesAndCardsString = 183;
constexpr int kAllCategories = 0;

bool SmallIconsChosen()
{
    return CAppSettings::current().CardsViewSmallIcons;
}

} // namespace

// A list item that owns its item record and sorts by its text, letter case ignored first.
// Its text, picture and font are kept in members rather than in the item's general role
// list: a fill makes thousands of items, and each role there costs allocations to make and
// to free. Once the item is in a list, a change still goes through the item's own setData,
// so that the list learns of it.
class CCustomListCtrl::RecordListItem : public QListWidgetItem
{
public:
    static constexpr int kItemType = QListWidgetItem::UserType + 1;

    RecordListItem(CItemData::Type type, int id, bool favorite, const QString& text,
                   const QIcon& icon, const QFont& font)
        : QListWidgetItem(nullptr, kItemType), m_display(text), m_decoration(icon), m_font(font),
          m_text(text)
    {
        m_record.SetType(type);
        m_record.SetId(id);
        m_record.SetFavorite(favorite);
    }

    CItemData& Record() { return m_record; }

    QVariant data(int role) const override
    {
        if (const QVariant* kept = Kept(role)) {
            return *kept;
        }
        return QListWidgetItem::data(role);
    }

    void setData(int role, const QVariant& value) override
    {
        QVariant* kept = Kept(role);
        if (kept == nullptr) {
            m_onlyKeptRoles = false;
            m_sizeStamp = 0;
            QListWidgetItem::setData(role, value);
            return;
        }
        if (kept->isValid() == value.isValid() && *kept == value) {
            return;
        }
        *kept = value;
        m_sizeStamp = 0;
        if (kept == &m_display) {
            m_text = value.toString();
        }
        if (listWidget() != nullptr) {
            QListWidgetItem::setData(role, value);
        }
    }

    // Sorting thousands of items compares the texts often.
    const QString& Text() const { return m_text; }
    // The item holds no data beside its text, picture and font.
    bool OnlyKeptRoles() const { return m_onlyKeptRoles; }
    const QVariant& Decoration() const { return m_decoration; }
    const QVariant& Font() const { return m_font; }

    // The size measured for the item under the measure's stamp; none once anything changed.
    std::optional<QSize> KeptSize(quint64 stamp) const
    {
        return m_sizeStamp == stamp ? std::optional<QSize>(m_size) : std::nullopt;
    }
    void KeepSize(quint64 stamp, QSize size) const
    {
        m_sizeStamp = stamp;
        m_size = size;
    }

    bool operator<(const QListWidgetItem& other) const override
    {
        if (other.type() == kItemType) {
            return SortsBefore(m_text, static_cast<const RecordListItem&>(other).m_text);
        }
        return SortsBefore(text(), other.text());
    }

private:
    const QVariant* Kept(int role) const
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return &m_display;
        case Qt::DecorationRole:
            return &m_decoration;
        case Qt::FontRole:
            return &m_font;
        default:
            return nullptr;
        }
    }
    QVariant* Kept(int role) { return const_cast<QVariant*>(std::as_const(*this).Kept(role)); }

    CItemData m_record;
    QVariant m_display;
    QVariant m_decoration;
    QVariant m_font;
    QString m_text;
    bool m_onlyKeptRoles = true;
    mutable quint64 m_sizeStamp = 0;
    mutable QSize m_size;
};

// The items' sizes, each name measured once. The flowing arrangements size every item by
// its name, and each layout (a fill, another arrangement, a wider list) would shape every
// name's text again. The plain measure reads only the view's options and the item's text,
// picture and font, so a size is reused for an item with the same three under the same view
// options, and every item stays exactly as large as a plain list makes it (within the view,
// FitItemToView). Each item also keeps its own size until it or the view's options change.
class CCustomListCtrl::MeasuredSizes : public QStyledItemDelegate
{
public:
    explicit MeasuredSizes(CCustomListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    // Measured, and no wider than the list shows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return FitItemToView(m_list, MeasuredSize(option, index));
    }

    // Drops every size: names of a wallet are not kept once it is no longer shown.
    void Forget() const
    {
        m_sizes.clear();
        m_fonts.clear();
        m_pictureSizes.clear();
        m_stamp = NewStamp();
    }

private:
    QSize MeasuredSize(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const QListWidgetItem* listItem = m_list.itemFromIndex(index);
        const auto* item = listItem != nullptr && listItem->type() == RecordListItem::kItemType
                               ? static_cast<const RecordListItem*>(listItem)
                               : nullptr;
        if (item == nullptr || !item->OnlyKeptRoles()) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
        Follow(option);
        if (const std::optional<QSize> kept = item->KeptSize(m_stamp)) {
            return *kept;
        }
        const std::optional<Measure> measure = MeasureOf(*item);
        if (!measure) {
            return QStyledItemDelegate::sizeHint(option, index);
        }
        QSize size;
        if (const auto found = m_sizes.constFind(*measure); found != m_sizes.constEnd()) {
            size = *found;
        } else {
            size = QStyledItemDelegate::sizeHint(option, index);
            if (m_sizes.size() >= kMostRemembered) {
                m_sizes.clear();
            }
            if (m_sizes.isEmpty()) {
                // A first layout measures every row: room for all at once, not grown by steps.
                m_sizes.reserve(std::min<qsizetype>(index.model()->rowCount(), kMostRemembered));
            }
            m_sizes.insert(*measure, size);
        }
        item->KeepSize(m_stamp, size);
        return size;
    }

    // A bound on the sizes remembered, far above the cards a wallet shows at once.
    static constexpr qsizetype kMostRemembered = 200000;

    // What the measure reads of the view's options.
    struct ViewOptions
    {
        const QStyle* style = nullptr;
        QSize decorationSize;
        QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
        Qt::Alignment decorationAlignment;
        Qt::Alignment displayAlignment;
        Qt::TextElideMode elideMode = Qt::ElideNone;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QStyleOptionViewItem::ViewItemFeatures features;
        // The states that choose the picture's mode.
        QStyle::State state;
        // Only wrapped text depends on the item's room.
        int wrapWidth = -1;

        bool operator==(const ViewOptions&) const = default;
    };

    // An item's text, font (by its number) and picture's size (none without a picture).
    struct Measure
    {
        QString text;
        int font = -1;
        std::optional<QSize> picture;

        bool operator==(const Measure& other) const
        {
            return font == other.font && picture == other.picture && text == other.text;
        }
        friend size_t qHash(const Measure& measure, size_t seed = 0)
        {
            const QSize picture = measure.picture.value_or(QSize());
            return qHashMulti(seed, measure.text, measure.font, picture.width(), picture.height());
        }
    };

    static ViewOptions ViewOptionsOf(const QStyleOptionViewItem& option)
    {
        const bool wraps = option.features.testFlag(QStyleOptionViewItem::WrapText);
        return {option.widget != nullptr ? option.widget->style() : nullptr,
                option.decorationSize,
                option.decorationPosition,
                option.decorationAlignment,
                option.displayAlignment,
                option.textElideMode,
                option.direction,
                option.features,
                option.state &
                    (QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Open),
                wraps ? option.rect.width() : -1};
    }

    // Sizes measured under other view options no longer hold.
    void Follow(const QStyleOptionViewItem& option) const
    {
        const ViewOptions view = ViewOptionsOf(option);
        // The font is compared where it lies: a copy for each item would cost more.
        if (view != m_view || option.font.resolveMask() != m_viewFont.resolveMask() ||
            option.font != m_viewFont) {
            Forget();
            m_view = view;
            m_viewFont = option.font;
        }
    }

    // Null for an item whose picture or font is of a kind the measure does not key on.
    std::optional<Measure> MeasureOf(const RecordListItem& item) const
    {
        Measure measure{item.Text(), -1, std::nullopt};
        const QVariant& decoration = item.Decoration();
        if (decoration.isValid()) {
            if (decoration.metaType() != QMetaType::fromType<QIcon>()) {
                return std::nullopt;
            }
            const auto& icon = *static_cast<const QIcon*>(decoration.constData());
            if (icon.isNull()) {
                return std::nullopt;
            }
            measure.picture = PictureSize(icon);
        }
        const QVariant& font = item.Font();
        if (font.isValid()) {
            if (font.metaType() != QMetaType::fromType<QFont>()) {
                return std::nullopt;
            }
            measure.font = FontIndex(*static_cast<const QFont*>(font.constData()));
        }
        return measure;
    }

    // The size the icon offers for the view's picture size, which is what the plain measure
    // reads of it. A fill shares a few icons among all its items.
    QSize PictureSize(const QIcon& icon) const
    {
        const qint64 key = icon.cacheKey();
        if (const auto found = m_pictureSizes.constFind(key); found != m_pictureSizes.constEnd()) {
            return *found;
        }
        const QStyle::State state = m_view.state;
        const QIcon::Mode mode = !state.testFlag(QStyle::State_Enabled)   ? QIcon::Disabled
                                 : state.testFlag(QStyle::State_Selected) ? QIcon::Selected
                                                                          : QIcon::Normal;
        const QSize size =
            icon.actualSize(m_view.decorationSize, mode,
                            state.testFlag(QStyle::State_Open) ? QIcon::On : QIcon::Off);
        if (m_pictureSizes.size() >= kMostRemembered) {
            m_pictureSizes.clear();
        }
        m_pictureSizes.insert(key, size);
        return size;
    }

    // Lists use a few fonts (cards and bold categories): each gets a small number. Fonts that
    // leave different attributes to the view's font are told apart.
    int FontIndex(const QFont& font) const
    {
        const auto found = std::find_if(m_fonts.cbegin(), m_fonts.cend(), [&](const QFont& known) {
            return known.resolveMask() == font.resolveMask() && known == font;
        });
        if (found != m_fonts.cend()) {
            return static_cast<int>(found - m_fonts.cbegin());
        }
        m_fonts.append(font);
        return static_cast<int>(m_fonts.size() - 1);
    }

    static quint64 NewStamp()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }

    const CCustomListCtrl& m_list;
    mutable ViewOptions m_view;
    mutable QFont m_viewFont;
    mutable quint64 m_stamp = NewStamp();
    mutable QList<QFont> m_fonts;
    mutable QHash<Measure, QSize> m_sizes;
    mutable QHash<qint64, QSize> m_pictureSizes;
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
        const bool intoEmpty = m_list.count() == 0;
        m_list.setSortingEnabled(!intoEmpty);
        {
            // Into an empty list the items enter as one change, which the view takes in as
            // a reset, rather than as one insertion each.
            const QSignalBlocker quiet(intoEmpty ? m_list.model() : nullptr);
            for (const qsizetype index : SortedOrder(texts)) {
                m_list.addItem(m_pending[static_cast<std::size_t>(index)].release());
            }
        }
        if (intoEmpty && m_list.count() > 0) {
            m_list.reset();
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
      m_icons(std::make_unique<ItemIcons>()), m_sizes(new MeasuredSizes(*this))
{
    setItemDelegate(m_sizes);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    KeepItemsArranged(*this);
    new TapAndHold(*viewport(), [this](QPoint position) { OnTapAndHold(position); });
}

CCustomListCtrl::~CCustomListCtrl() = default;

bool CCustomListCtrl::ReadAndShowCategory(int categoryId)
{
    CDataLayer* wallet = CurrentWallet();
    const bool topLevel = categoryId < 1;
    CCategoryList categories;
    CCardList cards;
    CCategory category;
    category.SetId(categoryId);
    bool read = true;
    bool named = false;
    if (wallet != nullptr) {
        const WalletAction action(*wallet);
        QWidget* owner = window();
        read = (!m_showsCategories ||
                ReadForUser(*wallet, owner,
                            [&] { return wallet->Load(&categories, kAllCategories) == 1; })) &&
               // The top level holds no cards; asking the wallet for category 0 would give
               // them all.
               (topLevel || ReadForUser(*wallet, owner,
                                        [&] { return wallet->Load(&cards, 1, categoryId) == 1; }));
        // A category that cannot be read leaves no stale title behind.
        named = read && IsDeviceEdition() && !topLevel &&
                ReadForUser(*wallet, owner, [&] { return wallet->Load(&category) == 1; });
    }
    // A list that could not be read keeps what it showed; one the wallet refused as damaged
    // shows nothing of it.
    const bool damaged = !read && WalletDamaged(*wallet);
    if (!read && !damaged) {
        return false;
    }
    ResetList();
    {
        const BulkFill fill(*this);
        m_categoryShown = categoryId;
        if (read) {
            // Where a category stands only the whole list tells: the top level also holds the
            // categories cut off from it, and a loop of parents stands once, as in the tree.
            const CategoryPlaces places(categories);
            for (int i = 0; i < categories.GetCount(); ++i) {
                CCategory* shown = categories.GetCategory(i);
                if (places.ShownParentId(static_cast<int>(shown->GetId())) ==
                    std::max(categoryId, 0)) {
                    AddCategoryItem(*shown);
                }
            }
            ShowCards(cards);
        }
    }
    if (IsDeviceEdition()) {
        emit titleChanged(named ? FromText(category.GetName())
                                : LoadResString(kCategoriesAndCardsString));
        m_cardSet = CardSetCategory;
    }
    return true;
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
    InsertItemWithData(new RecordListItem(
        CItemData::TypeCategory, static_cast<int>(category.GetId()), false,
        FromText(category.GetName()), m_icons->ObjectIcon(category, kCategoryIcon),
        m_fill != nullptr ? m_fill->Fonts().bold : CurrentAppFonts().bold));
    return true;
}

bool CCustomListCtrl::AddCardItem(const CCard& card)
{
    if (card.GetId() == 0) {
        return false;
    }
    InsertItemWithData(new RecordListItem(
        CItemData::TypeCard, static_cast<int>(card.GetId()), card.IsFavorite() != 0,
        FromText(card.GetName()), m_icons->ObjectIcon(card, kCardIcon),
        m_fill != nullptr ? m_fill->Fonts().normal : CurrentAppFonts().normal));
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
    // Each picture gets a cell of one size, so that a long name neither takes a whole row nor
    // widens the list past its pane.
    FitIconCells(*this, iconSize(), CurrentAppFonts().bold);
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
            emit tabPressed(*shift);
            return true;
        }
    }
    return QListWidget::event(event);
}

void CCustomListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (IsDeviceEdition() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit openSelectedRequested();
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
