#include "DeviceProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringConverter>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kHighResolutionDpi = 192;
constexpr int kLargestScreenSide = 4096;
constexpr int kLowestDpi = 48;
constexpr int kHighestDpi = 600;

const QString kDeviceOption = QStringLiteral("--device=");

// A profile is a few lines of text; anything larger is not one.
constexpr qint64 kLargestProfileBytes = 64 * 1024;

// The keys a device profile holds; a file with none of them is not a profile.
const QStringList kProfileKeys{
    QStringLiteral("screen"),      QStringLiteral("osMajor"),      QStringLiteral("connected"),
    QStringLiteral("id"),          QStringLiteral("guest"),        QStringLiteral("deviceType"),
    QStringLiteral("displayName"), QStringLiteral("oemInfo"),      QStringLiteral("root"),
    QStringLiteral("tempPath"),    QStringLiteral("personalPath"), QStringLiteral("romPaths"),
};

// Whether the file reads whole as UTF-8 text of a profile's size.
bool IsProfileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.read(kLargestProfileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kLargestProfileBytes || !file.atEnd() ||
        file.error() != QFileDevice::NoError || bytes.contains('\0')) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError() && !text.trimmed().isEmpty();
}

// Small icons grow with the screen: 16 pixels up to 191 dpi, 32 from there.
int SmallIconWidthFor(int dpi)
{
    return dpi >= kHighResolutionDpi ? 32 : 16;
}

DeviceProfile MakeProfile(int width, int height, int dpi)
{
    DeviceProfile profile;
    profile.screen = QSize(width, height);
    profile.dpi = dpi;
    profile.smallIconWidth = SmallIconWidthFor(dpi);
    return profile;
}

} // namespace

std::optional<DeviceProfile> DeviceProfile::FromScreenName(const QString& name)
{
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("qvga")) {
        return MakeProfile(240, 320, 96);
    }
    if (key == QLatin1String("vga")) {
        return MakeProfile(480, 640, 192);
    }
    if (key == QLatin1String("landscape")) {
        return MakeProfile(320, 240, 96);
    }
    if (key == QLatin1String("square")) {
        return MakeProfile(240, 240, 96);
    }
    static const QRegularExpression custom(QStringLiteral("^(\\d{1,4})x(\\d{1,4})@(\\d{1,3})$"));
    const QRegularExpressionMatch match = custom.match(key);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    const int dpi = match.captured(3).toInt();
    if (width < 1 || height < 1 || width > kLargestScreenSide || height > kLargestScreenSide ||
        dpi < kLowestDpi || dpi > kHighestDpi) {
        return std::nullopt;
    }
    return MakeProfile(width, height, dpi);
}

std::optional<DeviceProfile> DeviceProfile::FromFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || !IsProfileText(path)) {
        return std::nullopt;
    }
    QSettings ini(path, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    const bool holdsProfileKey = std::any_of(keys.begin(), keys.end(), [](const QString& key) {
        return kProfileKeys.contains(key.section(QLatin1Char('/'), -1), Qt::CaseInsensitive);
    });
    if (ini.status() != QSettings::NoError || !holdsProfileKey) {
        return std::nullopt;
    }
    std::optional<DeviceProfile> profile =
        FromScreenName(ini.value(QStringLiteral("screen"), QStringLiteral("qvga")).toString());
    if (!profile) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int osMajor = ini.value(QStringLiteral("osMajor"), 5).toString().toInt(&isNumber);
    if (!isNumber || osMajor < 1) {
        return std::nullopt;
    }
    profile->osMajor = osMajor;
    return profile;
}

std::optional<DeviceProfile> DeviceProfile::FromOption(const QString& value)
{
    if (std::optional<DeviceProfile> builtIn = FromScreenName(value)) {
        return builtIn;
    }
    return FromFile(value);
}

DeviceCommandLine ParseDeviceCommandLine(const QStringList& arguments)
{
    DeviceCommandLine result{*DeviceProfile::FromScreenName(QStringLiteral("qvga")), QString()};
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) {
            break;
        }
        if (!argument.startsWith(kDeviceOption)) {
            continue;
        }
        const QString value = argument.mid(kDeviceOption.size());
        if (std::optional<DeviceProfile> profile = DeviceProfile::FromOption(value)) {
            result.profile = *profile;
        } else if (QFileInfo::exists(value)) {
            result.error = QStringLiteral("vessik-pocket: \"%1\" is not a device profile (a "
                                          "text file of keys such as screen=qvga and osMajor=5)")
                               .arg(value);
        } else {
            result.error = QStringLiteral("vessik-pocket: no device profile \"%1\" (use qvga, "
                                          "vga, landscape, square, WxH@dpi or a profile file)")
                               .arg(value);
        }
    }
    return result;
}
