#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;

// The navigator of the left column: pages, each a stack of captioned panes, chosen by the
// page buttons below them. The buttons of the first "expanded count" pages show their names;
// the others show their icons only.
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

signals:
    // The user or the program chose another page.
    void selectionChanged(int page);

private:
    void UpdateButtons();

    QStackedWidget* m_pages;
    QVBoxLayout* m_buttonColumn;
    QButtonGroup* m_buttons;
    QList<QString> m_names;
    int m_expandedCount = 2;
};
