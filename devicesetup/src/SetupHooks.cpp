#include "devicesetup/SetupHooks.h"

#include "devicesetup/FormerEdition.h"
#include "devicesetup/SetupDialogs.h"
#include "devicesetup/SetupTexts.h"
#include "platform/Registry.h"
#include "platform/UiPrompts.h"

#include <QApplication>
#include <QThread>
#include <optional>

namespace {

using devicesetup::AgreementDialog;
using devicesetup::CompletionDialog;

// Widgets exist only in a widget application, on its own thread.
bool CanShowDialogs()
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application != nullptr && QThread::currentThread() == application->thread();
}

// The dialog's result, or none when it cannot be shown.
template <typename Dialog>
[[nodiscard]] std::optional<int> RunDialog(QWidget* parent)
{
    if (!CanShowDialogs()) {
        return std::nullopt;
    }
    Dialog dialog(parent);
    return dialog.exec();
}

void ShowFormerEditionFound(QWidget* parent)
{
    // The prompts bring their message to the application's thread, but need a widget
    // application to show it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    platform::MessagePrompt prompt;
    prompt.text = QString::fromUtf16(devicesetup::texts::FormerEditionFound);
    prompt.caption = QString::fromUtf16(devicesetup::texts::SetupCaption);
    prompt.icon = platform::PromptIcon::Stop;
    prompt.buttons = platform::PromptButtons::Ok;
    prompt.topmost = true;
    prompt.owner = parent;
    platform::UiPrompts::current().message(prompt);
}

} // namespace

extern "C" {

codeINSTALL_INIT Install_Init(QWidget* parent, int /*firstCall*/, int /*previouslyInstalled*/,
                              const char16_t* /*installFolder*/)
{
    try {
        if (devicesetup::FormerEditionInstalled(
                platform::Registry::forMachine(platform::Machine::Device))) {
            ShowFormerEditionFound(parent);
            return codeINSTALL_INIT_CANCEL;
        }
        return RunDialog<AgreementDialog>(parent) == QDialog::Accepted ? codeINSTALL_INIT_CONTINUE
                                                                       : codeINSTALL_INIT_CANCEL;
    } catch (...) {
        // Nothing may cross into the installer; a setup that failed does not go on.
        return codeINSTALL_INIT_CANCEL;
    }
}

codeINSTALL_EXIT Install_Exit(QWidget* parent, const char16_t* /*installFolder*/,
                              std::uint16_t /*failedFolders*/, std::uint16_t /*failedFiles*/,
                              std::uint16_t /*failedRegistryKeys*/,
                              std::uint16_t /*failedRegistryValues*/,
                              std::uint16_t /*failedShortcuts*/)
{
    try {
        devicesetup::RemoveFormerEditionKey(
            platform::Registry::forMachine(platform::Machine::Device));
        // The completion only informs: however it ends, the installation is done.
        (void)RunDialog<CompletionDialog>(parent);
    } catch (...) {
        // The files are installed; a dialog that failed changes nothing about that.
    }
    return codeINSTALL_EXIT_DONE;
}

codeUNINSTALL_INIT Uninstall_Init(QWidget* /*parent*/, const char16_t* /*installFolder*/)
{
    return codeUNINSTALL_INIT_CONTINUE;
}

codeUNINSTALL_EXIT Uninstall_Exit(QWidget* /*parent*/)
{
    return codeUNINSTALL_EXIT_DONE;
}
}
