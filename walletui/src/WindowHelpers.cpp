/*
 * Maps four list-view styles onto a QListView's view mode, flow and wrapping, and reads them back;
 * it also finds out whether the focused widget is a text editor. Reading and setting use the same
 * three properties, so each style set by SetListViewStyle reads back as itself.
 */
#include "walletui/WindowHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct Arrangement
{
    QListView::ViewMode mode;
    QListView::Flow flow;
    bool wrapping;
};

Arrangement ArrangementOf(ListViewStyle style)
{
    switch (style) {
    case ListViewStyle::Icon:
        return {QListView::IconMode, QListView::LeftToRight, true};
    case ListViewStyle::SmallIcon:
        return {QListView::ListMode, QListView::LeftToRight, true};
    case ListViewStyle::List:
        return {QListView::ListMode, QListView::TopToBottom, true};
    case ListViewStyle::Report:
        // Report falls through to the arrangement below: one unwrapped top-to-bottom column.
        break;
    }
    return {QListView::ListMode, QListView::TopToBottom, false};
}

} // namespace

ListViewStyle GetListViewStyle(const QListView& view)
{
    // IconMode decides first, whatever the flow, so an icon-mode view with top-to-bottom flow
    // still reads as Icon.
    if (view.viewMode() == QListView::IconMode) {
        return ListViewStyle::Icon;
    }
    if (view.flow() == QListView::LeftToRight) {
        return ListViewStyle::SmallIcon;
    }
    return view.isWrapping() ? ListViewStyle::List : ListViewStyle::Report;
}

void SetListViewStyle(QWidget* window, ListViewStyle style)
{
    auto* view = qobject_cast<QListView*>(window);
    // A window that is not a list view is ignored, and a style it already has changes nothing.
    if (view == nullptr || GetListViewStyle(*view) == style) {
        return;
    }
    const Arrangement arrangement = ArrangementOf(style);
    view->setViewMode(arrangement.mode);
    view->setFlow(arrangement.flow);
    view->setWrapping(arrangement.wrapping);
}

QWidget* GetFocusedEdit()
{
    QWidget* focused = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focused) != nullptr ||
        qobject_cast<QTextEdit*>(focused) != nullptr ||
        qobject_cast<QPlainTextEdit*>(focused) != nullptr) {
        return focused;
    }
    return nullptr;
}
