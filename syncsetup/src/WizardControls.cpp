/*
 * Implements the widgets the wizard's pages share. One is a label that elides its text when it
 * paints. Another is a report list whose width depends only on its column settings and captions,
 * never on its rows. ShowWizardMessage fills a MessagePrompt and hands it to the current
 * UiPrompts.
 */
#include "WizardControls.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

class ReportRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Rows compare by the tree's sort column, ignoring case. A row not yet in a tree compares by
    // column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    // The Ignored policy lets the layout give the label less width than its text needs, and
    // paintEvent then elides the text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, QLabel::minimumSizeHint().height()};
}

QSize ElidingLabel::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 20, QLabel::sizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // Draws the elided text itself instead of using QLabel's painting, always left-aligned and
    // vertically centred.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), m_mode, area.width()));
}

ReportList::ReportList(const QList<QPair<QString, int>>& columns, QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (int i = 0; i < columns.size(); ++i) {
        captions << columns.at(i).first;
        m_leastWidths << columns.at(i).second;
    }
    setHeaderLabels(captions);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(true);
    // Called before any row exists, so each column starts at its least width or at its caption's
    // width.
    FitColumns();
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // Clicking the header no longer sorts, so rows stay sorted by column 0 as they are added.
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
}

void ReportList::AddRow(const QStringList& texts, int rowData)
{
    auto* row = new ReportRow(texts);
    row->setData(0, Qt::UserRole, rowData);
    addTopLevelItem(row);
    FitColumns();
}

// Example: a least width of 250 gives 312 (250 * 5 / 4 in integer arithmetic), unless the
// caption's own hint is wider.
int ReportList::ColumnRoom(int column) const
{
    // A quarter more than the least width: what the sheet gives the list is the same
    // whatever it lists, so that the sheet keeps one width from page to page.
    return std::max(m_leastWidths.value(column) * 5 / 4, header()->sectionSizeHint(column));
}

void ReportList::FitColumns()
{
    for (int i = 0; i < columnCount(); ++i) {
        // Example with a least width of 250 and a room of 312: texts needing 400 are held to 312,
        // and texts needing 100 still get 250.
        setColumnWidth(i, std::min(ColumnRoom(i),
                                   std::max({m_leastWidths.value(i), header()->sectionSizeHint(i),
                                             sizeHintForColumn(i)})));
    }
}

int ReportList::RoomWidth() const
{
    int width = 0;
    for (int i = 0; i < columnCount(); ++i) {
        width += ColumnRoom(i);
    }
    // Uses the rooms rather than the current widths, so the hint is the same whether the list is
    // empty or full.
    return width + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QSize ReportList::sizeHint() const
{
    return {RoomWidth(), QTreeWidget::sizeHint().height()};
}

QSize ReportList::minimumSizeHint() const
{
    return {RoomWidth(), QTreeWidget::minimumSizeHint().height()};
}

int ReportList::SelectedData() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Row data is read from column 0, where AddRow stored it.
    return selected.isEmpty() ? -1 : selected.constFirst()->data(0, Qt::UserRole).toInt();
}

void ReportList::SelectFirstRow()
{
    if (topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0));
    }
}

platform::PromptAnswer ShowWizardMessage(QWidget* owner, const QString& text,
                                         platform::PromptIcon icon, platform::PromptButtons buttons,
                                         std::optional<platform::PromptAnswer> defaultAnswer)
{
    platform::MessagePrompt prompt;
    prompt.text = text;
    prompt.caption = QStringLiteral("Palvane");
    prompt.icon = icon;
    prompt.buttons = buttons;
    prompt.defaultAnswer = defaultAnswer;
    prompt.owner = owner;
    return platform::UiPrompts::current().message(prompt);
}
