/*
 * Builds the navigator from a page stack, a drag grip and two button layouts: a column for
 * expanded page buttons and a row, ending in a stretch, for collapsed ones. AddPage makes each
 * page and a checkable button in an exclusive group whose id is the page index. UpdateButtons
 * re-places every button whenever the expanded count changes. Changes made by the user, from the
 * grip drag or the buttons' menu, go through ChangeExpandedCount, which clamps to the page count
 * and emits only on a real change; SetExpandedCount emits nothing.
 */
#include "PageNavigator.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kGripHeight = 6;

} // namespace

CPageNavigator::CPageNavigator(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_grip(new QFrame(this)),
      m_buttonColumn(new QVBoxLayout), m_collapsedRow(new QHBoxLayout),
      m_buttons(new QButtonGroup(this))
{
    auto* grip = static_cast<QFrame*>(m_grip);
    grip->setFrameShape(QFrame::StyledPanel);
    grip->setFixedHeight(kGripHeight);
    grip->setCursor(Qt::SizeVerCursor);
    // The navigator filters the grip's events so that eventFilter can run the drag.
    grip->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_grip);
    m_buttonColumn->setSpacing(0);
    layout->addLayout(m_buttonColumn);
    m_collapsedRow->setSpacing(0);
    // The row starts with only a stretch, and collapsed buttons are inserted before it, so they
    // gather at the left.
    m_collapsedRow->addStretch();
    layout->addLayout(m_collapsedRow);
    m_buttons->setExclusive(true);
    // A click carries the button's id, which is the page index, straight to SelectPage.
    connect(m_buttons, &QButtonGroup::idClicked, this, &CPageNavigator::SelectPage);
}

int CPageNavigator::AddPage(const QString& name, const QIcon& icon)
{
    auto* page = new QWidget;
    auto* paneLayout = new QVBoxLayout(page);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    const int index = m_pages->addWidget(page);

    // Each button is filtered too, so a right click on any of them opens the buttons menu.
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(name);
    button->installEventFilter(this);
    m_buttons->addButton(button, index);
    m_names.append(name);
    // The first button starts checked to match the stack, which shows its first page.
    if (index == 0) {
        button->setChecked(true);
    }
    UpdateButtons();
    return index;
}

void CPageNavigator::AddPane(int page, const QString& caption, QWidget& pane, int fixedHeight)
{
    QWidget* pageWidget = m_pages->widget(page);
    if (pageWidget == nullptr) {
        return;
    }
    // AddPage gave every page a QVBoxLayout, which this cast relies on.
    auto* layout = static_cast<QVBoxLayout*>(pageWidget->layout());
    auto* header = new QLabel(caption, pageWidget);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFrameShape(QFrame::StyledPanel);
    header->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(header);
    if (fixedHeight > 0) {
        pane.setFixedHeight(fixedHeight);
    }
    // A fixed-height pane gets stretch 0; the other panes get stretch 1 and share the height that
    // remains.
    layout->addWidget(&pane, fixedHeight > 0 ? 0 : 1);
}

int CPageNavigator::PageCount() const
{
    return m_pages->count();
}

int CPageNavigator::SelectedPage() const
{
    return m_pages->currentIndex();
}

void CPageNavigator::SelectPage(int page)
{
    // Out-of-range pages are ignored, since button(page) would be null for them.
    if (page < 0 || page >= m_pages->count()) {
        return;
    }
    m_buttons->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
    // Emitted on every valid call, even when the page was already selected.
    emit selectionChanged(page);
}

void CPageNavigator::SetExpandedCount(int count)
{
    // Clamped to 32768 rather than to the page count, so a count can be set before the pages
    // exist; any count above the page count leaves every button expanded.
    m_expandedCount = std::clamp(count, 0, 1 << 15);
    UpdateButtons();
}

void CPageNavigator::ShowMoreButtons()
{
    // Counts above the page count are brought down first: with 5 pages and a count of 9, More asks
    // for 6, which is clamped to 5.
    ChangeExpandedCount(std::min(m_expandedCount, PageCount()) + 1);
}

void CPageNavigator::ShowFewerButtons()
{
    // With 5 pages and a count of 9, Fewer gives 4, one fewer than the pages actually expanded.
    ChangeExpandedCount(std::min(m_expandedCount, PageCount()) - 1);
}

void CPageNavigator::ChangeExpandedCount(int count)
{
    const int changed = std::clamp(count, 0, PageCount());
    if (changed == m_expandedCount) {
        return;
    }
    SetExpandedCount(changed);
    emit expandedCountChanged(changed);
}

int CPageNavigator::ButtonHeight() const
{
    const QAbstractButton* first = m_buttons->button(0);
    // The first button's height stands for every button and is at least 1, so the drag's division
    // never divides by zero.
    return first != nullptr ? std::max(first->sizeHint().height(), 1) : 1;
}

void CPageNavigator::ShowButtonsMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    QAction* more = menu.addAction(QStringLiteral("Show &More Buttons"), this,
                                   &CPageNavigator::ShowMoreButtons);
    more->setEnabled(m_expandedCount < PageCount());
    QAction* fewer = menu.addAction(QStringLiteral("Show &Fewer Buttons"), this,
                                    &CPageNavigator::ShowFewerButtons);
    fewer->setEnabled(std::min(m_expandedCount, PageCount()) > 0);
    menu.exec(globalPosition);
}

bool CPageNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons and the grip are the only objects filtered, so a context menu on any of them
    // opens the buttons menu.
    if (event->type() == QEvent::ContextMenu) {
        ShowButtonsMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched != m_grip) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Later moves are measured from this start and this count, not from the previous move.
            m_dragStartY = qRound(mouse->globalPosition().y());
            m_dragStartCount = std::min(m_expandedCount, PageCount());
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragStartY >= 0) {
            // Up shows more pages expanded, down fewer: one page a button's height.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int moved = m_dragStartY - qRound(mouse->globalPosition().y());
            // With 30-pixel buttons, a count of 2 at the start and the mouse 65 pixels higher,
            // this asks for 2 + 65/30 = 4; integer division ignores a partial height.
            ChangeExpandedCount(m_dragStartCount + moved / ButtonHeight());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_dragStartY >= 0) {
            m_dragStartY = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CPageNavigator::UpdateButtons()
{
    for (int i = 0; i < m_names.size(); ++i) {
        auto* button = static_cast<QToolButton*>(m_buttons->button(i));
        const bool expanded = i < m_expandedCount;
        button->setText(m_names[i]);
        button->setToolButtonStyle(expanded ? Qt::ToolButtonTextBesideIcon
                                            : Qt::ToolButtonIconOnly);
        button->setSizePolicy(expanded ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                              QSizePolicy::Fixed);
        // Expanded pages stand in the column in page order; the others in the bottom row.
        m_buttonColumn->removeWidget(button);
        m_collapsedRow->removeWidget(button);
        if (expanded) {
            m_buttonColumn->addWidget(button);
        } else {
            // count() - 1 is the position of the trailing stretch, so collapsed buttons keep page
            // order from left to right.
            m_collapsedRow->insertWidget(m_collapsedRow->count() - 1, button);
        }
    }
}
