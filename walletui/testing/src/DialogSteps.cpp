#include "walletui/testing/DialogSteps.h"

#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/PasswordDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

void PressDone(QDialog& dialog)
{
    if (!dialog.isVisible()) {
        return;
    }
    if (auto* ok = FindControl<QPushButton>(&dialog, IDOK)) {
        ok->click();
        return;
    }
    auto* bar = dialog.findChild<CCustomCommandBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->CommandAction(IDOK), nullptr);
    bar->CommandAction(IDOK)->trigger();
}

std::function<void(CPasswordDialog&)> TypePassword(const QString& password)
{
    return [password](CPasswordDialog& dialog) {
        FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)->setText(password);
        PressDone(dialog);
    };
}
