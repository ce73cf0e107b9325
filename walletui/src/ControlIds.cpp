/*
 * Names widgets after an integer id so that they can be found again by that id.
 */
#include "walletui/ControlIds.h"

void SetControlId(QWidget* control, int id)
{
    control->setObjectName(ControlName(id));
}

QWidget* FindControl(const QWidget* dialog, int id)
{
    if (dialog == nullptr) {
        return nullptr;
    }
    return dialog->findChild<QWidget*>(ControlName(id));
}
