/*
 * Shows a wallet's templates in a single-selection list sorted by name, with small icons and,
 * outside the device edition, large ones for icon mode. InitInstance-style setup happens in
 * InitList, which creates the image lists before FillList builds the rows from m_templates. Each
 * row keeps a pointer to its template. The row holding m_preselected becomes current, or else the
 * first row. Layout and painting take the picture size from the large images, or from the small
 * ones on the device edition.
 */
#include "walletui/TemplatesListCtrl.h"

#include "DialogSupport.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "walletui/Edition.h"
#include "walletui/ItemArrangement.h"

#include <QStyleOptionViewItem>

namespace {

constexpr int kDefaultTemplateIcon = 2;

// A row of the list: a template, sorted by its name.
class TemplateItem : public QListWidgetItem
{
public:
    explicit TemplateItem(CTemplate* templ) : m_template(templ) {}

    CTemplate* Template() const { return m_template; }

    // Rows sort with SortsBefore on their shown names instead of Qt's default text comparison.
    bool operator<(const QListWidgetItem& other) const override
    {
        return SortsBefore(text(), other.text());
    }

private:
    CTemplate* m_template;
};

} // namespace

CTemplatesListCtrl::CTemplatesListCtrl(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new FittedItemDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    KeepItemsArranged(*this);
}

void CTemplatesListCtrl::InitList()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_smallImages.CreateList(false, 1);
    if (!IsDeviceEdition()) {
        m_largeImages.CreateList(true, 1);
    }
    FillList();
}

void CTemplatesListCtrl::FillList()
{
    // Updates are off while rows are rebuilt, so the list repaints once when filling ends.
    setUpdatesEnabled(false);
    clear();
    if (m_templates != nullptr) {
        for (int index = 0; index < m_templates->GetCount(); ++index) {
            InsertTemplate(m_templates->GetTemplate(index));
        }
    }
    setUpdatesEnabled(true);
    QListWidgetItem* preselected = nullptr;
    // The preselected row is searched once all rows are in; without it the first row is selected,
    // and an empty list selects nothing.
    for (int row = 0; row < count() && preselected == nullptr; ++row) {
        if (m_preselected != nullptr && TemplateOf(item(row)) == m_preselected) {
            preselected = item(row);
        }
    }
    SelectRow(preselected != nullptr ? preselected : item(0));
}

int CTemplatesListCtrl::InsertTemplate(CTemplate* templ)
{
    auto* row = new TemplateItem(templ);
    row->setText(FromText(templ->GetName()));
    QIcon icon = m_smallImages.GetIcon(m_smallImages.AddObjectIcon(templ, kDefaultTemplateIcon));
    if (!IsDeviceEdition()) {
        const QPixmap large =
            m_largeImages.GetImage(m_largeImages.AddObjectIcon(templ, kDefaultTemplateIcon));
        // A null large image leaves the icon with its small picture only.
        if (!large.isNull()) {
            icon.addPixmap(large);
        }
    }
    row->setIcon(icon);
    addItem(row);
    if (templ == m_preselected) {
        SelectRow(row);
    }
    // The index is read back after adding because sorting places the item, so it need not be the
    // last row.
    return this->row(row);
}

CTemplate* CTemplatesListCtrl::GetSelectedTemplate() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : TemplateOf(selected.front());
}

CTemplate* CTemplatesListCtrl::TemplateOf(const QListWidgetItem* item)
{
    // Items this list did not make give null.
    const auto* row = dynamic_cast<const TemplateItem*>(item);
    return row != nullptr ? row->Template() : nullptr;
}

void CTemplatesListCtrl::doItemsLayout()
{
    // Icon cells are fitted before the base layout runs, so the layout uses the fitted sizes.
    FitIconCells(*this, IconArrangementPictureSize(), font());
    QListWidget::doItemsLayout();
}

QSize CTemplatesListCtrl::IconArrangementPictureSize() const
{
    return IsDeviceEdition() ? m_smallImages.GetIconSize() : m_largeImages.GetIconSize();
}

void CTemplatesListCtrl::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListWidget::initViewItemOption(option);
    // Icon mode draws pictures at the arrangement size; every other mode draws them at the small
    // size.
    option->decorationSize = viewMode() == QListView::IconMode ? IconArrangementPictureSize()
                                                               : m_smallImages.GetIconSize();
}

void CTemplatesListCtrl::SelectRow(QListWidgetItem* item)
{
    // A null item, such as item(0) on an empty list, changes nothing.
    if (item == nullptr) {
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
}
