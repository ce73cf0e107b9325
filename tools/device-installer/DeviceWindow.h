#pragma once

#include "DeviceScreen.h"

#include <QWidget>

// The simulated device's screen: a window of the profile's size that the setup hooks get as
// their parent.
class DeviceWindow : public QWidget
{
public:
    DeviceWindow(const DeviceScreen& screen, const QString& profileName);
};
