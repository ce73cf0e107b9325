#pragma once

// How the loads and saves the user sets off meet a wallet that another program holds or
// changed. Each user action waits for a busy wallet once, under the wait cursor, for at most
// CDataLayer::kBusyWait in all; then the user is asked. What could not be read is never shown,
// neither as an empty list nor as text under a key the wallet no longer has.

#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/WaitCursor.h"

#include <functional>

class QWidget;

// One user action on the wallet: the wait cursor from its start, and one bound on how long
// all of its loads and saves wait, together, for a wallet that another program holds. An
// action begun within another joins it.
class WalletAction
{
public:
    explicit WalletAction(CDataLayer& layer) : m_bound(layer) {}

private:
    WaitCursor m_cursor;
    CWaitBound m_bound;
};

// Runs read, the load of what the user asked to see (true when it got it), within a
// WalletAction, until it succeeds or the user gives up:
// - a wallet another program holds: message 920 with Retry and Cancel; Retry reads again,
//   with the whole wait anew;
// - a wallet whose password another program changed: message 910 once, then the login dialog;
//   with the new password read runs again on the wallet opened anew and every view shows it
//   afresh; without it (Cancel) the wallet is closed;
// - a damaged wallet: message 923.
// False when the user gave up or the read failed otherwise: the caller then shows nothing of
// it and keeps what it showed before.
[[nodiscard]] bool ReadForUser(CDataLayer& layer, QWidget* owner,
                               const std::function<bool()>& read);

// Runs step, a load or write the user set off (true when it succeeded), within a WalletAction;
// while it fails for a wallet another program holds, message 920 asks, and Retry runs it again
// with the whole wait anew. False when step failed otherwise, not reported (the caller says
// why), or when the user chose Cancel, where GetLastFailure() is FailureBusy.
[[nodiscard]] bool RetryWhileBusy(CDataLayer& layer, QWidget* owner,
                                  const std::function<bool()>& step);

// Runs write, a change the user made (true when the wallet took it), within a WalletAction:
// while the wallet is busy the user may choose Retry on message 920, which writes again; any
// other refusal is reported as ReportFailedWrite does, with genericTextId for a failure
// without a named reason. True when the wallet took the change.
[[nodiscard]] bool WriteForUser(CDataLayer& layer, QWidget* owner,
                                const std::function<bool()>& write, int genericTextId = 0,
                                platform::PromptIcon genericIcon = platform::PromptIcon::Warning);
