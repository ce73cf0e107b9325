#pragma once

#include "platform/OutsideLibrary.h"

#include <QString>

class QWidget;

enum class SetupOutcome
{
    Installed,
    Cancelled, // a setup hook stopped the installation
    Removed,
    LibraryMissing, // the setup library or one of its hooks is not in the program folder
};

// The device installer's part in setup: it loads the setup library from the program folder
// and calls its hooks in the installer's order around copying or removing the program.
class DeviceInstaller
{
public:
    DeviceInstaller();

    [[nodiscard]] SetupOutcome Install(QWidget* device, const QString& folder) const;
    [[nodiscard]] SetupOutcome Uninstall(QWidget* device, const QString& folder) const;

private:
    platform::OutsideLibrary m_library;
};
