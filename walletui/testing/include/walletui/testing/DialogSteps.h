#pragma once

// Steps that answer the shared dialogs as a user does, on the desktop and on the device.

#include "testsupport/ModalDialogScript.h"
#include "walletui/PasswordDialog.h"

#include <QDialog>
#include <QString>
#include <functional>

// Presses the dialog's OK button (desktop) or its command bar's Done (device); a dialog that
// is no longer shown is left alone.
void PressDone(QDialog& dialog);

// A step that types the password into a password dialog and presses Done.
std::function<void(CPasswordDialog&)> TypePassword(const QString& password);

// The desktop's Change Password answered through: the decrypt pass, an alphanumeric password
// typed twice, the encrypt pass.
void ScriptDesktopPasswordChange(ModalDialogScript& script, const QString& newPassword);
