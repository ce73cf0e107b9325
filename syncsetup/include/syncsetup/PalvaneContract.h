#pragma once

#include <cstdint>

// What the synchronization wizard library and the program that loads it agree on: the
// library's file name in the program folder, its two exports and what they answer.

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
