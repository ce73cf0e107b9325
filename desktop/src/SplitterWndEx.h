#pragma once

#include <QList>
#include <QSplitter>

class QKeyEvent;

// A splitter whose columns (or rows, for a vertical splitter) can be hidden and shown
// again by the index they were created with; a hidden pane gives its room to the others
// and gets its former size back when it is shown. F4 and Shift+F4 move the focus to the
// next or previous pane, through nested splitters.
class CSplitterWndEx : public QSplitter
{
    Q_OBJECT

public:
    // The room between two panes.
    static constexpr int kGapSize = 4;

    explicit CSplitterWndEx(Qt::Orientation orientation, QWidget* parent = nullptr);

    void HideColumn(int index) { HidePane(index); }
    void ShowColumn(int index) { ShowPane(index); }
    bool IsColumnHidden(int index) const { return IsPaneHidden(index); }
    void HideRow(int index) { HidePane(index); }
    void ShowRow(int index) { ShowPane(index); }
    bool IsRowHidden(int index) const { return IsPaneHidden(index); }

    // The panes that show.
    int VisibleCount() const;
    // The current size of a pane along the splitter; 0 for a hidden pane or no pane.
    int PaneSize(int index) const;
    // Sets the wanted size of pane 0 (also when a hidden pane is shown again before the
    // splitter was ever laid out); the rest takes what remains.
    void SetFirstPaneSize(int size);

    // The visible pane that holds the keyboard focus, however deep; null when none does.
    // index receives its creation index.
    QWidget* GetActivePane(int* index = nullptr) const;

    // F4 without Ctrl or Alt: the focus moves one pane on (Shift: back), climbing out of
    // this splitter into an enclosing one at either end and entering nested ones. True when
    // the key was taken.
    bool TranslatePaneKey(const QKeyEvent& event);
    // The innermost splitter of this kind that holds the widget; null when none does.
    static CSplitterWndEx* EnclosingSplitter(QWidget* widget);

private:
    void HidePane(int index);
    void ShowPane(int index);
    bool IsPaneHidden(int index) const;
    void ApplyFirstPaneSize();
    bool CyclePanes(bool backward);
    // The visible pane after (before) index, -1 when there is none; index -1 starts at the
    // first (last) pane.
    int NextVisiblePane(int index, bool backward) const;
    static void Activate(QWidget& pane);

    QList<int> m_sizesBeforeHide;
    int m_idealFirstSize = 0;
};
