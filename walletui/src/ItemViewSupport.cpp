/*
 * Implements the helpers shared by the card list and the category tree. ItemIcons wraps a
 * CCustomImageList and, between BeginReuse and EndReuse, caches icons by icon number and path.
 * FillContextMenu and RunContextMenu turn a ContextMenuLayout into a QMenu whose chosen action's
 * data is the command id. TapAndHold turns a viewport's mouse events into a hold gesture with a
 * single-shot timer. The remaining functions forward to the current wallet and item clipboard, or
 * save and restore a widget's update state.
 */
#include "ItemViewSupport.h"

#include "brennic/Objects.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/ItemClipboard.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

void ItemIcons::Create(bool large)
{
    m_images.CreateList(large, 0);
    // The cache holds icons of the old list, so it is emptied along with it.
    m_reused.clear();
}

void ItemIcons::BeginReuse()
{
    m_reuse = true;
}

void ItemIcons::EndReuse()
{
    m_reuse = false;
    // Emptied so that the next fill looks its icons up afresh.
    m_reused.clear();
}

QIcon ItemIcons::ObjectIcon(const CBaseObject& object, int defaultNumber)
{
    if (!m_reuse) {
        return IconAt(m_images.AddObjectIcon(&object, defaultNumber));
    }
    // Most objects name no custom icon: their key needs no text made.
    const char16_t* path = object.GetIconPath();
    // A null or empty path gives a null QString, so objects with no custom icon share one key per
    // icon number.
    const IconReference key{object.GetIconId(),
                            path != nullptr && *path != u'\0' ? FromText(path) : QString()};
    const auto found = m_reused.constFind(key);
    if (found != m_reused.constEnd()) {
        return *found;
    }
    const QIcon icon = IconAt(m_images.AddObjectIcon(&object, defaultNumber));
    m_reused.insert(key, icon);
    return icon;
}

QIcon ItemIcons::BuiltInIcon(int number)
{
    return IconAt(m_images.AddBuiltInIcon(number));
}

QIcon ItemIcons::IconAt(int index) const
{
    return m_images.GetIcon(index);
}

void FillContextMenu(QMenu& menu, const ContextMenuLayout& layout, const CommandRules& rules)
{
    menu.clear();
    QList<QAction*> greyedByLayout;
    for (const ContextMenuEntry& entry : layout) {
        if (entry.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setData(entry.commandId);
        if (!entry.enabled) {
            greyedByLayout.append(action);
        }
    }
    // The rules may enable any action, so greys from the layout are put back afterwards.
    ApplyCommandRules(menu.actions(), rules);
    for (QAction* action : std::as_const(greyedByLayout)) {
        action->setEnabled(false);
    }
}

int RunContextMenu(QWidget& owner, const ContextMenuLayout& layout, const CommandRules& rules,
                   QPoint globalPosition)
{
    QMenu menu(&owner);
    FillContextMenu(menu, layout, rules);
    const QAction* chosen = menu.exec(globalPosition);
    // exec blocks until the menu closes; with no chosen action the answer is 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

TapAndHold::TapAndHold(QWidget& viewport, std::function<void(QPoint)> onHold)
    : QObject(&viewport), m_onHold(std::move(onHold))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &TapAndHold::Recognised);
    // The filter only watches: every event except a swallowed release goes on to the viewport.
    viewport.installEventFilter(this);
}

bool TapAndHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsDeviceEdition()) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Each new press clears a pending swallow; only the left button starts the hold timer.
        m_swallowRelease = false;
        if (press->button() == Qt::LeftButton) {
            m_pressPosition = press->position().toPoint();
            m_timer.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint moved = move->position().toPoint() - m_pressPosition;
        const int tolerance = ScaleX(kHoldTolerance);
        // The hold is cancelled once the stylus strays past the scaled tolerance on either axis.
        // With a scaled tolerance of 5, a move of 6 pixels cancels and a move of 5 does not.
        if (m_timer.isActive() && (qAbs(moved.x()) > tolerance || qAbs(moved.y()) > tolerance)) {
            m_timer.stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_timer.stop();
        if (m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TapAndHold::Recognised()
{
    // Set before the callback, which may run a modal menu, so the release that ends this press is
    // eaten whenever it arrives.
    m_swallowRelease = true;
    m_onHold(m_pressPosition);
}

std::optional<bool> TabKeyShift(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress) {
        return std::nullopt;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Qt usually reports Shift+Tab as Backtab; a Tab that carries Shift is counted too.
    if (key.key() == Qt::Key_Backtab) {
        return true;
    }
    if (key.key() == Qt::Key_Tab) {
        return key.modifiers().testFlag(Qt::ShiftModifier);
    }
    return std::nullopt;
}

bool ItemClipboardCanPaste(int targetCategoryId, CItemData::Type selectedType)
{
    CDataLayer* wallet = CurrentWallet();
    // With no wallet open, nothing can be pasted.
    return wallet != nullptr &&
           CItemClipboard::current().CanPaste(*wallet, targetCategoryId, selectedType);
}

bool HoldInItemClipboard(CItemData::Type type, int id, int sourceCategoryId,
                         CItemClipboard::Mode mode)
{
    return CItemClipboard::current().SetItem(type, id, sourceCategoryId, mode);
}

RedrawSuspended::RedrawSuspended(QWidget& widget)
    : m_widget(widget), m_wasEnabled(widget.updatesEnabled())
{
    m_widget.setUpdatesEnabled(false);
}

RedrawSuspended::~RedrawSuspended()
{
    // Restores the earlier state rather than enabling, so a nested suspension leaves the outer one
    // in force.
    m_widget.setUpdatesEnabled(m_wasEnabled);
}
