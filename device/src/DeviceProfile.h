#pragma once

#include "platform/DeviceProfile.h"

#include <QStringList>

// The program window, the layout scaling and the bar come from the device's profile, never
// from the host screen.
using platform::DeviceProfile;

// The --device option of the command line: the profile it names, qvga without one. An
// error message when the option names no usable profile.
struct DeviceCommandLine
{
    DeviceProfile profile;
    QString error;
};

DeviceCommandLine ParseDeviceCommandLine(const QStringList& arguments);
