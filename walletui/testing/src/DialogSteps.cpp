/*
 * Drives the password dialogs of a test's modal script: PressDone confirms a dialog by its OK
 * button or its command bar, TypePassword fills a password dialog and then confirms it, and the
 * desktop change script queues each dialog of a password change in turn.
 */
#include "walletui/testing/DialogSteps.h"

#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/PasswordChange.h"
#include "walletui/PasswordDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

void PressDone(QDialog& dialog)
{
    // A dialog that an earlier step already closed is left alone.
    if (!dialog.isVisible()) {
        return;
    }
    if (auto* ok = FindControl<QPushButton>(&dialog, IDOK)) {
        ok->click();
        return;
    }
    // Without an OK button, the dialog's command bar must hold an OK action, or the test fails.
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

void ScriptDesktopPasswordChange(ModalDialogScript& script, const QString& newPassword)
{
    script.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
    script.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
        FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DesktopAlphanumeric)
            ->setChecked(true);
        FindControl<QPushButton>(&dialog, IDOK)->click();
    });
    // The new password is typed into two password dialogs, one after the other.
    for (int entry = 0; entry < 2; ++entry) {
        script.Then<CDlgPassword1>(TypePassword(newPassword));
    }
    script.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
}
