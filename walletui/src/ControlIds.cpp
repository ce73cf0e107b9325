#include "walletui/ControlIds.h"

QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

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
