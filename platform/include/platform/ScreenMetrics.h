#pragma once

#include "platform/ServiceInstance.h"

namespace platform {

// The screen measures the layout code asks for: logical pixels per inch in each direction
// and the width of a small icon. The desktop reads the host screen; the Pocket PC edition
// installs the values of its device profile, never those of the host.
class ScreenMetrics
{
public:
    virtual ~ScreenMetrics() = default;

    virtual int logicalDpiX() const = 0;
    virtual int logicalDpiY() const = 0;
    virtual int smallIconWidth() const = 0;

    // The installed metrics (ScopedService<ScreenMetrics>), else the host screen's.
    static ScreenMetrics& current() { return ServiceInstance<ScreenMetrics>::current(); }
    static ScreenMetrics& defaultInstance();
};

// The host's primary screen and widget style; 96 dpi and 16 pixels when there is none.
class HostScreenMetrics final : public ScreenMetrics
{
public:
    int logicalDpiX() const override;
    int logicalDpiY() const override;
    int smallIconWidth() const override;
};

class FixedScreenMetrics final : public ScreenMetrics
{
public:
    FixedScreenMetrics(int dpiX, int dpiY, int smallIconWidth)
        : m_dpiX(dpiX), m_dpiY(dpiY), m_smallIconWidth(smallIconWidth)
    {
    }

    int logicalDpiX() const override { return m_dpiX; }
    int logicalDpiY() const override { return m_dpiY; }
    int smallIconWidth() const override { return m_smallIconWidth; }

private:
    int m_dpiX;
    int m_dpiY;
    int m_smallIconWidth;
};

} // namespace platform
