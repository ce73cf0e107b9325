/*
 * Runs the list form: a card list under a title control, whose commands and menu openings are
 * passed on as the form's own signals. A tap on the list goes to OnClickList, which opens a
 * category in place or loads a card and emits cardOpenRequested with it. ShowRecentCards and
 * ShowFavoriteCards switch the list to a card set and change the title only when the switch
 * succeeds. Each user action first restarts the idle countdown, and the title control is laid out
 * inside the dialog header on creation and on every resize.
 */
#include "DlgListView.h"

#include "DeviceMenus.h"
#include "DocListComboBox.h"
#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/DialogHeader.h"
#include "walletui/DpiScaling.h"
#include "walletui/IdleTimer.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"

namespace {

// String ids for the titles and the drop-down label; the margin is in unscaled units and is scaled
// by ScaleX on each side of the title.
constexpr int kRecentCardsString = 184;
constexpr int kFavoriteCardsString = 185;
constexpr int kShowString = 186;
constexpr int kTitleMargin = 8;

} // namespace

CDlgListView::CDlgListView(QWidget* parent)
    : DeviceFormView(kChildId, parent), m_list(new CCustomListCtrl(this)),
      m_title(new CDocListComboBox(this))
{
    SetControlId(m_list, DeviceFormViewControl::Content);
    connect(m_list, &CCustomListCtrl::commandTriggered, this, &CDlgListView::commandTriggered);
    // The lambda drops the clicked item, since OnClickList reads the selection itself.
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnClickList(); });
    connect(m_title, &CDocListComboBox::commandTriggered, this, &CDlgListView::commandTriggered);
    connect(m_title, &CDocListComboBox::menuAboutToShow, this, &CDlgListView::viewMenuAboutToShow);
    // Runs once, after the connections, so the title control is set up and placed from the start.
    OnInitialUpdate();
}

void CDlgListView::OnInitialUpdate()
{
    m_list->setFont(CurrentAppFonts().normal);
    setWindowTitle(QString());
    // Blank until the first content is shown: the control draws only what SetTitle gives.
    m_title->setWindowTitle(LoadResString(kCategoriesAndCardsString));
    m_title->SetMenu(DeviceMenuId::ListView);
    m_title->SetDropDownTitle(LoadResString(kShowString));
    PlaceTitleControl();
}

QWidget& CDlgListView::Control() const
{
    return *m_list;
}

void CDlgListView::PlaceTitleControl()
{
    const QWidget* frame = window();
    // Uses the top-level window's width when there is one, so the title spans the whole frame and
    // not just this view; e.g. a 240-wide frame with margin 8 at scale 1 gives x 8 and width 224.
    const int frameWidth = frame != nullptr ? frame->width() : width();
    const int left = ScaleX(kTitleMargin);
    const int right = frameWidth - ScaleX(kTitleMargin);
    // The height stops two scaled units above the header's bottom; qMax keeps width and height
    // from going negative on very small frames.
    const int bottom = DialogHeaderHeight(*this) - ScaleX(2);
    m_title->setGeometry(left, 0, qMax(0, right - left), qMax(0, bottom));
}

void CDlgListView::resizeEvent(QResizeEvent* event)
{
    DeviceFormView::resizeEvent(event);
    PlaceTitleControl();
}

void CDlgListView::SetTitle(const QString& title)
{
    m_title->SetTitle(title);
}

void CDlgListView::SetTitleById(int stringId)
{
    SetTitle(LoadResString(stringId));
}

void CDlgListView::OnClickList()
{
    // Any tap counts as activity, even one on no item.
    RestartIdleCountdown();
    const CItemData* record = m_list->GetSelectedItemData();
    if (record == nullptr) {
        return;
    }
    // Categories open in place and nothing is emitted.
    if (record->GetType() == CItemData::TypeCategory) {
        m_list->ShowCategory(record->GetId());
        return;
    }
    CDataLayer* wallet = CurrentWallet();
    // Other item types, or having no open wallet, do nothing.
    if (record->GetType() != CItemData::TypeCard || wallet == nullptr) {
        return;
    }
    CCard card;
    // The card is emitted only when the load succeeds; window() is passed to LoadCardForUser as
    // the owner.
    if (LoadCardForUser(*wallet, record->GetId(), card, window())) {
        emit cardOpenRequested(card);
    }
}

void CDlgListView::ShowRecentCards()
{
    RestartIdleCountdown();
    // On failure the old title stays.
    if (::ShowCardSet(*m_list, CCustomListCtrl::CardSetRecent)) {
        SetTitleById(kRecentCardsString);
    }
}

void CDlgListView::ShowFavoriteCards()
{
    RestartIdleCountdown();
    if (::ShowCardSet(*m_list, CCustomListCtrl::CardSetFavorites)) {
        SetTitleById(kFavoriteCardsString);
    }
}
