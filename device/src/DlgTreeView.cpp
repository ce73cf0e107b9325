/*
 * Implements the tree form, whose custom tree control fills the form's content. A card opens only
 * when a tap lands on an item's icon or label. An event filter on the tree's viewport stores the
 * point of each mouse release. The tree's itemClicked signal carries no position, so it hands that
 * stored point to OnClickTree, which hit-tests, selects the item and calls OpenSelectedItem.
 * OpenSelectedItem loads the card from the current wallet and sends it out through
 * cardOpenRequested; the frame's open request calls it directly.
 */
#include "DlgTreeView.h"

#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/IdleTimer.h"
#include "walletui/StringTable.h"
#include "walletui/WalletCommands.h"
#include "walletui/WalletHolder.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace {

// The space between an item's icon and its label, and the label's padding after its text.
constexpr int kLabelPadding = 6;

} // namespace

CDlgTreeView::CDlgTreeView(QWidget* parent)
    : DeviceFormView(kChildId, parent), m_tree(new CCustomTreeCtrl(this))
{
    SetControlId(m_tree, DeviceFormViewControl::Content);
    connect(m_tree, &CCustomTreeCtrl::commandTriggered, this, &CDlgTreeView::commandTriggered);
    // The tap's point is the release's; the tree reports the click only for a release that
    // the tap-and-hold gesture left alone.
    m_tree->viewport()->installEventFilter(this);
    // An event filter sees the release before the view handles it and emits itemClicked, so
    // m_lastRelease already holds this click's point.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { OnClickTree(m_lastRelease); });
    OnInitialUpdate();
}

void CDlgTreeView::OnInitialUpdate()
{
    m_tree->setFont(CurrentAppFonts().normal);
    setWindowTitle(LoadResString(kCategoriesAndCardsString));
}

QWidget& CDlgTreeView::Control() const
{
    return *m_tree;
}

bool CDlgTreeView::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases on the viewport are recorded, since itemAt and visualItemRect work in viewport
    // coordinates; the event always passes on, so the tree still handles it.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        m_lastRelease = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    return DeviceFormView::eventFilter(watched, event);
}

QTreeWidgetItem* CDlgTreeView::HitTestIconOrLabel(QPoint point) const
{
    QTreeWidgetItem* item = m_tree->itemAt(point);
    if (item == nullptr) {
        return nullptr;
    }
    const QRect cell = m_tree->visualItemRect(item);
    // Example: cell left 20, 16-pixel icons and a 50-pixel label give a rectangle 16+6+50+6 = 78
    // wide, so x 97 hits and x 98 misses.
    const int iconWidth = item->icon(0).isNull() ? 0 : m_tree->iconSize().width() + kLabelPadding;
    const int labelWidth = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
    const QRect iconAndLabel(cell.left(), cell.top(), iconWidth + labelWidth + kLabelPadding,
                             cell.height());
    return iconAndLabel.contains(point) ? item : nullptr;
}

void CDlgTreeView::OnClickTree(QPoint point)
{
    // Any tap counts as activity, including one that misses every item.
    RestartIdleCountdown();
    QTreeWidgetItem* item = HitTestIconOrLabel(point);
    if (item == nullptr) {
        return;
    }
    // The item is made current first because OpenSelectedItem reads the tree's selection, not the
    // tapped item.
    m_tree->setCurrentItem(item);
    OpenSelectedItem();
}

void CDlgTreeView::OpenSelectedItem()
{
    RestartIdleCountdown();
    const CItemData* record = m_tree->GetSelectedItemData();
    CDataLayer* wallet = CurrentWallet();
    if (record == nullptr || record->GetType() != CItemData::TypeCard || wallet == nullptr) {
        return;
    }
    CCard card;
    // Only a card that loads is sent on; a failed load ends silently here.
    if (LoadCardForUser(*wallet, record->GetId(), card, window())) {
        emit cardOpenRequested(card);
    }
}
