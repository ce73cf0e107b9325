#pragma once

#include "platform/ScreenMetrics.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"

// Runs a test as the Pocket PC edition on a device screen of the given pixels per inch, with
// the settings of a program started on that screen.
class DeviceTestScreen
{
public:
    explicit DeviceTestScreen(int dpi, int smallIconWidth = 16)
        : m_metrics(dpi, dpi, smallIconWidth), m_screen(m_metrics)
    {
    }

    CAppSettings& Settings() { return m_settings; }

private:
    ScopedEdition m_edition{Edition::Device};
    platform::FixedScreenMetrics m_metrics;
    platform::ScopedService<platform::ScreenMetrics> m_screen;
    CAppSettings m_settings{Edition::Device};
    ScopedAppSettings m_installedSettings{m_settings};
};
