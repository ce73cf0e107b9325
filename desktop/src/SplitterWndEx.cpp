/*
 * Lets panes of a QSplitter be hidden and shown again by index while keeping their sizes, and
 * moves keyboard focus from pane to pane. HidePane records the splitter's sizes before hiding a
 * pane, but only while the splitter is shown. ShowPane restores those sizes when the pane count
 * still matches; otherwise it falls back to the first-pane size set by SetFirstPaneSize. Focus
 * moves start from GetActivePane, which finds the direct child holding the focus, and use
 * NextVisiblePane, which skips hidden panes. CyclePanes climbs into an enclosing CSplitterWndEx at
 * either end and hands over to nested ones, and Activate picks the widget inside the pane that
 * receives the focus.
 */
#include "SplitterWndEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {

// Where the focus goes when a pane is activated: the pane itself when it takes the focus
// (or hands it to its proxy), else its first visible control that does.
QWidget* FocusTargetIn(QWidget& pane)
{
    // The pane itself wins when it has a focus proxy or accepts Tab focus. Otherwise its
    // descendants are tried in the order findChildren returns them, and only visible, enabled ones
    // that accept Tab focus qualify.
    if (pane.focusProxy() != nullptr || (pane.focusPolicy() & Qt::TabFocus) != 0) {
        return &pane;
    }
    const QList<QWidget*> descendants = pane.findChildren<QWidget*>();
    for (QWidget* widget : descendants) {
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(&pane) &&
            widget->isEnabled()) {
            return widget;
        }
    }
    // If no descendant qualifies, the pane itself still receives the focus request.
    return &pane;
}

} // namespace

CSplitterWndEx::CSplitterWndEx(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    // With collapsing off, dragging a handle cannot shrink a pane to nothing, so a pane disappears
    // only through HidePane.
    setChildrenCollapsible(false);
    setHandleWidth(kGapSize);
}

int CSplitterWndEx::VisibleCount() const
{
    int visible = 0;
    for (int i = 0; i < count(); ++i) {
        if (!widget(i)->isHidden()) {
            ++visible;
        }
    }
    return visible;
}

int CSplitterWndEx::PaneSize(int index) const
{
    if (index < 0 || index >= count() || widget(index)->isHidden()) {
        return 0;
    }
    return sizes().value(index);
}

void CSplitterWndEx::SetFirstPaneSize(int size)
{
    m_idealFirstSize = size;
    // Forgetting the sizes recorded at the last hide makes the next ShowPane apply this new first
    // size instead of the older layout.
    m_sizesBeforeHide.clear();
    ApplyFirstPaneSize();
}

void CSplitterWndEx::ApplyFirstPaneSize()
{
    if (count() < 2) {
        return;
    }
    QList<int> wanted(count(), 0);
    wanted[0] = m_idealFirstSize;
    // Before the first layout the splitter has no size yet: the panes after the first take
    // whatever it gets.
    const int total = orientation() == Qt::Horizontal ? width() : height();
    // Example: in a horizontal splitter 800 wide with a first size of 200 and a handle width of 4,
    // each later pane is asked for 596. The max keeps the request positive when the splitter is
    // narrower than the first pane.
    const int rest = isVisible() ? std::max(total - m_idealFirstSize - handleWidth(), 1) : 1 << 20;
    for (int i = 1; i < wanted.size(); ++i) {
        wanted[i] = rest;
    }
    setSizes(wanted);
}

void CSplitterWndEx::HidePane(int index)
{
    if (index < 0 || index >= count() || widget(index)->isHidden()) {
        return;
    }
    int active = -1;
    // If the pane being hidden holds the focus, the focus moves first to the next visible pane, or
    // wraps to the first visible one.
    if (GetActivePane(&active) != nullptr && active == index) {
        int next = NextVisiblePane(index, false);
        if (next < 0) {
            next = NextVisiblePane(-1, false);
        }
        if (next >= 0 && next != index) {
            Activate(*widget(next));
        }
    }
    // The sizes are taken before the hide, so they still include the hidden pane's own size for
    // ShowPane to give back.
    if (isVisible()) {
        m_sizesBeforeHide = sizes();
    }
    widget(index)->hide();
}

