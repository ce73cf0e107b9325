/*
 * Shows the stored sync pairs as a three-column, single-selection list and deletes the selected
 * one after asking the user. Refresh reloads m_pairs and rebuilds every row, storing in each row
 * the address of its pair inside m_pairs. The rows are therefore tied to the list as last loaded.
 * DeleteSelected follows that address to delete the pair's key, then removes the pair from
 * m_pairs, then deletes the row.
 */
#include "SyncListCtrl.h"

#include "SyncMessages.h"
#include "SyncStrings.h"
#include "platform/UiPrompts.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>

namespace {

constexpr int PairRole = Qt::UserRole;

} // namespace

CSyncListCtrl::CSyncListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setFrameShadow(QFrame::Sunken);
}

void CSyncListCtrl::Init()
{
    setColumnCount(3);
    setHeaderLabels({LoadResString(SyncStringId::ColumnDesktopPath),
                     LoadResString(SyncStringId::ColumnDevicePath),
                     LoadResString(SyncStringId::ColumnDeviceName)});
    setColumnWidth(0, 250);
    setColumnWidth(1, 250);
    setColumnWidth(2, 150);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    Refresh();
}

void CSyncListCtrl::Refresh()
{
    // The wait cursor covers the reload and rebuild and is restored at the end; no path returns
    // early in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No Pairs key yet means no pairs: the list is left empty.
    (void)m_pairs.LoadPairs();
    setUpdatesEnabled(false);
    clear();
    const QFileIconProvider icons;
    for (int i = 0; i < m_pairs.Count(); ++i) {
        const CSyncPair& pair = m_pairs.At(i);
        auto* row = new QTreeWidgetItem(
            QStringList{pair.DesktopPath(), pair.DevicePath(), pair.DeviceDesc()});
        row->setIcon(0, icons.icon(QFileInfo(pair.DesktopPath())));
        row->setToolTip(0, pair.DesktopPath());
        row->setToolTip(1, pair.DevicePath());
        // The row keeps the address of the pair held in m_pairs, not a copy; DeleteSelected reads
        // it back through PairRole.
        row->setData(0, PairRole, QVariant::fromValue(static_cast<const void*>(&pair)));
        addTopLevelItem(row);
    }
    // Sorting after filling orders rows by desktop path whatever order the pairs were loaded in;
    // each stored address travels with its row.
    sortItems(0, Qt::AscendingOrder);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

int CSyncListCtrl::DeleteSelected()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return 0;
    }
    platform::MessagePrompt question;
    question.text = LoadResString(SyncStringId::ConfirmDelete);
    question.caption = LoadResString(SyncStringId::AppTitle);
    question.icon = platform::PromptIcon::Warning;
    question.buttons = platform::PromptButtons::YesNo;
    question.owner = this;
    if (platform::UiPrompts::current().message(question) != platform::PromptAnswer::Yes) {
        return 0;
    }
    // Selection mode is single, so the first selected row is the only one.
    QTreeWidgetItem* row = selected.front();
    const auto* pair = static_cast<const CSyncPair*>(row->data(0, PairRole).value<const void*>());
    if (pair == nullptr) {
        return 0;
    }
    // The key is deleted first; if that fails, the pair and its row stay in place and the user is
    // warned.
    if (pair->DeleteKey() == 0) {
        WarnUser(this, LoadResString(SyncStringId::PairDeleteFailed));
        return 0;
    }
    // The row is deleted only after both removals succeed; a failed Remove leaves the row showing
    // with no message.
    if (m_pairs.Remove(pair) == 0) {
        return 0;
    }
    delete row;
    return 1;
}
