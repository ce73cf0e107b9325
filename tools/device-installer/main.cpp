// vessik-device-setup: the device installer's part in setting up the Pocket PC edition, on a
// simulated device. It runs the setup library's hooks in the installer's order on a window of
// the device profile's screen, against the device's registry ($VESSIK_DEVICE_REGISTRY).

#include "DeviceInstaller.h"
#include "DeviceWindow.h"
#include "DialogSnapshot.h"
#include "platform/DeviceProfile.h"
#include "platform/ScreenMetrics.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

namespace {

// The program's exit statuses; the program tests check 0, 1 and 2 by number, so these values must
// stay as they are.
enum ExitCode
{
    ExitDone = 0,
    ExitCancelled = 1,
    ExitUsage = 2,
    ExitNoLibrary = 3,
    ExitNoSnapshot = 4,
};

// Installed and Removed both give 0, and Cancelled gives 1. LibraryMissing, and any value the
// switch does not name, falls through to 3.
int ExitCodeOf(SetupOutcome outcome)
{
    switch (outcome) {
    case SetupOutcome::Installed:
    case SetupOutcome::Removed:
        return ExitDone;
    case SetupOutcome::Cancelled:
        return ExitCancelled;
    case SetupOutcome::LibraryMissing:
        break;
    }
    return ExitNoLibrary;
}

// The text printed after "vessik-device-setup: ". The program tests search the output for
// "cancelled" and "removed", so those words must stay in these strings.
const char* ReportOf(SetupOutcome outcome)
{
    switch (outcome) {
    case SetupOutcome::Installed:
        return "installed";
    case SetupOutcome::Removed:
        return "removed";
    case SetupOutcome::Cancelled:
        return "cancelled by the setup library";
    case SetupOutcome::LibraryMissing:
        break;
    }
    return "libMorvath.so or one of its hooks is missing from the program folder";
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before parser.process and before any widget is made.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vessik-device-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Installs or removes Vessik 2006 on a simulated Pocket PC, running the "
                       "setup library's hooks as the device's installer does."));
    parser.addHelpOption();
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("qvga, vga, landscape, square or a device "
                                                   "profile file (default qvga)."),
                                    QStringLiteral("profile"), QStringLiteral("qvga"));
    const QCommandLineOption folder(
        QStringLiteral("folder"), QStringLiteral("The installation folder on the device."),
        QStringLiteral("folder"), QStringLiteral("\\Program Files\\Vessik 2006"));
    const QCommandLineOption uninstall(QStringLiteral("uninstall"),
                                       QStringLiteral("Remove the program instead."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save the first setup dialog as a PNG picture, then decline it."),
        QStringLiteral("file"));
    parser.addOptions({device, folder, uninstall, screenshot});
    // process ends the program on --help or on an unknown option, so nothing below runs in those
    // cases.
    parser.process(application);

    const QString profileName = parser.value(device);
    // The choice carries either a profile or an error text. The tests expect that text to name a
    // refused profile, with control characters in it shown as backslash escapes.
    const platform::DeviceProfileChoice choice = platform::ChooseDeviceProfile(profileName);
    if (!choice.profile) {
        std::fprintf(stderr, "vessik-device-setup: %s\n", qPrintable(choice.error));
        // Status 2 is what RefusesAnUnknownProfile expects for a profile that cannot be used.
        return ExitUsage;
    }

    const platform::DeviceProfile& profile = *choice.profile;
    // The profile's dpi is used for both axes, and its small icon width goes in alongside.
    platform::FixedScreenMetrics metrics(profile.dpi, profile.dpi, profile.smallIconWidth);
    // The service holder lives until main returns, so the metrics stay in place while the hooks
    // run inside exec below.
    const platform::ScopedService<platform::ScreenMetrics> useMetrics(metrics);
    DeviceWindow window(profile, profileName);
    // Every window of the hooks lies inside the device's screen.
    platform::DeviceScreenPlacement placement(window);
    // placement is declared after window, so it is destroyed first and never outlives the window
    // it refers to.
    const platform::ScopedService<platform::WindowPlacement> usePlacement(placement);
    window.show();

    // The snapshot is created before the hooks run, so it is waiting when the first dialog
    // appears. The tests expect that dialog to be pictured and then declined, which gives exit 1.
    std::unique_ptr<DialogSnapshot> snapshot;
    if (parser.isSet(screenshot)) {
        snapshot = std::make_unique<DialogSnapshot>(parser.value(screenshot));
    }

    const DeviceInstaller installer;
    int exitCode = ExitDone;
    // The hooks run from the event loop only once the device window is on the screen, so their
    // dialogs can be placed relative to it.
    window.WhenOnScreen([&] {
        // --uninstall takes precedence. Without it, the install runs with the same window and
        // folder.
        const SetupOutcome outcome = parser.isSet(uninstall)
                                         ? installer.Uninstall(&window, parser.value(folder))
                                         : installer.Install(&window, parser.value(folder));
        std::printf("vessik-device-setup: %s\n", ReportOf(outcome));
        exitCode = ExitCodeOf(outcome);
        // A requested picture that was never saved overrides the outcome's status with 4, even
        // after a successful install.
        if (snapshot && !snapshot->Saved()) {
            std::fprintf(stderr, "vessik-device-setup: no picture was saved\n");
            exitCode = ExitNoSnapshot;
        }
        // quit makes exec return; exitCode is captured by reference and read only after that.
        QApplication::quit();
    });
    QApplication::exec();
    return exitCode;
}
