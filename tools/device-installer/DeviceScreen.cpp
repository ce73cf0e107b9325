/*
 * Turns a profile into a screen: a known name or WxH@dpi text first, else an INI file whose screen
 * key is parsed the same way, so a file cannot point to another file.
 */
#include "DeviceScreen.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr int kStandardDpi = 96;
constexpr int kStandardSmallIcon = 16;
constexpr int kLargestSide = 4096;
constexpr int kLargestDpi = 960;

DeviceScreen ScreenOf(int width, int height, int dpi)
{
    // The small icon scales with dpi by integer division: 192 dpi gives 32, and 100 dpi gives 1600
    // / 96 = 16.
    return {QSize(width, height), dpi, kStandardSmallIcon * dpi / kStandardDpi};
}

std::optional<DeviceScreen> namedScreen(const QString& name)
{
    if (name == u"qvga") {
        return ScreenOf(240, 320, 96);
    }
    if (name == u"vga") {
        return ScreenOf(480, 640, 192);
    }
    if (name == u"landscape") {
        return ScreenOf(320, 240, 96);
    }
    if (name == u"square") {
        return ScreenOf(240, 240, 96);
    }
    // Up to four digits are accepted here, so 9999 parses and is then rejected by the limits
    // below.
    static const QRegularExpression measured(QStringLiteral("^(\\d{1,4})x(\\d{1,4})@(\\d{1,3})$"));
    const QRegularExpressionMatch match = measured.match(name);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    const int dpi = match.captured(3).toInt();
    // Zero sizes or dpi, as in 0x240@96, are rejected too.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || dpi < 1 ||
        dpi > kLargestDpi) {
        return std::nullopt;
    }
    return ScreenOf(width, height, dpi);
}

} // namespace

std::optional<DeviceScreen> DeviceScreenFor(const QString& profile, QString* error)
{
    if (std::optional<DeviceScreen> screen = namedScreen(profile)) {
        return screen;
    }
    // Only reached when the text is no screen name, so a file named like one is never read.
    if (!QFileInfo(profile).isFile()) {
        *error = QStringLiteral("%1 is neither a device profile file nor one of qvga, vga, "
                                "landscape, square")
                     .arg(profile);
        return std::nullopt;
    }
    const QSettings settings(profile, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("%1 cannot be read as a device profile").arg(profile);
        return std::nullopt;
    }
    const QString screenName = settings.value(QStringLiteral("screen")).toString().trimmed();
    std::optional<DeviceScreen> screen = namedScreen(screenName);
    // error is written only on failure; a found screen leaves it untouched.
    if (!screen) {
        *error = QStringLiteral("%1: screen \"%2\" is not qvga, vga, landscape, square or WxH@dpi")
                     .arg(profile, screenName);
    }
    return screen;
}
