#pragma once

#include <cstdint>

class QWidget;

// The entry points the device's installer calls while it installs or removes the Pocket PC
// edition. Folder texts are UTF-16 and zero-terminated. Only the parent window is used: the
// flags, the folder and the failure counts are accepted for the installer's sake.

enum codeINSTALL_INIT
{
    codeINSTALL_INIT_CONTINUE = 0, // go on with the installation
    codeINSTALL_INIT_CANCEL = 1,   // stop it
};

enum codeINSTALL_EXIT
{
    codeINSTALL_EXIT_DONE = 0,
};

enum codeUNINSTALL_INIT
{
    codeUNINSTALL_INIT_CONTINUE = 0,
};

enum codeUNINSTALL_EXIT
{
    codeUNINSTALL_EXIT_DONE = 0,
};

extern "C" {

// Before the files are copied: stops while the former maker's edition is on the device,
// otherwise shows the licence agreement; accepting it continues.
[[nodiscard]] codeINSTALL_INIT Install_Init(QWidget* parent, int firstCall, int previouslyInstalled,
                                            const char16_t* installFolder);

// After the files are copied: removes the former edition's key and shows the completion
// dialog.
[[nodiscard]] codeINSTALL_EXIT Install_Exit(QWidget* parent, const char16_t* installFolder,
                                            std::uint16_t failedFolders, std::uint16_t failedFiles,
                                            std::uint16_t failedRegistryKeys,
                                            std::uint16_t failedRegistryValues,
                                            std::uint16_t failedShortcuts);

[[nodiscard]] codeUNINSTALL_INIT Uninstall_Init(QWidget* parent, const char16_t* installFolder);

[[nodiscard]] codeUNINSTALL_EXIT Uninstall_Exit(QWidget* parent);
}

// The exports' types, for installers that look them up by name.
using InstallInitFunction = decltype(Install_Init);
using InstallExitFunction = decltype(Install_Exit);
using UninstallInitFunction = decltype(Uninstall_Init);
using UninstallExitFunction = decltype(Uninstall_Exit);
