#include "platform/UiPrompts.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/PasswordChange.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

namespace {

// The string tables have no text for a change that did not happen.
constexpr char16_t kNotChanged[] =
    u"The password was not changed. The wallet still opens with its old password.";

// The new password and the objects saved under it as one unit: unless committed, the
// transaction is rolled back and the old value key and verifier are put back. The wallet's
// write lock is taken only when the password is stored, never while it is asked for.
class PendingPasswordChange
{
public:
    explicit PendingPasswordChange(CDataLayer& layer)
        : m_layer(layer), m_oldKey(layer.SaveKeyState()),
          m_transaction(layer, CTransaction::StartAtFirstWrite)
    {
    }

    ~PendingPasswordChange()
    {
        if (!m_committed) {
            m_transaction.Rollback();
            m_layer.RestoreKeyState(m_oldKey);
        }
    }

    PendingPasswordChange(const PendingPasswordChange&) = delete;
    PendingPasswordChange& operator=(const PendingPasswordChange&) = delete;

    bool IsActive() const { return m_transaction.IsActive() == 1; }
    bool Commit()
    {
        m_committed = m_transaction.Commit() == 1;
        return m_committed;
    }

private:
    CDataLayer& m_layer;
    const CDataLayer::KeyState m_oldKey;
    CTransaction m_transaction;
    bool m_committed = false;
};

// Runs a pass with the idle shutdown held off, which would otherwise disconnect the wallet
// under the worker; true when the pass completed.
bool RunPass(CDlgPasswordChangeStatus& dialog, CDlgPasswordChangeStatus::Mode mode)
{
    const IdleCountdownSuspension suspension;
    dialog.SetMode(mode);
    return dialog.exec() == QDialog::Accepted;
}

// Ends the watch for writes by another program that the flow began, however the flow ends.
class ChangeWatchEnd
{
public:
    explicit ChangeWatchEnd(CDataLayer& layer) : m_layer(layer) {}
    ~ChangeWatchEnd() { m_layer.EndChangeWatch(); }
    ChangeWatchEnd(const ChangeWatchEnd&) = delete;
    ChangeWatchEnd& operator=(const ChangeWatchEnd&) = delete;

private:
    CDataLayer& m_layer;
};

PasswordChangeResult SetPasswordAndReencrypt(CDataLayer& layer, CDlgPasswordChangeStatus& dialog,
                                             const SetNewPasswordStep& setPassword)
{
    PendingPasswordChange change(layer);
    if (!change.IsActive()) {
        return PasswordChangeResult::Failed;
    }
    if (!setPassword(layer)) {
        // Only a password the wallet could not take is asked for again; a wallet left busy
        // after the user's Cancel is told as a change that did not happen.
        return WalletChangedElsewhere(layer) || WalletDamaged(layer) ||
                       layer.GetLastFailure() == CDataLayer::FailureBusy
                   ? PasswordChangeResult::Failed
                   : PasswordChangeResult::NoNewPassword;
    }
    if (!RunPass(dialog, CDlgPasswordChangeStatus::EncryptPass) || !change.Commit()) {
        return PasswordChangeResult::Failed;
    }
    return PasswordChangeResult::Changed;
}

void Tell(const QString& text, platform::PromptIcon icon, QWidget* parent)
{
    platform::UiPrompts::current().message(platform::MessagePrompt{
        .text = text, .icon = icon, .buttons = platform::PromptButtons::Ok, .owner = parent});
}

} // namespace

PasswordChangeResult ChangePasswordFlow(CDataLayer& layer, const SetNewPasswordStep& setPassword,
                                        QWidget* parent)
{
    CDlgPasswordChangeStatus dialog(layer, parent);
    const ChangeWatchEnd watchEnd(layer);
    // From the first read on, a write by another program makes the change fail when it is
    // written: what was read would no longer be all the wallet holds. A pass tried again
    // after a busy wallet watches from its own first read.
    const bool decrypted = RetryWhileBusy(layer, parent, [&layer, &dialog] {
        return layer.BeginChangeWatch() == 1 &&
               RunPass(dialog, CDlgPasswordChangeStatus::DecryptPass);
    });
    const PasswordChangeResult result = decrypted
                                            ? SetPasswordAndReencrypt(layer, dialog, setPassword)
                                            : PasswordChangeResult::Failed;
    if (result == PasswordChangeResult::Changed) {
        Tell(LoadResString(EditionText::PasswordChanged), platform::PromptIcon::Information,
             parent);
    } else if (result == PasswordChangeResult::Failed) {
        if (WalletChangedElsewhere(layer) || WalletDamaged(layer)) {
            ReportFailedWrite(layer, parent);
        } else {
            Tell(FromText(kNotChanged), platform::PromptIcon::Warning, parent);
        }
    }
    return result;
}

PasswordChangeResult ChangePasswordFlow(CDataLayer& layer, CDataLayer::PasswordType type,
                                        const QString& password, QWidget* parent)
{
    return ChangePasswordFlow(
        layer,
        [type, &password, parent](CDataLayer& target) {
            return RetryWhileBusy(target, parent,
                                  [&] { return target.SetPassword(type, ToText(password)) == 1; });
        },
        parent);
}
