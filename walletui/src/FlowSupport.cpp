/*
 * Gives the open, login and set-password flows their dialog owner from the edition hooks, and
 * builds the password dialog that matches a data layer password type.
 */
#include "FlowSupport.h"

#include "brennic/DataLayer.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/EditionHooks.h"

QWidget* FlowOwner()
{
    return EditionHooks::current().DialogOwner();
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
        // Callers must check for nullptr before they show the dialog.
        return nullptr;
    }
}
