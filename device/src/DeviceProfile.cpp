/*
 * Reads the --device option into a device profile, starting from qvga. Arguments are scanned in
 * order up to a bare "--"; the last usable option wins, and an unusable one sets an error that a
 * later usable option does not clear.
 */
#include "DeviceProfile.h"

namespace {

const QString kDeviceOption = QStringLiteral("--device=");

} // namespace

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
        // For "--device=vga" the text "vga" is passed on.
        const platform::DeviceProfileChoice choice =
            platform::ChooseDeviceProfile(argument.mid(kDeviceOption.size()));
        if (choice.profile) {
            result.profile = *choice.profile;
        } else {
            result.error = QStringLiteral("vessik-pocket: ") + choice.error;
        }
    }
    return result;
}
