/*
 * Builds the two navigator panes: the Easy Find tree, with one top-level item for the recent cards
 * and one for the favourite cards, and the category pane around its tree. Each pane is a plain
 * widget that makes its tree its focus proxy and stretches the tree over its whole area on every
 * resize. Tree selection changes become the pane's signals: listSelected carries an EasyFindList,
 * and categorySelected carries an id or 0. A click that gives an unfocused tree the focus sends
 * that same signal again. ShowTreeSelection lets the frame draw a tree's selection like any other
 * item, so that only one tree shows a highlight.
 */
#include "NavigatorPanes.h"

#include "ProgramIcons.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/StringTable.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <functional>

namespace {

// String table ids of the two root item texts, passed to LoadResString.
constexpr int kRecentCardsText = 117;
constexpr int kFavoriteCardsText = 154;
// The role under which each Easy Find item stores its EasyFindList as an int; GetSelectedList and
// SelectList read it back.
constexpr int kDataRole = Qt::UserRole;

// A click on a tree that does not have the keyboard focus: the tree gains the focus by the
// mouse. Calls apply for it, so the tree's current item is shown again even when the click
// lands on the item that is already selected.
class ClickWhileUnfocused : public QObject
{
public:
    // Parenting the filter to the tree ends its life with the tree, so the bare new at the call
    // sites needs no delete.
    ClickWhileUnfocused(QWidget& tree, std::function<void()> apply)
        : QObject(&tree), m_apply(std::move(apply))
    {
        tree.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            m_apply();
        }
        // False lets the focus event go on to the tree, so focusing works as usual.
        return false;
    }

private:
    std::function<void()> m_apply;
};

// Gives the tree's selection the highlight of the program's palette, or the colours of
// any other item.
void ShowTreeSelection(QTreeWidget& tree, bool shown)
{
    // The application's palette for this widget, not the tree's own, which this function changes;
    // that is why a hidden selection can be shown again in its real colours.
    const QPalette program = QApplication::palette(&tree);
    QPalette palette = tree.palette();
    // Both groups are set, so the chosen look holds whether or not the window is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight,
                         program.color(group, shown ? QPalette::Highlight : QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         program.color(group, shown ? QPalette::HighlightedText : QPalette::Text));
    }
    tree.setPalette(palette);
}

QSize SmallIconSize()
{
    const CAppSettings& settings = CAppSettings::current();
    return {settings.SmallIconWidth, settings.SmallIconHeight};
}

} // namespace

CEasyFindTreeCtrl::CEasyFindTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    SetControlId(this, DlgEasyFindControl::Tree);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The icon size comes from the settings as they are when the tree is built.
    setIconSize(SmallIconSize());
}

void CEasyFindTreeCtrl::InsertRootItems()
{
    const QIcon icon = ProgramIcon(ProgramIconId::CategoriesPage);
    const struct
    {
        int textId;
        EasyFindList list;
    } items[] = {{kRecentCardsText, EasyFindList::RecentCards},
                 {kFavoriteCardsText, EasyFindList::FavoriteCards}};
    for (const auto& entry : items) {
        // Passing the tree as parent makes each item top-level and owned by the tree, in the order
        // recent, then favourite.
        auto* item = new QTreeWidgetItem(this, QStringList{LoadResString(entry.textId)});
        item->setIcon(0, icon);
        item->setData(0, kDataRole, static_cast<int>(entry.list));
    }
}

EasyFindList CEasyFindTreeCtrl::GetSelectedList() const
{
    const QTreeWidgetItem* item = currentItem();
    // With no current item, the result is None.
    return item != nullptr ? static_cast<EasyFindList>(item->data(0, kDataRole).toInt())
                           : EasyFindList::None;
}

void CEasyFindTreeCtrl::SelectList(EasyFindList list)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // A list with no item, such as None, matches nothing and leaves the current item as it
        // was.
        if (item->data(0, kDataRole).toInt() == static_cast<int>(list)) {
            setCurrentItem(item);
            return;
        }
    }
}

// This overrides event rather than keyPressEvent because QWidget::event uses Tab and Backtab for
// focus moves before keyPressEvent sees them. Returning true here stops Qt from moving the focus,
// and the frame chooses the next pane instead.
bool CEasyFindTreeCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Backtab counts as Shift even without the modifier, as does Tab with Shift held.
            emit tabPressed(key->key() == Qt::Key_Backtab ||
                            key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QTreeWidget::event(event);
}

CDlgEasyFind::CDlgEasyFind(QWidget* parent) : QWidget(parent), m_tree(this)
{
    setFocusProxy(&m_tree);
    // The items are filled in before the connection, so no listSelected is sent during
    // construction.
    m_tree.InsertRootItems();
    connect(&m_tree, &QTreeWidget::currentItemChanged, this, &CDlgEasyFind::OnSelChangedTree);
    new ClickWhileUnfocused(m_tree, [this] { OnSelChangedTree(); });
    // A signal-to-signal connection that passes the tree's Tab straight on to the frame.
    connect(&m_tree, &CEasyFindTreeCtrl::tabPressed, this, &CDlgEasyFind::tabPressed);
}

void CDlgEasyFind::OnSelChangedTree()
{
    emit listSelected(m_tree.GetSelectedList());
}

void CDlgEasyFind::ShowSelection(bool shown)
{
    ShowTreeSelection(m_tree, shown);
}

void CDlgEasyFind::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tree.setGeometry(rect());
}

CDlgCategories::CDlgCategories(QWidget* parent) : QWidget(parent), m_tree(this)
{
    SetControlId(&m_tree, DlgCategoriesControl::Tree);
    setFocusProxy(&m_tree);
    // The selection, not the current item: a mouse press moves the current item before Qt
    // selects it, and the pane shows what is selected.
    connect(&m_tree, &QTreeWidget::itemSelectionChanged, this, &CDlgCategories::OnSelChangedTree);
    new ClickWhileUnfocused(m_tree, [this] { OnSelChangedTree(); });
    connect(&m_tree, &CCustomTreeCtrl::commandTriggered, this, &CDlgCategories::commandTriggered);
}

void CDlgCategories::OnSelChangedTree()
{
    // Sends 0 when the selection is not a category.
    emit categorySelected(m_tree.IsCategorySelected() ? m_tree.GetSelectedId() : 0);
}

void CDlgCategories::ShowSelection(bool shown)
{
    ShowTreeSelection(m_tree, shown);
}

void CDlgCategories::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tree.setGeometry(rect());
}
