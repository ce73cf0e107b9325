#include "FlowSupport.h"

#include "brennic/DataLayer.h"
#include "platform/WindowPlacement.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/Edition.h"

#include <QApplication>

QWidget* FlowOwner()
{
    // Right after the device window is shown no window is active yet: the flows' dialogs
    // still belong to the device's screen.
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return platform::WindowPlacement::current().ownerWindow();
}

std::unique_ptr<CPasswordDialog> MakePasswordDialog(CDataLayer::PasswordType passwordType,
                                                    QWidget* owner)
{
    switch (passwordType) {
    case CDataLayer::PasswordAlphanumeric:
        return std::make_unique<CDlgPassword1>(owner);
    case CDataLayer::PasswordNumeric:
        return std::make_unique<CDlgPassword2>(owner);
    default:
        return nullptr;
    }
}
