#include "CardsView.h"

#include "PaneCaption.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/IdleTimer.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"

#include <QApplication>

namespace {

constexpr int kCaptionCards = 102;
constexpr int kCaptionRecent = 117;
constexpr int kCaptionFavorites = 154;

} // namespace

CCardsView::CCardsView(QWidget* parent)
    : QWidget(parent), m_list(this), m_caption(LoadResString(kCaptionCards))
{
    SetControlId(&m_list, CardsViewControl::List);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    // The pane's list starts as an icon view; the list refill narrows it to the list style
    // when small icons are chosen.
    SetListViewStyle(&m_list, ListViewStyle::Icon);
    setFocusProxy(&m_list);
    // The details follow the selection: Qt's current item also moves when the list merely
    // gains the focus, and a card nobody chose must be neither shown nor recorded as viewed.
    connect(&m_list, &QListWidget::itemSelectionChanged, this, &CCardsView::OnItemChangedCardList);
    connect(&m_list, &QListWidget::itemDoubleClicked, this, &CCardsView::OnDblClkCardList);
    connect(&m_list, &CCustomListCtrl::commandTriggered, this, &CCardsView::commandTriggered);
}

void CCardsView::ShowCategory(const CCategory* category)
{
    RestartIdleCountdown();
    if (category != nullptr) {
        // A list that could not be read keeps the caption of what it still shows.
        if (!m_list.ReadAndShowCategory(static_cast<int>(category->GetId()))) {
            return;
        }
        m_list.SetCardSet(CCustomListCtrl::CardSetCategory);
        SetCaption(FromText(category->GetName()));
        m_list.SetCategoryShown(static_cast<int>(category->GetId()));
    } else {
        m_list.SetCardSet(CCustomListCtrl::CardSetCategory);
        SetCaption(LoadResString(kCaptionCards));
        m_list.ResetList();
        m_list.SetCategoryShown(-1);
    }
}

void CCardsView::ShowCategoryName(int categoryId, const QString& name)
{
    if (m_list.GetCardSet() == CCustomListCtrl::CardSetCategory &&
        m_list.CategoryShown() == categoryId) {
        SetCaption(name);
    }
}

void CCardsView::ShowRecentCards()
{
    if (::ShowCardSet(m_list, CCustomListCtrl::CardSetRecent)) {
        SetCaption(LoadResString(kCaptionRecent));
    }
}

void CCardsView::ShowFavoriteCards()
{
    if (::ShowCardSet(m_list, CCustomListCtrl::CardSetFavorites)) {
        SetCaption(LoadResString(kCaptionFavorites));
    }
}

void CCardsView::Refresh()
{
    switch (m_list.GetCardSet()) {
    case CCustomListCtrl::CardSetRecent:
        ShowRecentCards();
        break;
    case CCustomListCtrl::CardSetFavorites:
        ShowFavoriteCards();
        break;
    default:
        emit categoryRequested(m_list.GetCategoryId());
        break;
    }
}

void CCardsView::RefillKeepingSelection()
{
    const CItemData::Type selectedType = m_list.GetSelectedType();
    const int selectedId = m_list.GetSelectedId();
    {
        // The selection comes back: no card is announced as newly selected or left.
        const QSignalBlocker quiet(m_list);
        switch (m_list.GetCardSet()) {
        case CCustomListCtrl::CardSetRecent:
        case CCustomListCtrl::CardSetFavorites:
            // A set that could not be read keeps its items: the selection is found again below.
            (void)::ShowCardSet(m_list, m_list.GetCardSet());
            break;
        case CCustomListCtrl::CardSetCategory:
            if (m_list.CategoryShown() > 0) {
                m_list.ShowCategory(m_list.CategoryShown());
            } else {
                m_list.ResetList();
            }
            break;
        }
        if (selectedType != CItemData::TypeNone) {
            m_list.SelectItem(m_list.FindItem(selectedType, selectedId));
        }
    }
    if (m_list.GetSelectedId() != selectedId) {
        OnItemChangedCardList();
    }
}

void CCardsView::OnDblClkCardList()
{
    if (m_list.GetSelectedType() == CItemData::TypeCard) {
        emit editCardRequested(m_list.GetSelectedId());
    }
}

void CCardsView::paintEvent(QPaintEvent*)
{
    PaintPaneCaption(*this, m_caption);
}

void CCardsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceBelowPaneCaption(*this, m_list);
    update();
}

void CCardsView::OnItemChangedCardList()
{
    const QList<QListWidgetItem*> selected = m_list.selectedItems();
    const CItemData* item =
        selected.isEmpty() ? nullptr : CCustomListCtrl::ItemData(selected.first());
    emit cardSelected(item != nullptr && item->GetType() == CItemData::TypeCard ? item->GetId()
                                                                                : 0);
}

void CCardsView::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}
