/*
 * Creates push buttons tagged with control ids, connecting IDOK to accept and IDCANCEL to reject;
 * other ids get no connection. It can also append a right-aligned OK/Cancel row.
 */
#include "walletui/DialogButtons.h"

#include "walletui/ControlIds.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

QPushButton* MakeDialogButton(QDialog& dialog, int id, const QString& text)
{
    auto* button = new QPushButton(text, &dialog);
    SetControlId(button, id);
    if (id == IDOK) {
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    } else if (id == IDCANCEL) {
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::reject);
    }
    return button;
}

QPushButton* AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, const QString& okText)
{
    QPushButton* ok = MakeDialogButton(dialog, IDOK, okText);
    // Marked as default, so pressing Enter in the dialog triggers OK.
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(MakeDialogButton(dialog, IDCANCEL, QStringLiteral("Cancel")));
    layout.addLayout(row);
    return ok;
}
