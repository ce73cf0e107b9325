#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

// The navigator of the left column: pages, each a stack of captioned panes, chosen by the
// page buttons below them. The first "expanded count" pages have a full-width button with
// their name; the others share one row of icon buttons at the bottom. The user shows more or
// fewer pages expanded by dragging the grip above the buttons, or from the buttons' context
// menu.
class CPageNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit CPageNavigator(QWidget* parent = nullptr);

    // Appends a page; returns its index.
    int AddPage(const QString& name, const QIcon& icon);
    // Adds a pane under a caption to the page; fixedHeight 0 lets it take the remaining room.
    void AddPane(int page, const QString& caption, QWidget& pane, int fixedHeight = 0);

    int PageCount() const;
    int SelectedPage() const;
    void SelectPage(int page);

    int ExpandedCount() const { return m_expandedCount; }
    void SetExpandedCount(int count);
    // One page more or fewer expanded, as the user asks.
    void ShowMoreButtons();
    void ShowFewerButtons();

    // The grip the user drags to show more or fewer pages expanded.
    QWidget& Grip() const { return *m_grip; }

signals:
    // The user or the program chose another page.
    void selectionChanged(int page);
    // The user showed more or fewer pages expanded.
    void expandedCountChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    void ChangeExpandedCount(int count);
    void ShowButtonsMenu(const QPoint& globalPosition);
    int ButtonHeight() const;

    QStackedWidget* m_pages;
    QWidget* m_grip;
    QVBoxLayout* m_buttonColumn;
    QHBoxLayout* m_collapsedRow;
    QButtonGroup* m_buttons;
    QList<QString> m_names;
    int m_expandedCount = 2;
    // The drag of the grip: where it started and the count then; -1 while not dragging.
    int m_dragStartY = -1;
    int m_dragStartCount = 0;
};
