#pragma once

#include "DeviceConnection.h"

#include <QString>
#include <vector>

// The first copy of a new pair (the pair wizard's) writes where no stored pair may point yet.
// Its folders are remembered before it starts and until a sync run of that device has swept
// them, so that a copy killed there is removed as one beside a pair would be.

enum class CopyDirection
{
    DesktopToDevice,
    DeviceToDesktop,
};

// Remembers the copy's folders, then copies through the connection.
[[nodiscard]] bool CopyForNewPair(CDeviceConnection& connection, CopyDirection direction,
                                  const QString& desktopPath, const QString& devicePath,
                                  const CopyProgress& progress = {});

// Sweeps the folders of every remembered copy to the connected device, and forgets those
// that hold no temporary copy any more; one still being written keeps its folders remembered.
void SweepNewPairCopies(CDeviceConnection& connection);
