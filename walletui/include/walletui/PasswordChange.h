#pragma once

#include "brennic/DataLayer.h"
#include "platform/BackgroundTask.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

// Changing a wallet's password re-encrypts every category and card: the decrypt pass loads
// them all under the old key, the new password is set, and the encrypt pass saves them all
// under the new one. Setting the password and the encrypt pass form one transaction, so the
// wallet ends up wholly under the new password or wholly under the old one.

// The progress dialog of one pass, "Change Password". exec() runs the pass on a worker thread
// and returns when it ended; the dialog cannot be closed before. The worker reaches the
// dialog only through queued calls and uses the wallet while the user-interface thread waits
// in the dialog's modal loop. The same object runs the decrypt pass, then the encrypt pass
// over the objects the decrypt pass loaded.
class CDlgPasswordChangeStatus : public QDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        DecryptPass = 0, // loads every category and card completely under the current key
        EncryptPass = 1, // saves the loaded objects again under the current key
    };

    explicit CDlgPasswordChangeStatus(CDataLayer& layer, QWidget* parent = nullptr);
    ~CDlgPasswordChangeStatus() override;

    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode) { m_mode = mode; }

    // Runs the pass of the current mode. Accepted when every object was loaded (decrypt
    // pass) or saved (encrypt pass); Rejected when one failed, where the pass stopped,
    // or when it could not start.
    int exec() override;

    // The objects the decrypt pass loaded, categories first in the order they are processed.
    // Not to be read while a pass runs.
    const CCategoryList& GetCategories() const { return *m_categories; }
    const CCardList& GetCards() const { return *m_cards; }

public slots:
    // Ignored while the pass runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();
    // Shows the pass's caption, clears the name and the bar, and starts the worker.
    void StartPass();
    // On the user-interface thread, after the worker's last report.
    void EndPass(bool completed);

    CDataLayer& m_layer;
    Mode m_mode = DecryptPass;
    std::unique_ptr<CCategoryList> m_categories;
    std::unique_ptr<CCardList> m_cards;
    QLabel* m_caption = nullptr;
    QLabel* m_name = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_passRunning = false;
    // Declared last: the pass ends before anything it uses goes away.
    platform::BackgroundTask m_pass;
};

// The pass dialog's control identifiers; tests and layout code name controls by them.
namespace DlgPasswordChangeStatusControl {
inline constexpr int Caption = 1027;
// The name of the category or card the pass is at.
inline constexpr int DeviceObjectName = 1002;
inline constexpr int DesktopObjectName = 1011;
inline constexpr int DeviceProgress = 32848;
inline constexpr int DesktopProgress = 1059;

inline constexpr EditionPair ObjectName{DeviceObjectName, DesktopObjectName};
inline constexpr EditionPair Progress{DeviceProgress, DesktopProgress};
} // namespace DlgPasswordChangeStatusControl

// How a password change ended.
enum class PasswordChangeResult
{
    Changed,       // every object is saved under the new password; the user was told
    NoNewPassword, // the step set no password (cancelled or refused): nothing written, no message
    Failed,        // a load, save or the commit failed, or another program wrote the wallet
                   // since the decrypt pass began: the old password and data stay; the user
                   // was told
};

// Gives the wallet its new password between the two passes, by CDataLayer::SetPassword: the
// set-password flow (password type, new password twice), or a password the caller already
// has. False when no password was set.
using SetNewPasswordStep = std::function<bool(CDataLayer& layer)>;

// The Change Password command on the current wallet: the decrypt pass, the step, the encrypt
// pass, with the idle timer suspended during each pass and restarted after it. A load that
// fails stops before the step; a save that fails, or the commit, undoes the step and every
// save and puts the old key back. While another program holds the wallet, message 920 asks
// before the decrypt pass (Retry runs it again) and, in the set-password flow and the
// overload below, when the password is stored (Retry stores the same one).
PasswordChangeResult ChangePasswordFlow(CDataLayer& layer, const SetNewPasswordStep& setPassword,
                                        QWidget* parent = nullptr);

// The same with a new password the caller already has; a password the wallet refuses ends
// with NoNewPassword.
PasswordChangeResult ChangePasswordFlow(CDataLayer& layer, CDataLayer::PasswordType type,
                                        const QString& password, QWidget* parent = nullptr);
