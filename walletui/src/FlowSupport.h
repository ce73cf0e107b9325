#pragma once

#include "brennic/DataLayer.h"

#include <memory>

class CPasswordDialog;
class QWidget;

// Helpers of the open, login and set-password flows.

// The window that owns the flows' dialogs and messages for as long as they run: the shell's
// (EditionHooks::DialogOwner). Never the window that happens to be active, which may go away
// while a dialog it owns runs.
QWidget* FlowOwner();

// The password dialog of a password type: CDlgPassword1 for the alphanumeric type,
// CDlgPassword2 for the numeric one; none for any other value.
std::unique_ptr<CPasswordDialog> MakePasswordDialog(CDataLayer::PasswordType passwordType,
                                                    QWidget* owner);
