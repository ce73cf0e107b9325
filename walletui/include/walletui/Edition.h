#pragma once

#include "walletui/ScopedOverride.h"

// Which program the shared user interface runs in. The application object sets it once
// at start-up; shared code branches on it wherever the two editions differ.
enum class Edition
{
    Device,  // the Pocket PC edition: full-screen forms, command bars, scaled layout
    Desktop, // the desktop edition: resizable windows, no scaling
};

Edition CurrentEdition();
void SetEdition(Edition edition);

inline bool IsDeviceEdition()
{
    return CurrentEdition() == Edition::Device;
}

// Runs a scope (a test, typically) under the given edition.
using ScopedEdition = ScopedOverride<Edition, &CurrentEdition, &SetEdition>;
