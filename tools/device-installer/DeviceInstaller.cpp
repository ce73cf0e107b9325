/*
 * Calls the setup library's hooks in order. Both hooks of a pair are looked up first; then init
 * runs, and exit runs only when init answers continue.
 */
#include "DeviceInstaller.h"

#include "devicesetup/SetupHooks.h"

namespace {
constexpr char16_t kSetupLibrary[] = u"libMorvath.so";
}

DeviceInstaller::DeviceInstaller() : m_library(kSetupLibrary) {}

SetupOutcome DeviceInstaller::Install(QWidget* device, const QString& folder) const
{
    auto* init = m_library.function<InstallInitFunction>("Install_Init");
    auto* exit = m_library.function<InstallExitFunction>("Install_Exit");
    // If either hook is missing, no hook is called at all.
    if (init == nullptr || exit == nullptr) {
        return SetupOutcome::LibraryMissing;
    }
    // The UTF-16 pointer stays valid while folder lives, which covers both calls.
    const auto* folderText = reinterpret_cast<const char16_t*>(folder.utf16());
    // Any answer but continue counts as cancelled, and exit is then not called.
    if (init(device, 1, 0, folderText) != codeINSTALL_INIT_CONTINUE) {
        return SetupOutcome::Cancelled;
    }
    // The stand-in copies no files, so nothing failed.
    exit(device, folderText, 0, 0, 0, 0, 0);
    return SetupOutcome::Installed;
}

SetupOutcome DeviceInstaller::Uninstall(QWidget* device, const QString& folder) const
{
    auto* init = m_library.function<UninstallInitFunction>("Uninstall_Init");
    auto* exit = m_library.function<UninstallExitFunction>("Uninstall_Exit");
    if (init == nullptr || exit == nullptr) {
        return SetupOutcome::LibraryMissing;
    }
    if (init(device, reinterpret_cast<const char16_t*>(folder.utf16())) !=
        codeUNINSTALL_INIT_CONTINUE) {
        return SetupOutcome::Cancelled;
    }
    exit(device);
    return SetupOutcome::Removed;
}
