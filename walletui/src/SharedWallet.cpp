#include "walletui/SharedWallet.h"

#include "DialogSupport.h"
#include "ModalDialogs.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/LoginFlow.h"
#include "walletui/OpenWalletSteps.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// While the user is asked, the pointer is the ordinary one over the message, whatever wait
// the action that asks is in.
class OrdinaryCursor : public ScopedCursor
{
public:
    OrdinaryCursor() : ScopedCursor(Qt::ArrowCursor) {}
};

// Message 920 for the wallet; true for Retry.
bool AskRetryBusy(const CDataLayer& layer, QWidget* owner)
{
    const OrdinaryCursor cursor;
    return platform::UiPrompts::current().message(platform::MessagePrompt{
               .text = FormatResString(kWalletBusyText, FromText(layer.GetDbPath())),
               .caption = EditionMessageCaption(),
               .icon = platform::PromptIcon::Warning,
               .buttons = platform::PromptButtons::RetryCancel,
               .owner = owner}) == platform::PromptAnswer::Retry;
}

// The views show the current wallet from scratch, as after it was opened.
void ShowCurrentWalletAnew()
{
    if (IsDeviceEdition()) {
        DeviceEditionHooks::current().ShowInitialView();
    } else {
        DesktopEditionHooks::current().RefreshAfterOpen();
    }
}

// Once the action that found the wallet changed has returned, the views show it afresh: each
// view it showed was read under the old password.
void ShowWalletAnewLater()
{
    static bool pending = false;
    if (pending) {
        return;
    }
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        ShowCurrentWalletAnew();
    });
}

// How long a wallet waits to be closed while a dialog is still open.
constexpr int kCloseRetryMs = 50;

// The wallet, disconnected, stops being the current one once no dialog is left that could
// still use it; the views then show no wallet.
void CloseWalletLater(const CDataLayer* layer, int delayMs = 0)
{
    QTimer::singleShot(delayMs, qApp, [layer] {
        if (QApplication::activeModalWidget() != nullptr) {
            CloseWalletLater(layer, kCloseRetryMs);
            return;
        }
        WalletHolder& holder = WalletHolder::current();
        if (holder.Get() != layer || layer->IsConnected() != 0) {
            return;
        }
        holder.Install(nullptr);
        ShowCurrentWalletAnew();
    });
}

// After another program changed the wallet's password: the user is told once, and asked for
// the password again on the same wallet object, so that whatever holds it goes on with it.
// True when the wallet is open again under the new password; otherwise it is closed.
bool LogInAgain(CDataLayer& layer, QWidget* owner)
{
    // The changed-elsewhere message writes and reads share.
    ReportFailedWrite(layer, owner);
    const QString path = FromText(layer.GetDbPath());
    {
        const OrdinaryCursor cursor;
        if (layer.Connect(ToText(path)) == CDataLayer::ConnectOk && LoginFlow(layer)) {
            ShowWalletAnewLater();
            return true;
        }
    }
    // Nothing may be read under the old key once the new verifier is held.
    layer.Disconnect();
    CloseModalDialogs();
    CloseWalletLater(&layer);
    return false;
}

} // namespace

bool ReadForUser(CDataLayer& layer, QWidget* owner, const std::function<bool()>& read)
{
    for (;;) {
        if (RetryWhileBusy(layer, owner, read)) {
            return true;
        }
        switch (layer.GetLastFailure()) {
        case CDataLayer::FailureBusy:
            return false;
        case CDataLayer::FailureChangedElsewhere:
            if (!LogInAgain(layer, owner)) {
                return false;
            }
            break;
        default:
            ReportFailedRead(layer, owner);
            return false;
        }
    }
}

bool RetryWhileBusy(CDataLayer& layer, QWidget* owner, const std::function<bool()>& step)
{
    for (;;) {
        {
            const WalletAction action(layer);
            if (step()) {
                return true;
            }
        }
        if (layer.GetLastFailure() != CDataLayer::FailureBusy || !AskRetryBusy(layer, owner)) {
            return false;
        }
        // The user chose to wait again: a bound the action is in allows its whole wait anew.
        CWaitBound(layer).Renew();
    }
}

bool WriteForUser(CDataLayer& layer, QWidget* owner, const std::function<bool()>& write,
                  int genericTextId, platform::PromptIcon genericIcon)
{
    if (RetryWhileBusy(layer, owner, write)) {
        return true;
    }
    // A Cancel on the question leaves the change unmade without a further word.
    if (layer.GetLastFailure() != CDataLayer::FailureBusy) {
        ReportFailedWrite(layer, owner, genericTextId, genericIcon);
    }
    return false;
}
