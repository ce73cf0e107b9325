#pragma once

#include <cstdint>

// The wizard library's two exports. Text is UTF-16.
extern "C" {
// Whether the wallet at the zero-terminated path should be set up for synchronization: true
// unless it already lies in a folder a device partnership synchronizes.
__attribute__((visibility("default"))) bool IsPalvaneRecommended(const char16_t* walletPath);

// Runs the wizard on the wallet whose path the caller's buffer of 260 units holds,
// zero-terminated. 0: nothing changed; 1: the wallet was moved, 2: another wallet was chosen,
// and the buffer holds the path to open.
__attribute__((visibility("default"))) std::int32_t LaunchPalvane(char16_t* walletPathBuffer);
}
