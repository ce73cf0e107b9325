/*
 * Lets the user pick a password type, enter a new password twice and store it in the wallet. The
 * type dialog comes first. A password dialog for that type then asks twice until both entries
 * match. The store runs in one transaction with any caller writes and is retried while the wallet
 * is busy. A failed store rolls back the transaction and restores the key state. The user is then
 * asked for another password, unless the wallet was busy or changed elsewhere.
 */
#include "walletui/SetPasswordFlow.h"

#include "DialogSupport.h"
#include "FlowSupport.h"
#include "brennic/DataLayer.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/Edition.h"
#include "walletui/PasswordDialog.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"

#include <optional>

namespace {

// One entry of the new password; none when the dialog was cancelled.
std::optional<QString> AskPassword(CPasswordDialog& dialog, int promptId)
{
    // The field is emptied before each prompt, so the confirming entry does not start out holding
    // the first one.
    dialog.SetPassword(QString());
    dialog.SetPrompt(LoadResString(promptId));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Password();
}

bool StorePassword(CDataLayer& layer, CDataLayer::PasswordType type, const QString& password,
                   const WritesWithPassword& writesWithPassword)
{
    // The key state is taken before anything changes so that any failed step, including a refused
    // caller write, can put the layer back on its old password.
    const CDataLayer::KeyState keyBefore = layer.SaveKeyState();
    CTransaction transaction(layer);
    // The steps stop at the first failure, and caller writes run only after the new password is
    // set, so they are written under it.
    if (transaction.IsActive() == 1 && layer.SetPassword(type, ToText(password)) == 1 &&
        (!writesWithPassword || writesWithPassword(layer)) && transaction.Commit() == 1) {
        return true;
    }
    transaction.Rollback();
    layer.RestoreKeyState(keyBefore);
    return false;
}

} // namespace

bool SetPasswordFlow(CDataLayer& layer, const WritesWithPassword& writesWithPassword,
                     QString* storedPassword)
{
    QWidget* owner = FlowOwner();
    CDlgPasswordType typeDialog(owner);
    typeDialog.SetType(layer.GetPasswordType());
    if (typeDialog.exec() != QDialog::Accepted) {
        return false;
    }
    const CDataLayer::PasswordType type = typeDialog.Type();
    const std::unique_ptr<CPasswordDialog> dialog = MakePasswordDialog(type, owner);
    if (!dialog) {
        return false;
    }
    dialog->SetWalletPath(FromText(layer.GetDbPath()));
    // A new password is never remembered, and never tried on the wallet while typed.
    dialog->SetShowRemember(false);
    dialog->SetDataLayer(nullptr);

    for (;;) {
        const std::optional<QString> first =
            AskPassword(*dialog, EditionStringId(EditionText::NewPasswordPrompt));
        if (!first) {
            return false;
        }
        const std::optional<QString> second =
            AskPassword(*dialog, EditionStringId(EditionText::ConfirmPasswordPrompt));
        if (!second) {
            return false;
        }
        if (*first != *second) {
            ShowMessage(owner, LoadResString(EditionStringId(EditionText::PasswordsDoNotMatch)),
                        platform::PromptIcon::Warning);
            continue;
        }
        if (RetryWhileBusy(layer, owner, [&] {
                return StorePassword(layer, type, *first, writesWithPassword);
            })) {
            // The typed password is handed back only on success; a null pointer asks for none.
            if (storedPassword != nullptr) {
                *storedPassword = *first;
            }
            return true;
        }
        // Another password would fail the same way: the caller tells the user; a Cancel on a
        // busy wallet ends the flow.
        if (layer.GetLastFailure() == CDataLayer::FailureChangedElsewhere ||
            layer.GetLastFailure() == CDataLayer::FailureBusy) {
            return false;
        }
        ShowMessage(owner, LoadResString(EditionStringId(EditionText::ChooseDifferentPassword)),
                    platform::PromptIcon::Information);
    }
}
