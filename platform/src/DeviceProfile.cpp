/*
 * Turns a device option into a screen profile: a built-in screen name or a WxH@dpi spec is parsed
 * directly, and anything else that exists is read as a small INI-style profile file.
 * ReadProfileFile first checks that the file is bounded UTF-8 text holding at least one known key,
 * then reads screen and osMajor from any section, refuses either when given twice with different
 * values, and defaults them to qvga and system version 5. Each failure returns a message that
 * quotes the offending text through PrintableText, so control characters from a path or a file
 * show as escapes.
 */
#include "platform/DeviceProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringConverter>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Screens at or above this density get 32-pixel small icons.
constexpr int kHighResolutionDpi = 192;
// Limits a WxH@dpi spec must stay within; the regular expression alone would let through up to
// 9999 by 9999 at 999 dpi.
constexpr int kLargestScreenSide = 4096;
constexpr int kLowestDpi = 48;
constexpr int kHighestDpi = 600;
// The osMajor a profile gets when its file names none.
constexpr int kNewestMenuBarSystem = 5;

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
    // One byte beyond the limit is asked for, so a file larger than a profile shows as too long
    // instead of being cut off unnoticed.
    const QByteArray bytes = file.read(kLargestProfileBytes + 1);
    // atEnd catches a file with more left than was read; a NUL byte marks binary data that UTF-8
    // decoding would still accept.
    if (bytes.isEmpty() || bytes.size() > kLargestProfileBytes || !file.atEnd() ||
        file.error() != QFileDevice::NoError || bytes.contains('\0')) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Text of only whitespace decodes without error but holds no keys, so it counts as not a
    // profile.
    return !utf8.hasError() && !text.trimmed().isEmpty();
}

// Small icons grow with the screen: 16 pixels up to 191 dpi, 32 from there.
int SmallIconWidthFor(int dpi)
{
    // For example, vga at 192 dpi gets 32 and qvga at 96 gets 16.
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

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + PrintableText(text) + QLatin1Char('"');
}

// The name of a key without the section it stands in.
QString KeyName(const QString& key)
{
    return key.section(QLatin1Char('/'), -1);
}

// What the file gives for a profile key: nothing, one value, or different values at once.
struct ProfileValue
{
    std::optional<QString> value;
    bool conflicting = false;
};

// The key's value wherever the file gives it: at the top or under a section header such as
// [Device], in any letter case, as the device link reads a profile.
ProfileValue ReadProfileValue(const QSettings& ini, const QStringList& keys, const QString& name)
{
    ProfileValue found;
    for (const QString& key : keys) {
        // Matches both "screen" and "Device/SCREEN", since only the part after the last slash is
        // compared, ignoring case.
        if (KeyName(key).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString value = ini.value(key).toString();
        // Once set, conflicting stays true: screen=vga at the top and screen=qvga under [Device]
        // conflict, while the same value given twice does not.
        found.conflicting = found.conflicting || (found.value && *found.value != value);
        found.value = value;
    }
    return found;
}

// The profile of a file, or why the file gives none.
DeviceProfileChoice ReadProfileFile(const QString& path)
{
    const QString notAProfile = QStringLiteral("%1 is not a device profile (a text file of keys "
                                               "such as screen=qvga and osMajor=5)")
                                    .arg(Quoted(path));
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || !IsProfileText(path)) {
        return {std::nullopt, notAProfile};
    }
    const QSettings ini(path, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    // Keys under any section count, so a file holding only [Device] with screen=vga qualifies.
    const bool holdsProfileKey = std::any_of(keys.begin(), keys.end(), [](const QString& key) {
        return kProfileKeys.contains(KeyName(key), Qt::CaseInsensitive);
    });
    if (ini.status() != QSettings::NoError || !holdsProfileKey) {
        return {std::nullopt, notAProfile};
    }
    const QString screenKey = QStringLiteral("screen");
    const QString versionKey = QStringLiteral("osMajor");
    const ProfileValue screenValue = ReadProfileValue(ini, keys, screenKey);
    const ProfileValue versionValue = ReadProfileValue(ini, keys, versionKey);
    // screen is checked before osMajor, so a file where both conflict reports only screen.
    for (const auto& [name, given] :
         {std::pair{screenKey, screenValue}, {versionKey, versionValue}}) {
        if (given.conflicting) {
            return {std::nullopt, QStringLiteral("%1 gives %2 more than once, with different "
                                                 "values")
                                      .arg(Quoted(path), name)};
        }
    }
    // A file naming no screen, only other keys such as id, gets the qvga screen.
    const QString screen = screenValue.value.value_or(QStringLiteral("qvga"));
    std::optional<DeviceProfile> profile = DeviceProfile::FromScreenName(screen);
    if (!profile) {
        return {std::nullopt,
                QStringLiteral("%1: screen %2 is not qvga, vga, landscape, square or WxH@dpi")
                    .arg(Quoted(path), Quoted(screen))};
    }
    const QString version =
        versionValue.value.value_or(QString::number(kNewestMenuBarSystem)).trimmed();
    bool isNumber = false;
    // The text is trimmed first, so " 5 " gives 5, while "5.1" fails to parse and "0" falls below
    // 1; both are refused.
    const int osMajor = version.toInt(&isNumber);
    if (!isNumber || osMajor < 1) {
        return {std::nullopt, QStringLiteral("%1: osMajor %2 is not a system version number")
                                  .arg(Quoted(path), Quoted(version))};
    }
    profile->osMajor = osMajor;
    return {profile, QString()};
}

} // namespace

