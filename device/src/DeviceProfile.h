#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The simulated Pocket PC the program runs on: its screen, pixels per inch, small icon size
// and system version. The window, the layout scaling and the bar come from it, never from
// the host screen.
struct DeviceProfile
{
    QSize screen{240, 320};
    int dpi = 96;
    int smallIconWidth = 16;
    // 5 and above show the soft-key menu bar, 4 and below the older command bar.
    int osMajor = 5;

    bool IsCE5() const { return osMajor > 4; }

    // The screen of a built-in profile: "qvga" (240x320 at 96 dpi), "vga" (480x640 at 192 dpi
    // with 32-pixel small icons), "landscape" (320x240), "square" (240x240), or "WxH@dpi".
    static std::optional<DeviceProfile> FromScreenName(const QString& name);
    // A profile file (INI): "screen" as above (default qvga) and "osMajor" (default 5).
    // None when the file cannot be read whole, is not UTF-8 text, holds none of a device
    // profile's keys, or holds a value that makes no sense.
    static std::optional<DeviceProfile> FromFile(const QString& path);
    // The value of --device: a built-in name, else a profile file.
    static std::optional<DeviceProfile> FromOption(const QString& value);
};

// The --device option of the command line: the profile it names, qvga without one. An
// error message when the option names no usable profile.
struct DeviceCommandLine
{
    DeviceProfile profile;
    QString error;
};

DeviceCommandLine ParseDeviceCommandLine(const QStringList& arguments);
