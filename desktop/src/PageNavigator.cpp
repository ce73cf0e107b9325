#include "PageNavigator.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CPageNavigator::CPageNavigator(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)), m_buttonColumn(new QVBoxLayout),
      m_buttons(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    m_buttonColumn->setSpacing(0);
    layout->addLayout(m_buttonColumn);
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, &CPageNavigator::SelectPage);
}

int CPageNavigator::AddPage(const QString& name, const QIcon& icon)
{
    auto* page = new QWidget;
    auto* paneLayout = new QVBoxLayout(page);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    const int index = m_pages->addWidget(page);

    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons->addButton(button, index);
    m_buttonColumn->addWidget(button);
    m_names.append(name);
    if (index == 0)
        button->setChecked(true);
    UpdateButtons();
    return index;
}

void CPageNavigator::AddPane(int page, const QString& caption, QWidget& pane, int fixedHeight)
{
    QWidget* pageWidget = m_pages->widget(page);
    if (pageWidget == nullptr)
        return;
    auto* layout = static_cast<QVBoxLayout*>(pageWidget->layout());
    auto* header = new QLabel(caption, pageWidget);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFrameShape(QFrame::StyledPanel);
    header->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(header);
    if (fixedHeight > 0)
        pane.setFixedHeight(fixedHeight);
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
    if (page < 0 || page >= m_pages->count())
        return;
    m_buttons->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
    emit selectionChanged(page);
}

void CPageNavigator::SetExpandedCount(int count)
{
    m_expandedCount = std::clamp(count, 0, 1 << 15);
    UpdateButtons();
}

void CPageNavigator::UpdateButtons()
{
    for (int i = 0; i < m_names.size(); ++i) {
        auto* button = static_cast<QToolButton*>(m_buttons->button(i));
        const bool expanded = i < m_expandedCount;
        button->setText(m_names[i]);
        button->setToolButtonStyle(expanded ? Qt::ToolButtonTextBesideIcon
                                            : Qt::ToolButtonIconOnly);
    }
}