void CSplitterWndEx::ShowPane(int index)
{
    if (index < 0 || index >= count() || !widget(index)->isHidden()) {
        return;
    }
    widget(index)->show();
    // The saved list is reused only when no pane was added or removed since it was taken. Without
    // saved sizes and without a wanted first size, the splitter's own layout stands.
    if (m_sizesBeforeHide.size() == count()) {
        setSizes(m_sizesBeforeHide);
    } else if (m_idealFirstSize > 0) {
        ApplyFirstPaneSize();
    }
}

bool CSplitterWndEx::IsPaneHidden(int index) const
{
    return index >= 0 && index < count() && widget(index)->isHidden();
}

QWidget* CSplitterWndEx::GetActivePane(int* index) const
{
    // The walk climbs from the focus widget to the ancestor whose parent is this splitter, which
    // is the pane however deep the focus sits.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget->parentWidget() != this) {
            continue;
        }
        const int found = indexOf(widget);
        // A child that is not a pane, such as a handle, gives indexOf -1 and yields null, as does
        // a hidden pane.
        if (found < 0 || widget->isHidden()) {
            return nullptr;
        }
        if (index != nullptr) {
            *index = found;
        }
        return widget;
    }
    return nullptr;
}

CSplitterWndEx* CSplitterWndEx::EnclosingSplitter(QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        // The check is on each widget's parent, so a splitter passed in is not taken as its own
        // enclosing splitter.
        if (auto* splitter = qobject_cast<CSplitterWndEx*>(widget->parentWidget())) {
            return splitter;
        }
    }
    return nullptr;
}

bool CSplitterWndEx::TranslatePaneKey(const QKeyEvent& event)
{
    // Only F4 and Shift+F4 are taken; with Ctrl or Alt held the method returns false.
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_F4 ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    return CyclePanes(event.modifiers().testFlag(Qt::ShiftModifier));
}

bool CSplitterWndEx::CyclePanes(bool backward)
{
    int active = -1;
    int target = -1;
    if (GetActivePane(&active) == nullptr) {
        target = NextVisiblePane(-1, backward);
    } else {
        target = NextVisiblePane(active, backward);
        // Example: an outer splitter holds [A, inner[B, C]] and the focus is in C. Forward, inner
        // has no pane after C, so the outer splitter continues from its active pane, inner at
        // index 1. Finding nothing after it and having no enclosing splitter, it wraps to A.
        if (target < 0) {
            if (auto* outer = qobject_cast<CSplitterWndEx*>(parentWidget())) {
                return outer->CyclePanes(backward);
            }
            target = NextVisiblePane(-1, backward);
        }
    }
    if (target < 0) {
        return false;
    }
    QWidget* pane = widget(target);
    // A nested splitter chooses the target pane among its own panes.
    if (auto* nested = qobject_cast<CSplitterWndEx*>(pane)) {
        return nested->CyclePanes(backward);
    }
    Activate(*pane);
    return true;
}

int CSplitterWndEx::NextVisiblePane(int index, bool backward) const
{
    const int step = backward ? -1 : 1;
    // Example: with 3 panes, index -1 going backward starts at 2, and index 1 going forward starts
    // at 2.
    int i = index >= 0 ? index + step : (backward ? count() - 1 : 0);
    for (; i >= 0 && i < count(); i += step) {
        if (!widget(i)->isHidden()) {
            return i;
        }
    }
    return -1;
}

void CSplitterWndEx::Activate(QWidget& pane)
{
    FocusTargetIn(pane)->setFocus(Qt::OtherFocusReason);
}
