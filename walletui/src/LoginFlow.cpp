/*
 * Asks for the wallet's password and authenticates the layer, allowing three tries. The dialog
 * that matches the wallet's password type is prefilled with a remembered password, on the desktop
 * only. A successful login saves the password again with the user's Remember choice. Cancelling, a
 * damaged wallet or three wrong passwords end the flow with false.
 */
#include "walletui/LoginFlow.h"

#include "DialogSupport.h"
#include "FlowSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/PasswordDialog.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

#include <memory>

namespace {

constexpr int kMaxAttempts = 3;

} // namespace

bool LoginFlow(CDataLayer& layer)
{
    // With no dialog for this password type, there is no login.
    const std::unique_ptr<CPasswordDialog> dialog =
        MakePasswordDialog(layer.GetPasswordType(), FlowOwner());
    if (!dialog) {
        return false;
    }
    dialog->SetWalletPath(FromText(layer.GetDbPath()));
    dialog->SetPrompt(LoadResString(EditionStringId(EditionText::LoginPrompt)));
    dialog->SetDataLayer(&layer);

    const bool desktop = !IsDeviceEdition();
    DesktopEditionHooks& hooks = DesktopEditionHooks::current();
    const QString remembered = desktop ? hooks.LoadRememberedPassword(layer) : QString();
    dialog->SetRemember(!remembered.isEmpty());

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // Each try starts again from the remembered password, or from an empty one.
        dialog->SetPassword(remembered);
        if (dialog->exec() != QDialog::Accepted) {
            return false;
        }
        const QString password = dialog->Password();
        if (layer.Authenticate(ToText(password)) == 1) {
            if (desktop) {
                hooks.SaveRememberedPassword(layer, password, dialog->Remember());
            }
            return true;
        }
        // The password was right but the wallet could not be made usable.
        if (WalletDamaged(layer)) {
            ReportFailedWrite(layer, dialog.get());
            return false;
        }
    }
    return false;
}
