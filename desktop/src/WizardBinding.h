#pragma once

#include "syncsetup/PalvaneContract.h"

#include <QString>

// The binding of the synchronization wizard library: it is loaded from the program folder for
// each call and let go after it (it stays mapped: Qt keeps what it handed over), so the program
// runs without it.

// Whether a wallet just created at walletPath should be set up for synchronization; false
// without the wizard library or its export.
[[nodiscard]] bool IsSyncRecommended(const QString& walletPath);

// Runs the wizard on the current wallet, which is disconnected meanwhile because the wizard may
// move its file. Afterwards the same wallet is connected again (no new login), or the wallet the
// wizard placed or chose goes through the open flow, whose result is returned. A moved wallet is
// remembered (last wallet, recent list) at its new place even when its login is cancelled; when
// the login of a chosen wallet is given up, the untouched wallet from before is connected again.
// When nothing leaves a usable wallet, the closed wallet is not kept as the current one: the
// user is told and may open or create another through the start-up dialog. Without the wizard
// library or its export nothing happens and the result is true.
[[nodiscard]] bool LaunchSyncFlow();
