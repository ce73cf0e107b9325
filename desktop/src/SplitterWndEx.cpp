#include "SplitterWndEx.h"

#include <algorithm>

CSplitterWndEx::CSplitterWndEx(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
}

int CSplitterWndEx::VisibleCount() const
{
    int visible = 0;
    for (int i = 0; i < count(); ++i) {
        if (!widget(i)->isHidden())
            ++visible;
    }
    return visible;
}

int CSplitterWndEx::PaneSize(int index) const
{
    if (index < 0 || index >= count() || widget(index)->isHidden())
        return 0;
    return sizes().value(index);
}

void CSplitterWndEx::SetFirstPaneSize(int size)
{
    m_idealFirstSize = size;
    m_sizesBeforeHide.clear();
    ApplyFirstPaneSize();
}

void CSplitterWndEx::ApplyFirstPaneSize()
{
    if (count() < 2)
        return;
    QList<int> wanted(count(), 0);
    wanted[0] = m_idealFirstSize;
    // Before the first layout the splitter has no size yet: the panes after the first take
    // whatever it gets.
    const int total = orientation() == Qt::Horizontal ? width() : height();
    const int rest = isVisible() ? std::max(total - m_idealFirstSize - handleWidth(), 1) : 1 << 20;
    for (int i = 1; i < wanted.size(); ++i)
        wanted[i] = rest;
    setSizes(wanted);
}

void CSplitterWndEx::HidePane(int index)
{
    if (index < 0 || index >= count() || widget(index)->isHidden())
        return;
    if (isVisible())
        m_sizesBeforeHide = sizes();
    widget(index)->hide();
}

void CSplitterWndEx::ShowPane(int index)
{
    if (index < 0 || index >= count() || !widget(index)->isHidden())
        return;
    widget(index)->show();
    if (m_sizesBeforeHide.size() == count())
        setSizes(m_sizesBeforeHide);
    else if (m_idealFirstSize > 0)
        ApplyFirstPaneSize();
}

bool CSplitterWndEx::IsPaneHidden(int index) const
{
    return index >= 0 && index < count() && widget(index)->isHidden();
}
