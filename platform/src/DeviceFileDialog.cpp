/*
 * Moves the folder combo box of a QFileDialog out of its row of navigation buttons and stacks it
 * above them, in the cell that row held. The box is found by its object name, and the row as the
 * box layout that holds it. If any of these is not found, the dialog is left untouched.
 */
#include "DeviceFileDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>

namespace platform {

void FitFileDialogToDevice(QFileDialog& dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    if (grid == nullptr || folders == nullptr) {
        return;
    }
    // The row of the folder box and the buttons beside it.
    QBoxLayout* row = nullptr;
    for (int i = 0; i < grid->count() && row == nullptr; ++i) {
        // Only direct child layouts of the grid are searched; a row nested deeper is not found.
        auto* candidate = qobject_cast<QBoxLayout*>(grid->itemAt(i)->layout());
        if (candidate != nullptr && candidate->indexOf(folders) >= 0) {
            row = candidate;
        }
    }
    if (row == nullptr) {
        return;
    }
    int gridRow = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(row), &gridRow, &column, &rowSpan, &columnSpan);
    grid->removeItem(row);
    // removeItem leaves the row's parent set, and a layout that already has a parent cannot be
    // added to another. It is therefore detached before going into stacked.
    row->setParent(nullptr);
    row->removeWidget(folders);
    // The stretch keeps the buttons packed at the left once the box has left the row.
    row->addStretch();
    auto* stacked = new QVBoxLayout;
    stacked->addWidget(folders);
    stacked->addLayout(row);
    grid->addLayout(stacked, gridRow, column, rowSpan, columnSpan);
}

} // namespace platform
