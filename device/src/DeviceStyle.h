#pragma once

#include <QProxyStyle>
#include <QString>

// The host's style at the device screen's resolution: every size the style gives in pixels
// (check boxes, radio buttons, scroll bars and their arrows, frames, margins, icons) is
// scaled from 96 pixels per inch to the device's, as its text already is.
class DeviceStyle final : public QProxyStyle
{
public:
    DeviceStyle(const QString& hostStyle, int dpi);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    int m_dpi;
};

// Gives the application the device's style for its life and the host's back after it.
class ScopedDeviceStyle
{
public:
    explicit ScopedDeviceStyle(int dpi);
    ~ScopedDeviceStyle();
    ScopedDeviceStyle(const ScopedDeviceStyle&) = delete;
    ScopedDeviceStyle& operator=(const ScopedDeviceStyle&) = delete;

private:
    QString m_hostStyle;
};
