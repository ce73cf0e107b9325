#pragma once

#include <QString>
#include <cstdint>

// The binding of the synchronization wizard library: it is loaded from the program folder for
// each call and let go after it (it stays mapped: Qt keeps what it handed over), so the program
// runs without it.

inline constexpr char16_t kPalvaneLibrary[] = u"libPalvane.so";
inline constexpr char kIsPalvaneRecommendedExport[] = "IsPalvaneRecommended";
inline constexpr char kLaunchPalvaneExport[] = "LaunchPalvane";

// Room of the path buffer LaunchPalvane works on, its terminating zero included.
inline constexpr int kPalvanePathBufferSize = 260;

// What LaunchPalvane tells the caller to do next.
enum PalvaneResult : std::int32_t
{
    PalvaneWalletUnchanged = 0, // connect the same file again
    PalvaneWalletMoved = 1,     // open the path now in the buffer
    PalvaneWalletChosen = 2,    // open the path now in the buffer
};

extern "C" {
// Whether the wallet at the zero-terminated path should be set up for synchronization.
using IsPalvaneRecommendedFunction = bool(const char16_t* walletPath);
// Runs the wizard on the wallet whose path the caller's buffer of kPalvanePathBufferSize
// characters holds, zero-terminated; the wizard may write another path into it. The result is
// a PalvaneResult; any other value leaves the wallet closed.
using LaunchPalvaneFunction = std::int32_t(char16_t* walletPathBuffer);
}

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