std::optional<DeviceProfile> DeviceProfile::FromScreenName(const QString& name)
{
    // Names are matched after trimming and lowering case, so " VGA " gives the 480x640 profile at
    // 192 dpi.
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
    // For example, 800x480@160 gives width 800, height 480 and dpi 160, and so 16-pixel small
    // icons.
    static const QRegularExpression custom(QStringLiteral("^(\\d{1,4})x(\\d{1,4})@(\\d{1,3})$"));
    const QRegularExpressionMatch match = custom.match(key);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    const int dpi = match.captured(3).toInt();
    // A spec such as 0x320@96 or 240x320@30 matches the pattern yet is refused here.
    if (width < 1 || height < 1 || width > kLargestScreenSide || height > kLargestScreenSide ||
        dpi < kLowestDpi || dpi > kHighestDpi) {
        return std::nullopt;
    }
    return MakeProfile(width, height, dpi);
}

std::optional<DeviceProfile> DeviceProfile::FromFile(const QString& path)
{
    return ReadProfileFile(path).profile;
}

std::optional<DeviceProfile> DeviceProfile::FromOption(const QString& value)
{
    return ChooseDeviceProfile(value).profile;
}

DeviceProfileChoice ChooseDeviceProfile(const QString& value)
{
    // Screen names win over files: a file called vga in the working folder is never read as a
    // profile.
    if (std::optional<DeviceProfile> builtIn = DeviceProfile::FromScreenName(value)) {
        return {builtIn, QString()};
    }
    // Only a path that does not exist gets the usage message; one that exists but is no profile
    // gets ReadProfileFile's own reason.
    if (!QFileInfo::exists(value)) {
        return {std::nullopt, QStringLiteral("no device profile %1 (use qvga, vga, landscape, "
                                             "square, WxH@dpi or a profile file)")
                                  .arg(Quoted(value))};
    }
    return ReadProfileFile(value);
}

QString PrintableText(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool paired =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (paired) {
            printable += c;
            printable += text.at(++i);
        } else if (c == QLatin1Char('\\')) {
            // Backslashes are doubled so an escape in the output cannot be mistaken for a
            // backslash that was in the text.
            printable += QStringLiteral("\\\\");
        } else if (c.isPrint()) {
            printable += c;
        } else if (c.unicode() < 0x100) {
            printable += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            printable += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return printable;
}

} // namespace platform
