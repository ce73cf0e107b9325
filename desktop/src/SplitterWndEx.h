#pragma once

#include <QList>
#include <QSplitter>

// A splitter whose columns (or rows, for a vertical splitter) can be hidden and shown
// again by the index they were created with; a hidden pane gives its room to the others
// and gets its former size back when it is shown.
class CSplitterWndEx : public QSplitter
{
    Q_OBJECT

public:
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

private:
    void HidePane(int index);
    void ShowPane(int index);
    bool IsPaneHidden(int index) const;
    void ApplyFirstPaneSize();

    QList<int> m_sizesBeforeHide;
    int m_idealFirstSize = 0;
};
