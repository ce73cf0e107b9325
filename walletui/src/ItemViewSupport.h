#pragma once

// Pieces the card list and the category tree share: the icons of their items, the item
// context menu as a popup, the Pocket PC tap-and-hold gesture and the suspended redraw of
// long fills.

#include "walletui/CommandLook.h"
#include "walletui/CustomImageList.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemCommandRules.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

class CBaseObject;
class QEvent;
class QMenu;
class QWidget;

// Default icon numbers of the items: the wallet (the tree's root), a card, a category.
inline constexpr int kWalletIcon = 1;
inline constexpr int kCardIcon = 2;
inline constexpr int kCategoryIcon = 3;

// The icons of a control's items, drawn from its image list. Every icon asked for is a new
// image of the list, except while a fill reuses them: then an icon reference already added
// during the fill gives the same image, so that thousands of cards of a few icons do not
// read the same icon file thousands of times.
class ItemIcons
{
public:
    // Starts a new, empty image list of small or large icons.
    void Create(bool large);
    QSize IconSize() const { return m_images.GetIconSize(); }
    const CCustomImageList& Images() const { return m_images; }

    void BeginReuse();
    void EndReuse();

    // The object's icon (its custom icon or its number), else the default number's; a null
    // icon when none can be found.
    QIcon ObjectIcon(const CBaseObject& object, int defaultNumber);
    QIcon BuiltInIcon(int number);

private:
    // An icon number and an icon path.
    using IconReference = std::pair<int, QString>;

    QIcon IconAt(int index) const;

    CCustomImageList m_images;
    bool m_reuse = false;
    QHash<IconReference, QIcon> m_reused;
};

// Fills the menu with the layout's items; each action's data() holds its command identifier.
// The items take their captions, check marks and enable states from the edition's command
// rules, as the menu bar's do; an item the layout greys stays greyed.
void FillContextMenu(QMenu& menu, const ContextMenuLayout& layout, const CommandRules& rules);

// Shows the layout as a popup menu of owner at the global position and waits for the user;
// the chosen command's identifier, 0 when the menu was closed without a choice.
int RunContextMenu(QWidget& owner, const ContextMenuLayout& layout, const CommandRules& rules,
                   QPoint globalPosition);

// The Pocket PC context gesture on a view's viewport: the stylus pressed and held still for
// half a second. The release that ends a recognised gesture is swallowed, so the hold does
// not count as a tap as well. Inactive in the desktop edition.
class TapAndHold : public QObject
{
public:
    static constexpr int kHoldMilliseconds = 500;
    // How far the stylus may move while held, before scaling.
    static constexpr int kHoldTolerance = 5;

    // onHold receives the tap point in viewport coordinates.
    TapAndHold(QWidget& viewport, std::function<void(QPoint)> onHold);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recognised();

    std::function<void(QPoint)> m_onHold;
    QTimer m_timer;
    QPoint m_pressPosition;
    bool m_swallowRelease = false;
};

// For a press of Tab or Shift+Tab: whether Shift was held. None for any other event.
std::optional<bool> TabKeyShift(const QEvent& event);

// Whether the application's item clipboard can paste into the category (0: the top level)
// of the open wallet, with an item of selectedType selected in the receiving view.
bool ItemClipboardCanPaste(int targetCategoryId, CItemData::Type selectedType);

// Holds the item in the application's item clipboard; false when there is none or it
// refuses the item.
bool HoldInItemClipboard(CItemData::Type type, int id, int sourceCategoryId,
                         CItemClipboard::Mode mode);

// Turns a widget's redrawing off for as long as it lives and back to what it was.
class RedrawSuspended
{
public:
    explicit RedrawSuspended(QWidget& widget);
    ~RedrawSuspended();
    RedrawSuspended(const RedrawSuspended&) = delete;
    RedrawSuspended& operator=(const RedrawSuspended&) = delete;

private:
    QWidget& m_widget;
    bool m_wasEnabled;
};
