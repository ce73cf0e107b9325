#pragma once

#include "brennic/DataLayer.h"

#include <memory>

class CPasswordDialog;
class QWidget;

// Helpers of the open, login and set-password flows.

// The window that owns the flows' dialogs and messages: the active window, else the
// device's screen window (none on the desktop).
QWidget* FlowOwner();

// The password dialog of a password type: CDlgPassword1 for the alphanumeric type,
// CDlgPassword2 for the numeric one; none for any other value.
std::unique_ptr<CPasswordDialog> MakePasswordDialog(CDataLayer::PasswordType passwordType,
                                                    QWidget* owner);
