/*
 * Placement helpers for device dialogs. One lets the platform place a dialog, or else sizes it to
 * its owner's top-level window; the other widens a group box and refits its height.
 */
#include "DeviceDialogPlacement.h"

#include "platform/WindowPlacement.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"

#include <QDialog>

void CoverOwnerWindow(QDialog& dialog)
{
    if (platform::WindowPlacement::current().place(dialog)) {
        return;
    }
    const QWidget* owner = dialog.parentWidget();
    // When there is no parent and no platform placement, the dialog keeps its current geometry.
    if (owner != nullptr) {
        dialog.setGeometry(owner->window()->geometry());
    }
}

void StretchGroupToWidth(QDialog& dialog, int groupId)
{
    StretchControlsToWidth(dialog, {groupId});
    QWidget* group = FindControl(&dialog, groupId);
    if (group == nullptr) {
        return;
    }
    const int width = group->width();
    const int height =
        group->hasHeightForWidth() ? group->heightForWidth(width) : group->sizeHint().height();
    group->resize(width, height);
}
