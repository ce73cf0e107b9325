#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace platform {

// The simulated Pocket PC a program runs on: its screen, pixels per inch, small icon size
// and system version. The device program and the device setup both read it here, so a
// profile one takes the other takes too.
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
    // A profile file (INI): "screen" as above (default qvga) and "osMajor" (default 5), at
    // the top of the file or under a section header such as [Device], in any letter case.
    // None when the file cannot be read whole, is not UTF-8 text, holds none of a device
    // profile's keys, gives one of them twice with different values, or holds a value that
    // makes no sense.
    static std::optional<DeviceProfile> FromFile(const QString& path);
    // The value of a --device option: a built-in name, else a profile file.
    static std::optional<DeviceProfile> FromOption(const QString& value);
};

// The profile a --device value names, or why it names none (a sentence a program prints
// after its name; every character of the value or the file in it is printable).
struct DeviceProfileChoice
{
    std::optional<DeviceProfile> profile;
    QString error;
};

[[nodiscard]] DeviceProfileChoice ChooseDeviceProfile(const QString& value);

// The text with every character a terminal or a window title would act on (escapes, other
// controls, unpaired surrogates) written as \xNN or \uNNNN, and a backslash doubled.
QString PrintableText(const QString& text);

} // namespace platform
