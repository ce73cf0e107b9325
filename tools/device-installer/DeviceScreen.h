#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The screen of a simulated Pocket PC, from a profile name (qvga, vga, landscape, square) or
// a device profile file whose `screen` key holds such a name or WxH@dpi.
struct DeviceScreen
{
    QSize size;
    int dpi = 96;
    int smallIconWidth = 16;

    friend bool operator==(const DeviceScreen&, const DeviceScreen&) = default;
};

// None, with the reason in error, when the name is unknown or the file unreadable.
[[nodiscard]] std::optional<DeviceScreen> DeviceScreenFor(const QString& profile, QString* error);
